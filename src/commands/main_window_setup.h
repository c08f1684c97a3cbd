// The main window's control states right after its controls were created, from the settings store.
#pragma once

#include <string>

class Ui;

// The stored download folder (file_dlg_choose_download_to, at most 259 bytes), or "" when none is
// stored or it does not name an existing folder.
std::string download_folder_stored();

// The list buttons and 开始下载 disabled (the list starts empty); the four download check boxes from
// the store (主图, 颜色分类图 and 描述图 ticked, 保存宝贝地址 not, when nothing is stored); the size boxes
// reading "200" and disabled; the stored download folder in its box with 打开 enabled; the status bar
// reading "0 个宝贝" and "".
void main_window_setup(Ui &ui);
