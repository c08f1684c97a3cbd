// The main window as native controls: every control of the main window's table
// (ui/main_window_layout.h) at its client position and size with its id, class, caption and style, the menu
// bar whose four entries are commands, the item list as a report list view, the progress bar and the two-part
// status bar. It knows no command logic: what the user does reaches the program through the handlers of
// links, and the program reaches the controls through ui().
#pragma once

#include "commands/desktop_window.h"
#include "commands/window_task.h"
#include "ui/main_window_layout.h"
#include "win32/win32_ui.h"

#include <windows.h>

class MainWindowWin32 {
  public:
    // Registers the window class (once) and creates the window with its menu bar and controls,
    // hidden. false when the class or the window cannot be made.
    bool create(HINSTANCE instance);
    // Sizes the window for its client area, centres it and shows it.
    void show(int showCommand);

    HWND handle() const { return window_; }
    Win32Ui &ui() { return ui_; }
    // The window's download task, for the commands the window wires.
    WindowTask &task() { return task_; }

    // The message loop's look at a message before it is dispatched: Ctrl+A in the item list or the
    // log pane selects everything, Delete in the item list goes to links.onListDeleteKey. true when
    // the message must not be dispatched.
    bool filter_message(const MSG &message);

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle_message(UINT message, WPARAM wParam, LPARAM lParam);
    void command(WPARAM wParam);
    void notify(const NMHDR &header);
    void create_controls();
    HWND add(const MainControl &entry, HWND parent);
    void set_up_list(HWND list);
    void build_status_bar();

    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    HWND status_ = nullptr;
    Win32Ui ui_;
    WindowTask task_;

  public:
    // What the user does goes to the program through these; they go before the Ui and the task.
    MainWindowLinks links;
};

// The window class, as the system knows the program's main window.
inline constexpr const wchar_t *MAIN_WINDOW_CLASS = L"CodeBlocksWindowsApp";
