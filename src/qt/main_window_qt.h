// The main window as Qt widgets: every control of the main window's table (ui/main_window_layout.h) at
// its client position and size with its caption and initial state, the menu bar whose four entries are
// commands, the two-part status bar. It knows no command logic: what the user does reaches the program
// through the handlers of links, and the program reaches the controls through ui().
#pragma once

#include "commands/desktop_window.h"
#include "commands/window_task.h"
#include "qt/qt_ui.h"
#include "ui/main_window_layout.h"

#include <QMainWindow>

#include <map>

class QTreeView;

class MainWindowQt : public QMainWindow {
    Q_OBJECT

  public:
    MainWindowQt();

    QtUi &ui() { return ui_; }
    // The window's download task, for the commands the window wires.
    WindowTask &task() { return task_; }
    // The control of an id (its ControlId), for the program's wiring and for tests; null when none.
    QWidget *control(int id) const;

    // Takes the item list's Delete key (see links.onListDeleteKey). Ctrl+A selects every row, and
    // every line of the log pane, and a click focuses the list, by the widgets' own doing.
    bool eventFilter(QObject *watched, QEvent *event) override;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    QWidget *add(const MainControl &entry, QWidget *widget, QWidget *parent);
    QWidget *make(const MainControl &entry);
    void build_menu();
    void build_controls(QWidget *client);
    void wire_list(QTreeView *list);

    QtUi ui_;
    WindowTask task_;

  public:
    // What the user does goes to the program through these; they go before the Ui and the task. With
    // links.onClose set the window never closes by itself: the program ends through Ui::quit.
    MainWindowLinks links;
    std::map<int, QWidget *> controls_;
};
