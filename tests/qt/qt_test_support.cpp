/*
 * Drives Qt widgets from a test on the thread that also serves their events. Waiting means pumping
 * the event loop, and modal windows are found by a polling timer that queues one handler call per
 * window, so a test can click something that blocks in a nested loop and still have it answered.
 * The menu, dialog and view helpers act directly on the widget they are given and belong in such a
 * handler or in the test body. The view helpers need an item view with its model set.
 */
#include "qt_test_support.h"

#include "qt/qt_ui.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

std::string gbk(const char *utf8) {
    return qt_to_gbk(QString::fromUtf8(utf8));
}

QString qs(const char *utf8) {
    return QString::fromUtf8(utf8);
}

bool wait_until(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // A condition that already holds returns without serving any event. It is asked again after
    // the loop, so done() must bear repeated calls.
    while (!done() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

ModalAnswerer::ModalAnswerer(std::function<void(QWidget *)> handler) : handler_(std::move(handler)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(15);
}

ModalAnswerer::~ModalAnswerer() {
    timer_.stop();
}

void ModalAnswerer::poll() {
    QWidget *modal = QApplication::activePopupWidget();
    if (modal == nullptr) modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // A QPointer turns null when its window is destroyed, so a later window at the same address
    // still counts as new.
    for (const QPointer<QWidget> &seen : seen_)
        if (seen == modal) return;
    seen_.emplace_back(modal);
    // Handed over from a call of its own: a handler may open a nested loop (a dialog's accept showing
    // a message box), and the timer, still inside this call, would not fire in it.
    QPointer<QWidget> guarded(modal);
    // With timer_ as context, a call still queued when the answerer is destroyed is dropped
    // instead of reaching a dead handler_.
    QMetaObject::invokeMethod(
        &timer_,
        [this, guarded] {
            if (guarded != nullptr) handler_(guarded.data());
        },
        Qt::QueuedConnection);
}

QAbstractButton *box_button(QMessageBox *box, const char *label) {
    for (QAbstractButton *button : box->buttons())
        if (button->text() == QString::fromUtf8(label)) return button;
    return nullptr;
}

std::vector<QString> menu_entries(QMenu *menu) {
    std::vector<QString> entries;
    for (QAction *action : menu->actions())
        entries.push_back(action->isSeparator() ? QStringLiteral("-")
                          : action->isEnabled() ? action->text()
                                                : action->text() + QStringLiteral(" (greyed)"));
    return entries;
}

void menu_choose(QMenu *menu, const char *text) {
    for (QAction *action : menu->actions())
        if (action->text() == QString::fromUtf8(text)) {
            // Highlighted and taken with Return, as from the keyboard: exec() returns the entry.
            menu->setActiveAction(action);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
            return;
        }
    // With no such entry the menu is closed, so the caller's nested loop ends and the test fails
    // on its checks instead of hanging.
    menu->close();
}

void dialog_type(QFileDialog *dialog, const QString &path) {
    // This is the object name inside Qt's own file dialog; a native dialog has no such child and
    // the path would go nowhere.
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (field != nullptr) field->setText(path);
}

int view_rows(QWidget *view) {
    return qobject_cast<QAbstractItemView *>(view)->model()->rowCount();
}

QString view_cell(QWidget *view, int row, int column) {
    QAbstractItemModel *model = qobject_cast<QAbstractItemView *>(view)->model();
    return model->data(model->index(row, column)).toString();
}

void view_select(QWidget *view, int row, bool selected) {
    auto *list = qobject_cast<QAbstractItemView *>(view);
    // Rows widens the change to every column, which selectedRows() needs to count the row.
    list->selectionModel()->select(list->model()->index(row, 0),
                                   (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                       QItemSelectionModel::Rows);
}

int view_selected_count(QWidget *view) {
    return static_cast<int>(qobject_cast<QAbstractItemView *>(view)->selectionModel()->selectedRows().size());
}
