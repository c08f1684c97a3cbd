/*
 * Carries out the program's requests on the widgets, whichever thread makes them. The main window
 * registers its controls, list, status parts and progress bar first; later calls find them by id
 * or pointer and do nothing, or return a neutral value, when one is absent. A request crosses to
 * the GUI thread through on_gui, and texts are converted between GBK and QString there. The
 * registration functions and the plain getters do not cross, so they belong on the GUI thread.
 */
#include "qt/qt_ui.h"

#include "net/web_address.h"
#include "qt/item_list_model_qt.h"
#include "qt/message_box_qt.h"
#include "qt/path_dialog_qt.h"
#include "text/charset.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/main_window_layout.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <type_traits>

// Until set_quit_handler replaces it, quitting ends the application's event loop.
QtUi::QtUi(QWidget *window) : window_(window), quit_([](int code) { QCoreApplication::exit(code); }) {}

// Runs f on the thread this object lives in and returns its result. Another thread sleeps until f
// is done, which is why the lambdas below may capture the caller's locals by reference. The GUI
// thread must therefore not wait for a thread that may be in here: each would wait for the other.
template <class F> auto QtUi::on_gui(F f) -> decltype(f()) {
    using Result = decltype(f());
    // A blocking queued call to one's own thread would never return, so f is called directly.
    if (QThread::currentThread() == thread()) return f();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
    } else {
        // The result type needs a default value, which is also what the caller gets if the call
        // cannot be delivered.
        Result result{};
        QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection, &result);
        return result;
    }
}

void QtUi::register_control(int id, QWidget *control) {
    controls_[id] = control;
}
void QtUi::register_list(QTreeView *list, ItemListModelQt *model) {
    list_ = list;
    model_ = model;
}
void QtUi::register_status(QLabel *part0, QLabel *part1) {
    status_[0] = part0;
    status_[1] = part1;
}
void QtUi::register_progress(QProgressBar *bar) {
    progress_ = bar;
}
void QtUi::register_dialog(UiWindow window, QWidget *dialog) {
    dialogs_[window] = dialog;
}
void QtUi::set_quit_handler(std::function<void(int)> handler) {
    quit_ = std::move(handler);
}
bool QtUi::close_command_enabled() const {
    return closeEnabled_;
}

QWidget *QtUi::control(int id) const {
    auto it = controls_.find(id);
    return it != controls_.end() ? it->second.data() : nullptr;
}

// A message box belongs to the dialog only while that dialog is visible; otherwise the main window
// owns it.
QWidget *QtUi::owner_of(UiWindow window) const {
    auto it = dialogs_.find(window);
    if (it != dialogs_.end() && it->second != nullptr && it->second->isVisible()) return it->second.data();
    return window_.data();
}

int QtUi::check_get(int id) {
    return on_gui([&] {
        auto *box = qobject_cast<QAbstractButton *>(control(id));
        return box != nullptr && box->isChecked() ? 1 : 0;
    });
}

void QtUi::check_set(int id, int checked) {
    on_gui([&] {
        if (auto *box = qobject_cast<QAbstractButton *>(control(id))) box->setChecked(checked != 0);
    });
}

std::string QtUi::text_get(int id) {
    return on_gui([&] {
        QWidget *c = control(id);
        if (auto *edit = qobject_cast<QLineEdit *>(c)) return qt_to_gbk(edit->text());
        // The pane gives its line breaks back as a lone LF, even where the text was set with CR
        // LF.
        if (auto *pane = qobject_cast<QPlainTextEdit *>(c)) return qt_to_gbk(pane->toPlainText());
        if (auto *button = qobject_cast<QAbstractButton *>(c)) return qt_to_gbk(button->text());
        if (auto *label = qobject_cast<QLabel *>(c)) return qt_to_gbk(label->text());
        return std::string();
    });
}

void QtUi::text_set(int id, const char *text) {
    // Null counts as an empty text, here and in the other functions that take one.
    std::string gbk = text != nullptr ? text : "";
    on_gui([&] {
        QWidget *c = control(id);
        QString value = qt_from_gbk(gbk.c_str());
        if (auto *edit = qobject_cast<QLineEdit *>(c))
            edit->setText(value);
        else if (auto *pane = qobject_cast<QPlainTextEdit *>(c))
            pane->setPlainText(value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        else if (auto *button = qobject_cast<QAbstractButton *>(c))
            button->setText(value);
        else if (auto *label = qobject_cast<QLabel *>(c))
            label->setText(value);
        // The log's length is counted in the GBK bytes handed in, not in what the pane holds: "宝贝"
        // with CR LF counts 6, though the pane keeps 3 characters.
        if (id == ID_LOG) logBytes_.set(gbk.size());
    });
}

void QtUi::text_append(int id, const char *text) {
    std::string gbk = text != nullptr ? text : "";
    on_gui([&] {
        auto *pane = qobject_cast<QPlainTextEdit *>(control(id));
        if (pane == nullptr) return;
        // The pane keeps line breaks of its own: a CR LF pair ends a line, as in the window system.
        QString value = qt_from_gbk(gbk.c_str());
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // textCursor() returns a copy, so the text goes in at the end without moving or
        // overwriting a selection the user has made.
        QTextCursor end = pane->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertText(value);
        // Brings the newest line into view even if the user had scrolled up.
        pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
        if (id == ID_LOG) logBytes_.grow(gbk.size());
    });
}

// Only the log has a length, kept as a running count so that the whole pane need not be converted
// to measure it; any other id gives 0.
int QtUi::text_length(int id) {
    return on_gui([&] { return id == ID_LOG ? logBytes_.bytes() : 0; });
}

void QtUi::control_enable(int id, bool enabled) {
    on_gui([&] {
        if (QWidget *c = control(id)) c->setEnabled(enabled);
    });
}

void QtUi::control_show(int id, bool visible) {
    on_gui([&] {
        if (QWidget *c = control(id)) c->setVisible(visible);
    });
}

void QtUi::control_focus(int id) {
    on_gui([&] {
        if (QWidget *c = control(id)) c->setFocus();
    });
}

void QtUi::window_caption_set(const char *text) {
    std::string gbk = text != nullptr ? text : "";
    on_gui([&] {
        if (window_ != nullptr) window_->setWindowTitle(qt_from_gbk(gbk.c_str()));
    });
}

void QtUi::status_text_set(int part, const char *text) {
    std::string gbk = text != nullptr ? text : "";
    on_gui([&] {
        if ((part == 0 || part == 1) && status_[part] != nullptr)
            status_[part]->setText(qt_from_gbk(gbk.c_str()));
    });
}

// A maximum of 0 makes Qt show a busy bar without a position. The range has to be set before the
// position, because the bar ignores a value outside its current range.
void QtUi::progress_range_set(int maximum) {
    on_gui([&] {
        if (progress_ != nullptr) progress_->setRange(0, maximum);
    });
}

void QtUi::progress_position_set(int position) {
    on_gui([&] {
        if (progress_ != nullptr) progress_->setValue(position);
    });
}

void QtUi::close_command_enable(bool enabled) {
    // Written on the GUI thread, where the window's closeEvent reads it, so the flag needs no
    // lock.
    on_gui([&] { closeEnabled_ = enabled; });
}

// The caller waits until the user has answered, on a worker thread as well.
int QtUi::message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                      bool relabelled) {
    std::string body = text != nullptr ? text : "", title = caption != nullptr ? caption : "";
    return on_gui([&] {
        return message_box_qt(owner_of(owner), qt_from_gbk(body.c_str()), qt_from_gbk(title.c_str()), icon,
                              buttons, relabelled);
    });
}

// Shows the menu and waits for a choice. Command 0 has two uses: among the items it marks a
// separator, and as the result it means that nothing was chosen.
int QtUi::popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) {
    return on_gui([&] {
        QMenu popup(window_.data());
        std::map<QAction *, int> commands;
        for (const UiMenuItem &item : items) {
            if (item.command == 0) {
                popup.addSeparator();
                continue;
            }
            QAction *action = popup.addAction(qt_from_gbk(item.text));
            action->setEnabled(item.enabled);
            commands[action] = item.command;
        }
        int anchor = popup_anchor(menu);
        QWidget *button = anchor != 0 ? control(anchor) : nullptr;
        // Opens at the lower left corner of the menu's anchor control, or at the mouse when the
        // menu has no anchor or the control is not registered.
        QPoint at = button != nullptr ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
        QAction *chosen = popup.exec(at);
        // A dismissed menu gives a null action, which is not in the map and so ends as 0.
        auto it = commands.find(chosen);
        return it != commands.end() ? it->second : 0;
    });
}

int QtUi::list_count() {
    return on_gui([&] { return model_ != nullptr ? model_->rowCount() : 0; });
}

bool QtUi::list_selected(int row) {
    return on_gui([&] {
        // The row is checked first, since a caller's number may be out of date after rows were
        // removed.
        return list_ != nullptr && model_ != nullptr && row >= 0 && row < model_->rowCount() &&
               list_->selectionModel()->isRowSelected(row, QModelIndex());
    });
}

void QtUi::list_selected_set(int row, bool selected) {
    on_gui([&] {
        if (list_ == nullptr || model_ == nullptr || row < 0 || row >= model_->rowCount()) return;
        QItemSelectionModel::SelectionFlags how =
            selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        // One cell stands for its whole row through the Rows flag. Without a Clear flag, the other
        // rows keep their selection.
        list_->selectionModel()->select(model_->index(row, 0), how | QItemSelectionModel::Rows);
    });
}

int QtUi::list_selected_count() {
    return on_gui([&] {
        return list_ != nullptr ? static_cast<int>(list_->selectionModel()->selectedRows().size()) : 0;
    });
}

std::vector<int> QtUi::list_selected_rows() {
    return on_gui([&] {
        std::vector<int> rows;
        if (list_ == nullptr) return rows;
        for (const QModelIndex &index : list_->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // Qt does not promise the rows in list order; sorted, a selection made as 5, then 2 comes
        // back as 2, 5.
        std::sort(rows.begin(), rows.end());
        return rows;
    });
}

void QtUi::list_ensure_visible(int row) {
    on_gui([&] {
        if (list_ != nullptr && model_ != nullptr && row >= 0 && row < model_->rowCount())
            list_->scrollTo(model_->index(row, 0));
    });
}

// path goes in as the starting folder and comes out as the choice; when the result is false it is
// left as it was.
bool QtUi::browse_for_folder(const char *title, std::string &path, bool allowNewFolders) {
    std::string start = path, caption = title != nullptr ? title : "";
    return on_gui([&] {
        PathDialogQt dialog(window_.data(), PathDialogQt::FOLDER, qt_from_gbk(caption.c_str()),
                            qt_from_gbk(start.c_str()));
        // ReadOnly takes away creating folders, and with it renaming and deleting inside the
        // dialog.
        if (!allowNewFolders) dialog.setOption(QFileDialog::ReadOnly);
        if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return false;
        path = qt_to_gbk(dialog.chosen());
        return true;
    });
}

bool QtUi::save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                            std::string &path) {
    std::string caption = title != nullptr ? title : "", start = path;
    std::string name = filter.name != nullptr ? filter.name : "";
    std::string extension = defaultExtension != nullptr ? defaultExtension : "";
    return on_gui([&] {
        PathDialogQt dialog(window_.data(), PathDialogQt::SAVE_FILE, qt_from_gbk(caption.c_str()),
                            qt_from_gbk(start.c_str()));
        // Without a filter of its own the dialog lists every file.
        dialog.setNameFilter(name.empty() ? QString::fromUtf8(u8"所有文件 (*.*)")
                                          : qt_from_gbk(name.c_str()));
        // Added to a name typed without one: "list" with the extension "txt" becomes "list.txt".
        dialog.setDefaultSuffix(qt_from_gbk(extension.c_str()));
        // An accepted dialog with an empty choice counts as cancelled, and path stays unchanged.
        if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return false;
        path = qt_to_gbk(dialog.chosen());
        return true;
    });
}

void QtUi::open_folder(const char *path) {
    std::string gbk = path != nullptr ? path : "";
    on_gui([&] { QDesktopServices::openUrl(QUrl::fromLocalFile(qt_from_gbk(gbk.c_str()))); });
}

// With a launcher set, open_address hands it the checked address in place of opening the desktop's
// browser.
void QtUi::set_browser_launcher(std::function<void(const QUrl &)> launcher) {
    browserLauncher_ = std::move(launcher);
}

void QtUi::open_address(const char *address) {
    std::string normal;
    // An address that cannot be normalised is dropped without a message, before the GUI thread is
    // involved.
    if (!web_address_normalise(address, normal)) return;
    on_gui([&] {
        QUrl url(QString::fromLatin1(normal.c_str()), QUrl::StrictMode);
        // Only http and https go further; a file or ftp address ends here. QUrl keeps the scheme
        // in lower case, so the comparison needs no case handling.
        if (!url.isValid() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return;
        if (browserLauncher_) {
            browserLauncher_(url);
        } else {
            QDesktopServices::openUrl(url);
        }
    });
}

void QtUi::open_program_page(const char *address) {
    std::string gbk = address != nullptr ? address : "";
    on_gui([&] { QDesktopServices::openUrl(QUrl(qt_from_gbk(gbk.c_str()))); });
}

void QtUi::dialog_close(UiWindow window) {
    on_gui([&] {
        auto it = dialogs_.find(window);
        // close() goes through the dialog's close event, just as when the user closes it.
        if (it != dialogs_.end() && it->second != nullptr) it->second->close();
    });
}

void QtUi::quit(int exitCode) {
    // Noted before the handler runs. The default handler has no effect while no event loop is
    // running, so a quit asked for during start-up leaves only this note.
    quit_noted(exitCode);
    on_gui([&] { quit_(exitCode); });
}
