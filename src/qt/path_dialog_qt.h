// The folder and save dialogs. Qt's own file dialog, the same on every desktop, which checks the
// choice before it closes: a typed folder that does not exist, or a path longer than the program's
// paths may be, is refused with the program's message and the dialog stays open with what the user
// typed, ready for another choice.
#pragma once

#include <QFileDialog>

class PathDialogQt : public QFileDialog {
    Q_OBJECT

  public:
    enum Kind { FOLDER, SAVE_FILE };

    // A folder dialog starts in start; a save dialog proposes start as the file (its folder and name).
    PathDialogQt(QWidget *owner, Kind kind, const QString &title, const QString &start);

    // The choice, once exec() returned QDialog::Accepted.
    QString chosen() const;

    void accept() override;

  private:
    // The message that refuses the current choice, or an empty text.
    QString refusal() const;

    Kind kind_;
};
