/*
 * Builds a modal box with hand-made buttons and translates the one clicked into a UiAnswer. Each
 * button is stored with its answer as it is added, so the result depends neither on the label nor
 * on Qt's own button codes.
 */
#include "qt/message_box_qt.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <map>

int message_box_qt(QWidget *owner, const QString &text, const QString &caption, UiIcon icon,
                   UiButtons buttons, bool relabelled) {
    // Indexed by the UiIcon value, so the order has to follow that enum and a new icon needs an
    // entry here.
    static const QMessageBox::Icon ICONS[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                              QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Question};
    QMessageBox box(ICONS[icon], caption, text, QMessageBox::NoButton, owner);
    std::map<QAbstractButton *, int> answers;
    auto add = [&](const char *label, QMessageBox::ButtonRole role, int answer) {
        answers[box.addButton(QString::fromUtf8(label), role)] = answer;
    };
    if (buttons == UI_BUTTONS_OK) {
        add(u8"确定", QMessageBox::AcceptRole, UI_ANSWER_OK);
    } else {
        add(u8"是(&Y)", QMessageBox::YesRole, UI_ANSWER_YES);
        add(relabelled ? u8"不用再提示" : u8"否(&N)", QMessageBox::NoRole, UI_ANSWER_NO);
        // A plain Yes/No box gets no third button, yet closing it can still give UI_ANSWER_CANCEL
        // below.
        if (buttons == UI_BUTTONS_YES_NO_CANCEL)
            add(relabelled ? u8"否(&N)" : u8"取消", QMessageBox::RejectRole, UI_ANSWER_CANCEL);
    }
    box.exec();
    auto it = answers.find(box.clickedButton());
    if (it != answers.end()) return it->second;
    // Closed without a button (the title bar): OK for a plain notice, Cancel for a question.
    return buttons == UI_BUTTONS_OK ? static_cast<int>(UI_ANSWER_OK) : static_cast<int>(UI_ANSWER_CANCEL);
}
