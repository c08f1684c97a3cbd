// The Ui interface over Qt widgets. The window registers its controls by their ControlId; every call
// is carried out on the GUI thread: from that thread directly, from any other thread (the download
// worker, the start-up thread) as a blocking queued call that returns once the GUI thread has done it,
// like a window message sent to the window. The GUI thread never waits for another thread. Texts
// cross the interface as GBK and are converted to and from QString here.
#pragma once

#include "qt/gbk_text_qt.h"
#include "ui/log_pane.h"
#include "ui/ui.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QLabel;
class QProgressBar;
class ItemListModelQt;
class QTreeView;
class QUrl;
class QWidget;

class QtUi : public QObject, public Ui {
    Q_OBJECT

  public:
    // window owns every registered control; it must outlive this object.
    explicit QtUi(QWidget *window);

    void register_control(int id, QWidget *control);
    // The list view and the model it shows (the core's item list, which the model follows itself).
    void register_list(QTreeView *list, ItemListModelQt *model);
    void register_status(QLabel *part0, QLabel *part1);
    void register_progress(QProgressBar *bar);
    // The add-by-data dialog, closed by dialog_close(UI_ADD_DIALOG) and owner of its message boxes.
    void register_dialog(UiWindow window, QWidget *dialog);
    // What quit() does: by default QCoreApplication::exit with the code.
    void set_quit_handler(std::function<void(int)> handler);
    // What starts the browser for an address that open_address accepted: by default
    // QDesktopServices::openUrl. Tests put in their own to see what would be opened.
    void set_browser_launcher(std::function<void(const QUrl &)> launcher);

    // false while the close command is greyed out (the window then refuses to close).
    bool close_command_enabled() const;

    int check_get(int id) override;
    void check_set(int id, int checked) override;
    std::string text_get(int id) override;
    void text_set(int id, const char *text) override;
    void text_append(int id, const char *text) override;
    int text_length(int id) override;
    void control_enable(int id, bool enabled) override;
    void control_show(int id, bool visible) override;
    void control_focus(int id) override;
    void window_caption_set(const char *text) override;
    void status_text_set(int part, const char *text) override;
    void progress_range_set(int maximum) override;
    void progress_position_set(int position) override;
    void close_command_enable(bool enabled) override;
    int message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                    bool relabelled = false) override;
    int popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) override;
    int list_count() override;
    bool list_selected(int row) override;
    void list_selected_set(int row, bool selected) override;
    int list_selected_count() override;
    std::vector<int> list_selected_rows() override;
    void list_ensure_visible(int row) override;
    bool browse_for_folder(const char *title, std::string &path, bool allowNewFolders) override;
    bool save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                          std::string &path) override;
    void open_folder(const char *path) override;
    // Opens only the normal form of a plain http(s) address (net/web_address.h); anything else,
    // a file or another scheme, is not opened.
    void open_address(const char *address) override;
    void open_program_page(const char *address) override;
    void dialog_close(UiWindow window) override;
    void quit(int exitCode) override;

  private:
    // Runs f on the GUI thread and returns its result; blocks the calling thread until then.
    template <class F> auto on_gui(F f) -> decltype(f());
    QWidget *control(int id) const;
    QWidget *owner_of(UiWindow window) const;

    QPointer<QWidget> window_;
    std::map<int, QPointer<QWidget>> controls_;
    LogPaneBytes logBytes_;
    QPointer<QTreeView> list_;
    QPointer<ItemListModelQt> model_;
    QPointer<QLabel> status_[2];
    QPointer<QProgressBar> progress_;
    std::map<int, QPointer<QWidget>> dialogs_;
    std::function<void(int)> quit_;
    std::function<void(const QUrl &)> browserLauncher_;
    bool closeEnabled_ = true;
};
