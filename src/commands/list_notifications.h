// What the item list reports to the main window: a changed row, a right click and a double click.
#pragma once

#include "commands/window_task.h"

class Ui;

// A row changed (its selection, say): the controls and the selection count follow.
void main_window_list_changed(Ui &ui, const WindowTask &task);

// Right click: the list's context menu. "删除" is available when at least one row is selected and no
// task exists, "所有宝贝状态重置为下载准备就绪" when the list has rows; the chosen entry is carried out.
void main_window_list_right_click(Ui &ui, WindowTask &task);

// A click in the list gives it the keyboard focus.
void main_window_list_click(Ui &ui);

// The Delete key in the list: with at least one row selected the key is the list's (true: the front
// end passes it on no further), and the selected rows are deleted when no task exists. false when no
// row is selected.
bool main_window_list_delete_key(Ui &ui, WindowTask &task);

// Double click: the page of the first selected row opens in the browser; nothing without a selection.
void main_window_list_double_click(Ui &ui);
