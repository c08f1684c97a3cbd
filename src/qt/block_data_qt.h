// The Qt window's ways in for item data besides the add dialog: the menu 宝贝数据 (first in the menu
// bar) with 导入宝贝数据文件… and the check item 监视剪贴板, the watch on the system clipboard, and files
// dropped on the window. The logic is the core's (commands/clipboard_watch.h,
// commands/block_file_import.h); this only hands it the copied text and the chosen files.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class MainWindowQt;
class QAction;
class QMenu;

class BlockDataQt : public QObject {
    Q_OBJECT

  public:
    // Adds the menu to the window's menu bar, starts watching the clipboard and takes the window's
    // drops. Owned by the window.
    explicit BlockDataQt(MainWindowQt &window);

    QMenu *menu() const { return menu_; }
    QAction *watch_action() const { return watch_; }
    QAction *import_action() const { return import_; }

    // The files 导入宝贝数据文件… adds: by default those chosen in a file dialog. Tests put in their own.
    std::function<QStringList()> chooseFiles;

    // Takes files (local paths) as the import and a drop do.
    void import_files(const QStringList &paths);

    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void clipboard_changed(int mode);
    QStringList files_from_dialog();

    MainWindowQt &window_;
    QMenu *menu_ = nullptr;
    QAction *import_ = nullptr;
    QAction *watch_ = nullptr;
};
