// The main window as Qt widgets: every control of the main window's table (ui/main_window_layout.h) at
// its client position and size with its caption and initial state, the menu bar whose four entries are
// commands, the two-part status bar. It knows no command logic: what the user does reaches the program
// through the handlers it is given, and the program reaches the controls through ui().
#pragma once

#include "commands/window_task.h"
#include "qt/qt_ui.h"
#include "ui/main_window_layout.h"

#include <QMainWindow>

#include <functional>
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

    // A command (menu entry, button, check box, the folder box's change): its id.
    std::function<void(int id)> onCommand;
    // The item list: the selection changed, a right click, a double click.
    std::function<void()> onListChanged;
    std::function<void()> onListContextMenu;
    std::function<void()> onListDoubleClick;
    // The Delete key in the item list; true when the program took it (it then goes no further).
    // Ctrl+A selects every row, and every line of the log pane, by the widgets' own keys.
    std::function<bool()> onListDeleteKey;
    // Closing the window; the window closes only when this returns true (none set: it closes).
    std::function<bool()> onClose;

    // Takes the item list's Delete key (see onListDeleteKey).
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
    std::map<int, QWidget *> controls_;
};
