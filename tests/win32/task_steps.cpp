// The window driver's steps on the slow items (their pictures come from a rate-limited server, so a
// task on one takes some seconds): pause and resume, stop, the clean-up button's and the list's
// menus, the retry of withheld pictures, the clear-all question and closing during a task.
#include "task_steps.h"

#include "app/sqlite_file.h"
#include "driver_common.h"
#include "ui/control_ids.h"
#include "win32/wide_text.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Adds the item of a block file in the marker folder through the dialog, after emptying the list
// (Ctrl+A, Delete) when asked to.
bool add_block_file_item(HWND main, const TaskStepFolders &folders, const wchar_t *blockFile,
                         bool emptyFirst) {
    std::wstring block = read_utf8_file(folders.markers + L"\\" + blockFile);
    HWND list = descendant(main, ID_ITEM_LIST);
    int rows = 0;
    if (emptyFirst) {
        PostMessageW(list, WM_CHAR, 1, 0);
        PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
        if (!wait_for([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0; }, 5)) return false;
    } else {
        rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    }
    HWND dialog = open_add_dialog(main);
    if (dialog == nullptr || block.empty()) return false;
    set_text(FindWindowExW(dialog, nullptr, L"Edit", nullptr), block.c_str());
    click(dialog, child_with_text(dialog, L"添加到宝贝列表"));
    return wait_for([&] { return !IsWindowVisible(dialog); }, 20) &&
           wait_for([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == rows + 1; }, 10);
}

// Starts a task on the slow item of blockFile and waits for its first picture on disk; the number of
// pictures before it, or -1 when the task did not get that far.
int start_slow_task(HWND main, const TaskStepFolders &folders, const wchar_t *blockFile, bool emptyFirst,
                    const char *what) {
    const std::wstring &downloads = folders.downloads;
    if (!add_block_file_item(main, folders, blockFile, emptyFirst)) {
        check(false, what);
        return -1;
    }
    int before = picture_count(downloads);
    click(main, descendant(main, ID_START));
    if (!wait_for([&] { return picture_count(downloads) > before; }, 20) ||
        !IsWindowVisible(descendant(main, ID_STOP))) {
        check(false, what);
        return -1;
    }
    return before;
}

// Waits for the popup menu (class #32768) and chooses an entry with the keys, as its loop takes them:
// with VK_DOWN its first entry, with VK_UP its last; false when no menu showed.
bool choose_entry(WPARAM key) {
    HWND menu = nullptr;
    if (!wait_for(
            [&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr && IsWindowVisible(menu); }, 10))
        return false;
    Sleep(200);
    PostMessageW(menu, WM_KEYDOWN, key, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    return wait_for([&] { return !IsWindowVisible(menu) || !IsWindow(menu); }, 10);
}

// The names of the files in folder, sorted and joined by '|'.
std::wstring file_names(const std::wstring &folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    std::sort(names.begin(), names.end());
    std::wstring joined;
    for (const std::wstring &name : names)
        joined += (joined.empty() ? L"" : L"|") + name;
    return joined;
}

// The rows of the list the program keeps on disk (%APPDATA%\TamberlowPics\items.sqlite3), read
// beside the program; -1 when the file cannot be read.
int kept_rows() {
    wchar_t appData[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return -1;
    SqliteFile db;
    std::string path = gbk_from_wide(std::wstring(appData) + L"\\TamberlowPics\\items.sqlite3");
    if (sqlite_file_open(path.c_str(), false, &db) != SQLITE_OK) return -1;
    int code = SQLITE_OK;
    int64_t rows = sqlite_file_integer(db.get(), "SELECT count(*) FROM items", &code);
    return code == SQLITE_OK ? static_cast<int>(rows) : -1;
}

} // namespace

// 暂停 holds the worker: the button reads 继续 and no picture lands while it holds (one in flight
// may still land); 继续 lets it go on, and the task ends as usual.
void pause_and_resume(HWND main, const TaskStepFolders &folders) {
    const std::wstring &downloads = folders.downloads;
    int before = start_slow_task(main, folders, L"pause.txt", true, "a task on the slow item for 暂停 began");
    if (before < 0) return;
    HWND pause = descendant(main, ID_PAUSE);
    click(main, pause);
    check(wait_for([&] { return text_is(pause, L"继续"); }, 5), "暂停 reads 继续 once pressed");
    Sleep(1500); // a picture in flight lands
    int paused = picture_count(downloads);
    Sleep(1500);
    check(picture_count(downloads) == paused, "no picture lands while the task is paused");
    check(FindWindowW(L"#32770", L"完成") == nullptr && IsWindowVisible(descendant(main, ID_STOP)),
          "the paused task has not ended");
    check(paused - before < 10, "the task was paused before its last picture");
    click(main, pause);
    check(wait_for([&] { return text_is(pause, L"暂停"); }, 5), "继续 reads 暂停 again once pressed");
    HWND finished = wait_message(main, L"完成", L"宝贝图片已下载完成", 60);
    check(finished != nullptr, "the resumed task ended with its question");
    if (finished == nullptr) return;
    check(picture_count(downloads) - before >= 10, "the resumed task saved the item's pictures");
    answer(finished, IDNO, "the finishing question after 继续 closed");
    check(wait_for([&] { return IsWindowVisible(descendant(main, ID_START)) != FALSE; }, 10),
          "开始下载 is back once the resumed task has ended");
}

// 停止 asks first; Yes ends the task early, with the question whether to open the folder. The item
// downloaded before stays in the list (its row is skipped), so that the rows' statuses differ
// afterwards.
void stop_task(HWND main, const TaskStepFolders &folders) {
    const std::wstring &downloads = folders.downloads;
    int before = start_slow_task(main, folders, L"stop.txt", false, "a task on the slow item for 停止 began");
    if (before < 0) return;
    click(main, descendant(main, ID_STOP));
    HWND sure = wait_message(main, L"确认", L"确认中止图片下载任务吗？", 10);
    check(sure != nullptr, "停止 asks whether to stop the task");
    if (sure == nullptr) return;
    answer(sure, IDYES, "the stop question closed");
    HWND stopped = wait_message(main, L"提示", L"任务已中止，是否要打开文件夹查看已下载的图片？", 20);
    check(stopped != nullptr, "the stopped task asks whether to open the folder");
    if (stopped == nullptr) return;
    answer(stopped, IDNO, "the question after 停止 closed");
    check(wait_for([&] { return IsWindowVisible(descendant(main, ID_START)) != FALSE; }, 10),
          "开始下载 is back once the task was stopped");
    check(picture_count(downloads) - before < 10, "停止 ended the task before its last picture");
}

// With rows of differing statuses (完成 and the stopped item), the clean-up button opens its menu and
// its first entry deletes the 完成 rows only; the list's right-click menu deletes the selected row.
void list_menus(HWND main) {
    HWND list = descendant(main, ID_ITEM_LIST);
    auto rows = [&] { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); };
    check(rows() == 2, "the list holds the finished item and the stopped one");
    click(main, descendant(main, ID_CLEANUP));
    check(choose_entry(VK_DOWN), "the clean-up button opens its menu when the statuses differ");
    check(wait_for([&] { return rows() == 1; }, 5), "删除【完成】的宝贝 leaves the stopped item alone");
    PostMessageW(list, WM_CHAR, 1, 0); // Ctrl+A
    check(wait_for([&] { return SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1; }, 5),
          "Ctrl+A selects the remaining row");
    PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 30));
    PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(20, 30));
    check(choose_entry(VK_DOWN), "a right click in the list opens its menu");
    check(wait_for([&] { return rows() == 0; }, 5), "the list menu's 删除 removes the selected row");
}

// An item two of whose four pictures (three main ones, a description one) the server withholds
// (404): the task ends saying how many failed and the row says so, with only the pictures that came in
// the item's folder. Once the server has them (the script's withheld folder moved into the served
// one), the list menu's last entry, 重新下载失败的宝贝, fetches the item again: the row reads 完成 and
// the folder holds its four pictures, nothing else.
void retry_failed_pictures(HWND main, const TaskStepFolders &folders) {
    if (!add_block_file_item(main, folders, L"failing.txt", false)) {
        check(false, "the item with withheld pictures was added");
        return;
    }
    HWND list = descendant(main, ID_ITEM_LIST);
    std::wstring folder = folders.downloads + L"\\缺图重下";
    click(main, descendant(main, ID_START));
    HWND finished = wait_message(main, L"完成", L"宝贝图片已下载完成", 60);
    check(finished != nullptr, "the task with withheld pictures ended with its question");
    if (finished == nullptr) return;
    check(message_text(finished) ==
              L"宝贝图片已下载完成，2 张图片下载失败（在宝贝列表中标出，可点右键菜单中的"
              L"“重新下载失败的宝贝”再次下载），是否要打开文件夹查看图片？",
          "the task's end says that 2 pictures failed and how to fetch them again");
    answer(finished, IDNO, "the question after the failed pictures closed");
    check(wait_for([&] { return IsWindowVisible(descendant(main, ID_START)) != FALSE; }, 10),
          "开始下载 is back once the task with failed pictures has ended");
    check(wait_for([&] { return list_cell(list, 0, 1) == L"完成（2 张失败）"; }, 5),
          "the row reads 完成（2 张失败）");
    check(file_names(folder) == L"主图-1.jpg|宝贝描述图-01.jpg",
          "only the pictures that came are in the item's folder");

    check(MoveFileW((folders.markers + L"\\withheld").c_str(),
                    (folders.markers + L"\\served\\withheld").c_str()),
          "the withheld pictures were put where the server finds them");
    PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 30));
    PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(20, 30));
    check(choose_entry(VK_UP), "a right click in the list opens its menu");
    HWND again = wait_message(main, L"完成", L"宝贝图片已下载完成", 30);
    check(again != nullptr, "重新下载失败的宝贝 fetched the item again");
    if (again == nullptr) return;
    check(message_text(again) == L"宝贝图片已下载完成，是否要打开文件夹查看图片？",
          "the second task ends with no failed picture");
    answer(again, IDNO, "the question after 重新下载失败的宝贝 closed");
    check(wait_for([&] { return list_cell(list, 0, 1) == L"完成"; }, 10), "the row reads 完成 again");
    check(file_names(folder) == L"主图-1.jpg|主图-2.jpg|主图-3.png|宝贝描述图-01.jpg",
          "the item's folder holds its four pictures and nothing else");
}

// 清空所有宝贝, the last entry of the clean-up button's menu (a ready row beside the finished one makes
// the statuses differ), asks first with the number of items: 否 keeps every row, in the window and in
// the kept list, 是 empties both.
void clear_after_asking(HWND main, const TaskStepFolders &folders) {
    if (!add_block_file_item(main, folders, L"pause.txt", false)) {
        check(false, "a ready row was added beside the finished one");
        return;
    }
    HWND list = descendant(main, ID_ITEM_LIST);
    auto rows = [&] { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); };
    for (int reply : {IDNO, IDYES}) {
        click(main, descendant(main, ID_CLEANUP));
        check(choose_entry(VK_UP), "the clean-up button opens its menu");
        HWND sure = wait_message(main, L"提示", L"确认要清空所有", 10);
        check(sure != nullptr && message_text(sure) == L"确认要清空所有 2 个宝贝吗？",
              "清空所有宝贝 asks first, naming the number of items");
        if (sure == nullptr) return;
        answer(sure, reply, "the question of 清空所有宝贝 closed");
        if (reply == IDNO) {
            Sleep(500); // a clearing that came in spite of 否 would be done by now
            check(rows() == 2 && kept_rows() == 2, "否 keeps every item, in the window and in the kept list");
        } else {
            check(wait_for([&] { return rows() == 0 && kept_rows() == 0; }, 5),
                  "是 empties the list, in the window and in the kept list");
        }
    }
}

// Closing the window during a task asks first; Yes stops the worker and the program ends without
// another box.
void close_during_task(HWND main, const TaskStepFolders &folders) {
    const std::wstring &downloads = folders.downloads;
    int before =
        start_slow_task(main, folders, L"close.txt", true, "a task on the slow item for closing began");
    if (before < 0) {
        PostMessageW(main, WM_CLOSE, 0, 0);
        return;
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    HWND sure = wait_message(main, L"确认", L"当前正在下载宝贝图片，确认要关闭吗？", 10);
    check(sure != nullptr, "closing during a task asks first");
    if (sure == nullptr) return;
    answer(sure, IDYES, "the closing question closed");
    // The user already said yes: the task stops and the program ends without another box.
    check(wait_for([&] { return !IsWindow(main); }, 20),
          "the program ended after the stop, asking nothing more");
    check(picture_count(downloads) - before < 10, "closing ended the task before its last picture");
}
