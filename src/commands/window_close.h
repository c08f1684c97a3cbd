// The main window's close command.
#pragma once

#include "commands/window_task.h"

class Ui;

// Closing the main window. While a task runs or is paused the user is asked first; a confirmed close
// lets the worker end the task and then the program. Otherwise the program ends with code 0 at once,
// without waiting for a worker that is still stopping. Whenever the window will close, the download
// folder text is stored first as file_dlg_choose_download_to.
void main_window_close(Ui &ui, WindowTask &task);
