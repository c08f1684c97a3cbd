/*
 * Sets which main window controls can be used, from the task state, the item list's row count and
 * the view's selection. refresh_controls picks the idle or the running set and then rewrites the
 * selection text, which can also be refreshed by itself. No state is kept here, so callers must
 * call again after a change.
 */
#include "commands/control_states.h"

#include "download/download_task.h"
#include "items/item_list.h"
#include "ui/control_ids.h"
#include "ui/ui.h"

#include <cstdio>
#include <initializer_list>

namespace {

void enable_all(Ui &ui, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids)
        ui.control_enable(id, enabled);
}

void refresh_idle(Ui &ui, int rows, int selected) {
    ui.control_enable(ID_ADD_ITEM, true);
    bool hasRows = rows > 0;
    // With 5 rows and 5 selected, select-all is off while invert and delete are on; with none
    // selected it is the other way round.
    ui.control_enable(ID_SELECT_ALL, hasRows && selected < rows);
    ui.control_enable(ID_INVERT_SELECTION, hasRows && selected > 0);
    ui.control_enable(ID_DELETE_SELECTED, hasRows && selected > 0);
    ui.control_enable(ID_EXPORT_ADDRESSES, hasRows);
    ui.control_enable(ID_CLEANUP, hasRows);
    ui.control_enable(ID_START, hasRows);
    enable_all(ui,
               {ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC, ID_CHECK_VIDEO, ID_CHECK_ADDRESS_FILE,
                ID_CHECK_FILTER, ID_CHOOSE_FOLDER},
               true);
    // The two size boxes follow the filter check box, so they are set apart from the group above.
    bool filter = ui.check_get(ID_CHECK_FILTER) != 0;
    ui.control_enable(ID_MIN_WIDTH, filter);
    ui.control_enable(ID_MIN_HEIGHT, filter);
}

void refresh_running(Ui &ui) {
    enable_all(ui,
               {ID_ADD_ITEM, ID_SELECT_ALL, ID_INVERT_SELECTION, ID_DELETE_SELECTED, ID_EXPORT_ADDRESSES,
                ID_CLEANUP, ID_START, ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC, ID_CHECK_VIDEO,
                ID_CHECK_ADDRESS_FILE, ID_CHECK_FILTER, ID_MIN_WIDTH, ID_MIN_HEIGHT, ID_CHOOSE_FOLDER},
               false);
}

} // namespace

void refresh_controls(Ui &ui, int taskState) {
    int rows = item_list_count();
    int selected = ui.list_selected_count();
    // A state other than these two leaves the controls as they were; the selection text is still
    // renewed.
    if (taskState == TASK_IDLE) {
        refresh_idle(ui, rows, selected);
    } else if (taskState == TASK_RUNNING) {
        refresh_running(ui);
    }
    show_selection_count(ui);
}

void show_selection_count(Ui &ui) {
    int selected = ui.list_selected_count();
    // Stays empty without a selection, which clears an earlier text from the status bar.
    char text[64] = "";
    if (selected > 0) snprintf(text, sizeof text, "选中 %d 个宝贝", selected);
    ui.status_text_set(1, text);
}
