#include "qt/block_data_qt.h"

#include "commands/block_file_import.h"
#include "commands/clipboard_watch.h"
#include "qt/gbk_text_qt.h"
#include "qt/main_window_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

namespace {

QStringList local_files(const QMimeData *data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

} // namespace

BlockDataQt::BlockDataQt(MainWindowQt &window) : QObject(&window), window_(window) {
    QMenuBar *bar = window.menuBar();
    menu_ = new QMenu(QString::fromUtf8(u8"宝贝数据"), bar);
    import_ = menu_->addAction(QString::fromUtf8(u8"导入宝贝数据文件…"));
    watch_ = menu_->addAction(QString::fromUtf8(u8"监视剪贴板"));
    watch_->setCheckable(true);
    watch_->setChecked(clipboard_watch_is_on());
    QList<QAction *> entries = bar->actions();
    bar->insertMenu(entries.isEmpty() ? nullptr : entries.first(), menu_);
    chooseFiles = [this] { return files_from_dialog(); };
    connect(import_, &QAction::triggered, this, [this] { import_files(chooseFiles()); });
    connect(watch_, &QAction::toggled, this, [](bool on) { clipboard_watch_store(on); });

    connect(QApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) { clipboard_changed(mode); });
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

void BlockDataQt::clipboard_changed(int mode) {
    // The clipboard only: on X11 the mouse selection changes with every selection the user drags,
    // which is no copy. A copy made inside this window (from the add dialog's field, say) is the
    // user's own business there, not an item brought in from the browser; and while the add dialog
    // or a message is open the copy is left for the user to paste there.
    QClipboard *clipboard = QApplication::clipboard();
    if (mode != QClipboard::Clipboard || clipboard->ownsClipboard() ||
        QApplication::activeModalWidget() != nullptr)
        return;
    QString text = clipboard->text(QClipboard::Clipboard);
    if (text.isEmpty()) return;
    clipboard_text_copied(window_.ui(), window_.task().state(), qt_to_gbk(text));
}

QStringList BlockDataQt::files_from_dialog() {
    QFileDialog dialog(&window_, QString::fromUtf8(u8"导入宝贝数据文件"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QString::fromUtf8(u8"宝贝数据文件 (*.txt)"), QString::fromUtf8(u8"所有文件 (*)")});
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

void BlockDataQt::import_files(const QStringList &paths) {
    std::vector<std::string> gbkPaths;
    for (const QString &path : paths)
        gbkPaths.push_back(qt_to_gbk(path));
    block_files_import(window_.ui(), window_.task().state(), gbkPaths);
}

bool BlockDataQt::eventFilter(QObject *watched, QEvent *event) {
    if (watched != &window_) return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *drag = static_cast<QDropEvent *>(event);
        if (local_files(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList files = local_files(drop->mimeData());
        if (files.isEmpty()) return false;
        drop->acceptProposedAction();
        // After the drop has ended: a message box opened inside it would hold up the program the
        // files came from.
        QMetaObject::invokeMethod(
            this, [this, files] { import_files(files); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}
