// The main window's controls as one table: what each is, where it sits and what it reads. Both windows
// (Qt and Win32) build their controls from it in its order, and both window tests check the built
// windows against it. Coordinates are pixels in the parent's client area: the main window's client
// area, or the panel inside a group box that holds the group's controls. Below the table, the rest
// that both windows build alike: the menu bar, the list's columns, the status bar, the limits of the
// boxes and where the popup menus open. A new entry is one more row.
#pragma once

#include "ui/ui.h"

#include <span>

enum ControlKind : int {
    CONTROL_LIST,       // the item list: a report view with the columns 宝贝名称 and 状态
    CONTROL_BUTTON,     // a push button; its press is the command of its id
    CONTROL_GROUP,      // a group box with its caption
    CONTROL_PANEL,      // a plain area inside a group box that holds the group's controls
    CONTROL_CHECK_BOX,  // its click is the command of its id
    CONTROL_LABEL,      // a text
    CONTROL_NUMBER_BOX, // a one-line box for at most four digits, right-aligned
    CONTROL_PATH_BOX,   // a one-line read-only box; a change of its text is the command of its id
    CONTROL_PROGRESS,   // the task's progress bar
    CONTROL_LOG,        // the log pane: multi-line, read-only, with a vertical scroll bar
};

enum ControlStyle : unsigned {
    STYLE_NONE = 0,
    STYLE_HIDDEN = 1, // hidden until a task shows it (暂停, 停止)
};

struct MainControl {
    int id; // ControlId; 0 for a control that nothing names
    ControlKind kind;
    int parent; // index in the table of the panel it sits in; -1 for the client area
    int x, y, width, height;
    const char *caption; // GBK; "" for none (a number box's caption is its first text)
    unsigned style;      // ControlStyle flags
    const char *tip;     // GBK tooltip, or null
};

// The main window's client area.
inline constexpr int MAIN_CLIENT_WIDTH = 750;
inline constexpr int MAIN_CLIENT_HEIGHT = 641;

// The table, in the order the controls are made (a parent always comes before its children).
const MainControl *main_controls();
int main_control_count();

struct ControlRect {
    int x, y, width, height;
};
// Where the control at index sits in the main window's client area (its panels' offsets added).
ControlRect main_control_client_rect(int index);

// The texts below are GBK (this table is compiled with the core, whatever a front end's own source
// encoding is).

// The menu bar: its entries in order, each a command.
struct MenuEntry {
    int id;              // ControlId
    const char *caption; // GBK
};
std::span<const MenuEntry> main_menu();

// The item list's columns, left to right, and the height of its rows.
struct ListColumn {
    const char *header; // GBK
    int width;
    bool centred; // else left-aligned
};
std::span<const ListColumn> list_columns();
inline constexpr int LIST_ROW_HEIGHT = 19;

// The status bar: part 0 ends at this x, part 1 fills the rest; its least height.
inline constexpr int STATUS_PART0_WIDTH = 160;
inline constexpr int STATUS_BAR_MIN_HEIGHT = 19;

// How many characters the width and height boxes take.
inline constexpr int NUMBER_BOX_DIGITS = 4;

// The control a popup menu opens under, at its lower left corner; 0 when it opens at the pointer.
int popup_anchor(UiMenu menu);
