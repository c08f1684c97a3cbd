// A user interface whose controls and list rows live in memory: the common ground of the tests'
// scripted fake and the benchmarks' quiet window. It keeps every check box, text, enabled and
// visible state, the status bar, the progress bar and the rows; what a person must answer (message
// boxes, menus, dialogs) and what leaves the program (addresses, folders, the end) is left to the
// subclass. One recursive lock serialises every call, so a worker thread may call it too. Its rows
// follow the core's item list (ui/list_view_feed.h): a change shows once the call that made it returns,
// on whichever thread made it.
#pragma once

#include "ui/list_view_feed.h"
#include "ui/ui.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct UiRow {
    std::string title;
    std::string status;
    bool selected;
};

class MemoryUi : public Ui, public ListViewFeed {
  public:
    MemoryUi();
    ~MemoryUi() override;

    int check_get(int id) override;
    void check_set(int id, int checked) override;
    std::string text_get(int id) override;
    void text_set(int id, const char *text) override;
    void text_append(int id, const char *text) override;
    int text_length(int id) override;
    void control_enable(int id, bool on) override;
    void control_show(int id, bool on) override;
    void control_focus(int id) override;
    void window_caption_set(const char *text) override;
    void status_text_set(int part, const char *text) override;
    void progress_range_set(int maximum) override;
    void progress_position_set(int position) override;
    void close_command_enable(bool on) override;
    int list_count() override;
    bool list_selected(int row) override;
    void list_selected_set(int row, bool selected) override;
    int list_selected_count() override;
    std::vector<int> list_selected_rows() override;
    void list_ensure_visible(int row) override;

    // The state, readable by the owner (take the lock when another thread may be calling).
    std::recursive_mutex mutex;
    std::map<int, bool> enabled;
    std::map<int, bool> visible;
    std::map<int, int> checks;
    std::map<int, std::string> texts;
    std::string statusParts[2];
    std::string caption;
    int progressMaximum = 0;
    int progressPosition = 0;
    bool closeCommandEnabled = true;
    int focused = 0;
    std::vector<UiRow> rows; // change selections through list_selected_set, which keeps the count

  protected:
    void changes_waiting() override;

  private:
    UiRow *row_at(int row);
    void apply(const ListViewChange &change);
    int selectedCount_ = 0;
};
