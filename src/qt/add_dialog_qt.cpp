/*
 * Builds a fixed-size modal dialog from a table of controls and passes its clicks to the
 * add_by_data functions. A control with an id is registered with the QtUi, which those functions
 * are given. The dialog object is reused, so each opening resets it before the modal loop starts.
 */
#include "qt/add_dialog_qt.h"

#include "commands/add_by_data.h"
#include "qt/qt_ui.h"
#include "qt/window_metrics_qt.h"
#include "ui/control_ids.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

AddDialogQt::AddDialogQt(QWidget *owner, QtUi &ui) : QDialog(owner), ui_(ui) {
    setFont(shared_ui_font());
    setWindowTitle(qt_from_gbk(add_dialog_title()));
    setFixedSize(ADD_DIALOG_WIDTH, ADD_DIALOG_HEIGHT);
    for (const AddDialogControl &entry : add_dialog_controls()) {
        QWidget *control = make(entry);
        control->setGeometry(entry.x, entry.y, entry.width, entry.height);
        if (entry.id != 0) ui_.register_control(entry.id, control);
    }
    ui_.register_dialog(UI_ADD_DIALOG, this);
}

QWidget *AddDialogQt::make(const AddDialogControl &entry) {
    QString caption = qt_from_gbk(entry.caption);
    switch (entry.kind) {
    case ADD_CONTROL_LABEL:
        break;
    case ADD_CONTROL_LINK: {
        // QLabel does not open links itself by default, so the href is only a dummy and the click
        // arrives as linkActivated.
        auto *link =
            new QLabel(QStringLiteral("<a href=\"data\">%1</a> ").arg(caption.toHtmlEscaped()), this);
        connect(link, &QLabel::linkActivated, this, [this] { add_by_data_open_data_page(ui_); });
        return link;
    }
    case ADD_CONTROL_FIELD: {
        auto *field = new QPlainTextEdit(this);
        field->viewport()->installEventFilter(this); // a click selects the whole text, ready to be replaced
        field_ = field;
        return field;
    }
    case ADD_CONTROL_CHECK:
        return new QCheckBox(caption, this);
    case ADD_CONTROL_BUTTON: {
        auto *add = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default, so without this Enter could press add.
        add->setAutoDefault(false);
        connect(add, &QPushButton::clicked, this, [this] { add_by_data_add(ui_); });
        return add;
    }
    }
    return new QLabel(caption, this);
}

void AddDialogQt::open_modal() {
    // Going on would reset a form in use and start a second modal loop inside the first.
    if (isVisible()) return;
    add_by_data_reset(ui_);
    exec();
}

bool AddDialogQt::eventFilter(QObject *watched, QEvent *event) {
    // Acts on the release because the press places the cursor and would drop the selection again.
    if (event->type() == QEvent::MouseButtonRelease && field_ != nullptr &&
        watched == static_cast<QPlainTextEdit *>(field_)->viewport())
        static_cast<QPlainTextEdit *>(field_)->selectAll();
    return QDialog::eventFilter(watched, event);
}
