// The add-by-data dialog as Qt widgets, made from its table (ui/add_dialog_layout.h): the instruction,
// the link to the data page, the data field, the check box and the add button at their client positions. Its
// logic is add_by_data_* (Qt-free): it is reset at every opening, its link opens the data page, and its
// button runs the add action, which closes it when an item was added.
#pragma once

#include "ui/add_dialog_layout.h"

#include <QDialog>

class QtUi;

class AddDialogQt : public QDialog {
    Q_OBJECT

  public:
    // The dialog's controls are registered with ui, which closes it through dialog_close.
    AddDialogQt(QWidget *owner, QtUi &ui);

    // Resets the dialog and shows it modally over its owner; returns when it closes.
    void open_modal();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // One control of the table, with what it does.
    QWidget *make(const AddDialogControl &entry);

    QtUi &ui_;
    QWidget *field_ = nullptr;
};
