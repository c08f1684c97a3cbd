/*
 * Puts a check between the user's confirmation and the closing of the dialog. accept() asks
 * refusal() for a message; with one, it shows it and returns without the base call, which keeps
 * the dialog open.
 */
#include "qt/path_dialog_qt.h"

#include "qt/gbk_text_qt.h"
#include "qt/message_box_qt.h"
#include "ui/path_limits.h"
#include "ui/ui.h"

#include <QDir>
#include <QFileInfo>

PathDialogQt::PathDialogQt(QWidget *owner, Kind kind, const QString &title, const QString &start)
    : QFileDialog(owner, title), kind_(kind) {
    // A native dialog could not be held open by accept().
    setOption(QFileDialog::DontUseNativeDialog);
    if (kind == FOLDER) {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
        if (!start.isEmpty() && QFileInfo(start).isDir()) setDirectory(start);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        if (!start.isEmpty()) selectFile(start);
    }
}

QString PathDialogQt::chosen() const {
    QStringList files = selectedFiles();
    // Cleaning turns a typed /a/b/../c/ into /a/c.
    return files.isEmpty() ? QString() : QDir::cleanPath(files.first());
}

QString PathDialogQt::refusal() const {
    QString path = chosen();
    // No choice gives no message here; the base class deals with it.
    if (path.isEmpty()) return QString();
    std::string gbk = qt_to_gbk(path);
    if (kind_ == FOLDER) {
        // Existence is tested before the path's other limits, so a missing folder gets its own
        // message.
        if (!QFileInfo(path).isDir()) return qt_from_gbk(missing_folder_message(gbk).c_str());
        return qt_from_gbk(folder_path_refusal(gbk).c_str());
    }
    return qt_from_gbk(save_path_refusal(gbk).c_str());
}

void PathDialogQt::accept() {
    QString message = refusal();
    if (!message.isEmpty()) {
        message_box_qt(this, message, qt_from_gbk(path_message_caption()), UI_ICON_ERROR, UI_BUTTONS_OK);
        return;
    }
    QFileDialog::accept();
}
