/*
 * Mirrors item list changes into the native list view. A change made on the window's thread is
 * applied at once; from another thread a message is posted, and the window's handler then calls
 * apply_changes. Either way the waiting changes are taken and applied one after another in the
 * order taken, since each row number counts on the changes before it.
 */
#include "win32/list_view_win32.h"

#include "win32/wide_text.h"

#include <commctrl.h>

namespace {

void set_status_cell(HWND list, int row, const ItemRow &shown) {
    std::wstring wide = wide_from_gbk(item_status_cell_text(shown.status, shown.failedPictures));
    LVITEMW item{};
    item.iSubItem = 1;
    item.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

} // namespace

ListViewWin32::ListViewWin32(HWND list, HWND window)
    : list_(list), window_(window), thread_(GetWindowThreadProcessId(window, nullptr)) {
    // Started last, once the handles and the thread id that changes_waiting relies on are set.
    start_feed();
}

ListViewWin32::~ListViewWin32() {
    stop_feed();
}

void ListViewWin32::changes_waiting() {
    if (GetCurrentThreadId() == thread_)
        apply_changes();
    else
        PostMessageW(window_, WM_LIST_CHANGES, 0, 0);
}

void ListViewWin32::apply_changes() {
    for (const ListViewChange &change : take())
        apply(change);
}

void ListViewWin32::apply(const ListViewChange &change) {
    switch (change.kind) {
    case ListViewChange::INSERT: {
        std::wstring title = wide_from_gbk(change.item.record->title);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = change.row;
        item.pszText = title.data();
        SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // The row has to exist before its second column can be given text.
        set_status_cell(list_, change.row, change.item);
        break;
    }
    case ListViewChange::REMOVE:
        SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(change.row), 0);
        break;
    case ListViewChange::STATUS:
        set_status_cell(list_, change.row, change.item);
        break;
    case ListViewChange::CLEAR:
        SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
        break;
    }
}
