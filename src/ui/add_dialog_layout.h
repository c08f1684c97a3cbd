// The add-by-data dialog's controls as one table, for both windows (Qt and Win32) and their tests:
// what each is, where it sits in the dialog's client area and what it reads. The texts are GBK (the
// table is compiled with the core). A new control is one more row.
#pragma once

#include <span>

enum AddControlKind : int {
    ADD_CONTROL_LABEL,  // the instruction
    ADD_CONTROL_LINK,   // the link to the data page: its caption is the link's text
    ADD_CONTROL_FIELD,  // the multi-line data field; a click selects its whole text
    ADD_CONTROL_CHECK,  // a check box
    ADD_CONTROL_BUTTON, // the add button
};

struct AddDialogControl {
    int id; // ControlId; 0 for a control that nothing names
    AddControlKind kind;
    int x, y, width, height;
    const char *caption; // GBK
};

std::span<const AddDialogControl> add_dialog_controls();

// The dialog's title (GBK) and client area.
const char *add_dialog_title();
inline constexpr int ADD_DIALOG_WIDTH = 549;
inline constexpr int ADD_DIALOG_HEIGHT = 258;
