// The main window's close command.
#pragma once

class Ui;

// Closing the main window: while a task runs or is paused the task decides (a confirmed close ends the
// task first, the worker then ends the program). Otherwise the download folder text is stored as
// file_dlg_choose_download_to and the program ends with code 0 at once, without waiting for a worker
// that is still stopping.
void main_window_close(Ui &ui);
