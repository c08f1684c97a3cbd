// The add-by-data dialog as a native window of its own class: the instruction, the link to the data
// page, the data field, the check box and the add button at their client positions. Its logic is
// add_by_data_* (free of the window system): it is reset at every opening, its link opens the data
// page, and its button runs the add action, which closes it when an item was added. It is made at
// the first opening and afterwards only shown and hidden; while it shows, the main window is
// disabled, a click in the data field selects the whole text and Escape closes it.
#pragma once

#include "win32/modal_window.h"

#include <windows.h>

class Win32Ui;

class AddDialogWin32 {
  public:
    // The dialog's controls are registered with ui, which closes it through dialog_close. owner is
    // the main window, icon the program's large icon.
    AddDialogWin32(HINSTANCE instance, HWND owner, HICON icon, Win32Ui &ui);

    // Resets the dialog and shows it modally over its owner; returns when it closes.
    void open_modal();

    HWND handle() const { return modal_.dialog; }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool create();
    void create_controls(HWND window);

    HINSTANCE instance_;
    HICON icon_;
    Win32Ui &ui_;
    ModalWindow modal_;
    HWND link_ = nullptr, field_ = nullptr, addButton_ = nullptr;
};

inline constexpr const wchar_t *ADD_DIALOG_CLASS = L"Add_Duvari_Images_URL";
