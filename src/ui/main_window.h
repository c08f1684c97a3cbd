// The main window's logic that other parts of the program use, free of any widget library.
#pragma once

class Ui;

// Size limit of the log pane, in bytes.
inline constexpr int LOG_PANE_LIMIT = 131072;

// Appends one line to the log pane: the local time as "%H:%M:%S", a space, the text and CR LF. A pane
// that has reached its limit less 1023 bytes is emptied first.
void log_append(Ui &ui, const char *text);

// Enables and disables the main window's controls for the current task state, and writes status
// bar part 1 ("选中 %d 个宝贝" while rows are selected, else empty).
void refresh_controls(Ui &ui);
