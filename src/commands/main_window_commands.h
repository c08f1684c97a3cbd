// The main window's commands: its menu bar, buttons and popup menus, by ControlId.
#pragma once

#include "commands/window_task.h"

#include <functional>
#include <string>

class Ui;

// Carries out one command of the main window. 添加宝贝 (ID_ADD_ITEM) is not among them: its dialog
// is the front end's own, so this returns false for it, as for any id that names no command, and the
// front end handles it. The task buttons go to task_start, task_pause_resume and task_stop; closing
// the window is main_window_close.
// The task commands and the list commands act on (or ask about) the window's task.
bool main_window_command(Ui &ui, WindowTask &task, int id);

// The download folder box reported a change of its text: 打开 becomes available.
void main_window_folder_text_changed(Ui &ui);

// What a window reports by id, as every window wires it: 添加宝贝 opens the window's own add dialog
// (openAddDialog), the folder box's change is main_window_folder_text_changed, any other id is
// main_window_command.
void main_window_control_used(Ui &ui, WindowTask &task, int id, const std::function<void()> &openAddDialog);

// The about box's text: "Tamberlow V8.0", the program's purpose and "官网：" with the site's address.
std::string main_window_about_text();
