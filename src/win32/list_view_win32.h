// The main window's list view (a report-style SysListView32 holding its own texts) kept in step with
// the core's item list (ui/list_view_feed.h): the changes are applied on the window's thread, in the
// order the list made them; one made on another thread (the worker's statuses) is announced to the
// window with a posted WM_LIST_CHANGES, so the worker never waits for the window.
#pragma once

#include "ui/list_view_feed.h"

#include <windows.h>

// Posted to the main window: changes of the item list wait (ListViewWin32::apply_changes).
inline constexpr UINT WM_LIST_CHANGES = WM_APP + 2;

class ListViewWin32 final : public ListViewFeed {
  public:
    // list: the list view; window: the main window, owner of list's thread, which handles
    // WM_LIST_CHANGES by calling apply_changes.
    ListViewWin32(HWND list, HWND window);
    ~ListViewWin32() override;

    // Takes the waiting changes and applies them (the window's thread).
    void apply_changes();

  protected:
    void changes_waiting() override;

  private:
    void apply(const ListViewChange &change);

    HWND list_;
    HWND window_;
    DWORD thread_;
};
