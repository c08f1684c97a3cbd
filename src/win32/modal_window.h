// The modal loop of the program's own dialogs. A dialog window is made once and afterwards only shown
// and hidden: while it shows, its owner is disabled and this loop dispatches the thread's messages;
// closing the dialog ends the loop. Two additions act before a message is dispatched (it is
// dispatched in any case): a left-button release on one of the named edit fields selects the field's
// whole text, and the Escape key anywhere in the thread closes the dialog.
#pragma once

#include <windows.h>

#include <vector>

struct ModalWindow {
    HWND dialog = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> selectOnClick; // edit fields that select their text when clicked
    bool showing = false;
};

// Shows the dialog and runs its loop until modal_window_close; returns at once when it shows already.
// A WM_QUIT ends the loop and is posted again for the loop outside.
void run_modal_window(ModalWindow &modal);

// Ends the loop: the dialog hides, its owner is enabled and raised again.
void modal_window_close(ModalWindow &modal);
