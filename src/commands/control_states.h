// The main window's control states, free of any widget library: what the list commands, the
// add-by-data action, the download worker and the task commands call after they changed something.
#pragma once

class Ui;

// Enables and disables the main window's controls for the window's task state (TaskState of
// download/download_task.h), and writes status bar part 1 ("选中 %d 个宝贝" while rows are selected,
// else empty). Rows are the item list's, selections the view's.
void refresh_controls(Ui &ui, int taskState);

// Writes status bar part 1 as refresh_controls does: "选中 %d 个宝贝" while rows are selected, else empty.
void show_selection_count(Ui &ui);
