// The desktop program's opening, written once for both windows (Qt and Win32): the checks before the
// window shows, the window's handlers wired to the commands, the controls set from the settings store,
// the window shown, the kept list restored and from then on watched. A front end supplies only what
// is its toolkit's own: the window, its add dialog and how it is shown.
#pragma once

#include "commands/list_watch.h"
#include "commands/window_task.h"

#include <functional>
#include <memory>
#include <string>

class Ui;

// What ties a main window to the commands: the handlers it calls when the user does something (one not
// set is not called) and the watch that keeps its figures in step with the item list. A window holds
// one as its last member, so the watch goes before the Ui and the task it uses.
struct MainWindowLinks {
    // A command (menu entry, button, check box, the folder box's change): its id.
    std::function<void(int id)> onCommand;
    // The item list: a row's state changed (its selection), a right click, a double click, a click,
    // Ctrl+A. A window whose list view does a thing by itself does not report it.
    std::function<void()> onListChanged;
    std::function<void()> onListContextMenu;
    std::function<void()> onListDoubleClick;
    std::function<void()> onListClick;
    std::function<void()> onListSelectAll;
    // The Delete key in the item list; true when the program took it (it then goes no further).
    std::function<bool()> onListDeleteKey;
    // The close command (the title bar's close button, Alt+F4): the program decides, and ends itself
    // through Ui::quit when the window may close; the window does not close by itself.
    std::function<void()> onClose;

    std::unique_ptr<ListWatch> listWatch;
};

// What the opening needs of a front end's window.
struct DesktopWindow {
    Ui &ui;
    WindowTask &task;
    MainWindowLinks &links;
    std::string programFolder; // as the system writes it (an archive viewer's folder is recognised by it)
    // Makes the add dialog (owned by the window) and returns what opens it modally.
    std::function<std::function<void()>()> makeAddDialog;
    // Shows the window, sized and centred.
    std::function<void()> show;
};

// Opens the window: false when the program runs from inside an archive or another window of this
// user runs (after telling the user; the program then ends with -1), with nothing else done.
bool desktop_window_open(DesktopWindow &window);

// The handlers of a window wired to the commands (desktop_window_open does it; window tests too).
void desktop_window_wire(MainWindowLinks &links, Ui &ui, WindowTask &task,
                         std::function<void()> openAddDialog);
