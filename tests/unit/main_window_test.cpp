/*
 * Checks log lines, control enabling and item status texts against a fake window, so no real one
 * is opened. A test puts rows, selections and check marks into the fake, sets the task's state
 * directly, then calls log_append or refresh_controls and reads back the log text, enabled flags
 * and status parts the fake holds. The fixture is built anew for each test, so state carries over
 * only between the calls inside one test.
 */
#include "commands/control_states.h"
#include "commands/list_commands.h"
#include "download/download_task.h"
#include "support/fake_ui.h"
#include "support/item_rows.h"
#include "support/window_task_state.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MainWindowLogic : public ::testing::Test {
  protected:
    FakeUi ui;
    WindowTask task; // each test starts with a window that never ran a task
    void add_rows(int n) {
        for (int i = 0; i < n; i++) {
            add_test_row("item " + std::to_string(i));
        }
    }
};

TEST_F(MainWindowLogic, LogLinesCarryTimeAndCrLf) {
    log_append(ui, "第 1/2 个宝贝 下载完成！");
    const std::string &log = ui.texts[ID_LOG];
    // The 9 bytes are the time, eight characters with colons, and the space after it; the 2 are
    // the closing CR LF.
    ASSERT_EQ(log.size(), 9 + std::string("第 1/2 个宝贝 下载完成！").size() + 2);
    EXPECT_EQ(log[2], ':');
    EXPECT_EQ(log[8], ' ');
    EXPECT_EQ(log.substr(9), "第 1/2 个宝贝 下载完成！\r\n");
}

TEST_F(MainWindowLogic, LogLinesShowControlBytesEscapedButKeepTheirLineBreaks) {
    log_append(ui, "失败：\r\nHTTP/1.1 500 \x1b]0;t\x07\x1b[31m");
    // ESC and BEL each turn into four visible characters, while the CR LF inside the message stays
    // a real line break. Skipping 9 bytes drops the time, which changes from run to run.
    EXPECT_EQ(ui.texts[ID_LOG].substr(9), "失败：\r\nHTTP/1.1 500 \\x1b]0;t\\x07\\x1b[31m\r\n");
}

TEST_F(MainWindowLogic, LogPaneIsEmptiedNearItsLimit) {
    // LOG_PANE_LIMIT - 1024 bytes is the longest old text that is still kept; one byte more, as
    // set below, and the pane is emptied before the new line goes in.
    ui.texts[ID_LOG] = std::string(LOG_PANE_LIMIT - 1024, 'x');
    log_append(ui, "kept");
    EXPECT_EQ(ui.texts[ID_LOG].substr(0, LOG_PANE_LIMIT - 1024), std::string(LOG_PANE_LIMIT - 1024, 'x'));
    ui.texts[ID_LOG] = std::string(LOG_PANE_LIMIT - 1023, 'x');
    log_append(ui, "fresh");
    EXPECT_EQ(ui.texts[ID_LOG].substr(9), "fresh\r\n");
}

TEST_F(MainWindowLogic, RefreshControlsWhenIdle) {
    struct Case {
        int rows;
        std::vector<int> selected;
        // Selecting all needs a row that is not yet selected, inverting and deleting need a
        // selection, and exporting and starting need only a row. With 1 of 3 rows selected all
        // five are on; with 3 of 3 only selecting all goes off.
        bool selectAll, invert, remove, exportOn, start;
        const char *part1;
    } cases[] = {
        {0, {}, false, false, false, false, false, ""},
        {3, {}, true, false, false, true, true, ""},
        {3, {1}, true, true, true, true, true, "选中 1 个宝贝"},
        {3, {0, 1, 2}, false, true, true, true, true, "选中 3 个宝贝"},
    };
    for (const Case &c : cases) {
        // The fake is shared by all cases, so the rows and selection of the previous case must go
        // first.
        ui.clear_list();
        add_rows(c.rows);
        for (int row : c.selected)
            ui.list_selected_set(row, true);
        refresh_controls(ui, task.state());
        EXPECT_TRUE(ui.enabled[ID_ADD_ITEM]);
        EXPECT_EQ(ui.enabled[ID_SELECT_ALL], c.selectAll) << c.rows;
        EXPECT_EQ(ui.enabled[ID_INVERT_SELECTION], c.invert);
        EXPECT_EQ(ui.enabled[ID_DELETE_SELECTED], c.remove);
        EXPECT_EQ(ui.enabled[ID_EXPORT_ADDRESSES], c.exportOn);
        EXPECT_EQ(ui.enabled[ID_CLEANUP], c.start);
        EXPECT_EQ(ui.enabled[ID_START], c.start);
        EXPECT_EQ(ui.statusParts[1], c.part1);
    }
}

TEST_F(MainWindowLogic, FilterBoxesFollowTheFilterCheckBox) {
    for (int checked : {0, 1}) {
        ui.check_set(ID_CHECK_FILTER, checked);
        refresh_controls(ui, task.state());
        EXPECT_EQ(ui.enabled[ID_MIN_WIDTH], checked == 1);
        EXPECT_EQ(ui.enabled[ID_MIN_HEIGHT], checked == 1);
    }
}

TEST_F(MainWindowLogic, RunningDisablesAndPausedLeavesControlsAlone) {
    add_rows(2);
    // With a row selected, the idle state would enable the list buttons, so it is the running
    // state that turns them off here.
    ui.list_selected_set(0, true);
    window_task_set_state(task, TASK_RUNNING);
    refresh_controls(ui, task.state());
    for (int id : {ID_ADD_ITEM, ID_SELECT_ALL, ID_INVERT_SELECTION, ID_DELETE_SELECTED, ID_EXPORT_ADDRESSES,
                   ID_CLEANUP, ID_START, ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC, ID_CHECK_VIDEO,
                   ID_CHECK_ADDRESS_FILE, ID_CHECK_FILTER, ID_MIN_WIDTH, ID_MIN_HEIGHT, ID_CHOOSE_FOLDER})
        EXPECT_FALSE(ui.enabled[id]) << id;
    // Asks with count because indexing would itself insert an entry for the control.
    EXPECT_EQ(ui.enabled.count(ID_OPEN_FOLDER), 0u); // "打开" is never touched
    // Starting from an empty map, any flag written in the paused state would show up as an entry.
    ui.enabled.clear();
    window_task_set_state(task, TASK_PAUSED);
    refresh_controls(ui, task.state());
    EXPECT_TRUE(ui.enabled.empty());
    EXPECT_EQ(ui.statusParts[1], "选中 1 个宝贝"); // the status bar is written in every state
}

// After a task every control the task locked comes back, the filter boxes only with the filter on.
TEST_F(MainWindowLogic, IdleAfterATaskEnablesTheLockedControlsAgain) {
    add_rows(2);
    ui.check_set(ID_CHECK_FILTER, 1);
    window_task_set_state(task, TASK_RUNNING);
    refresh_controls(ui, task.state());
    window_task_set_state(task, TASK_IDLE);
    refresh_controls(ui, task.state());
    for (int id : {ID_ADD_ITEM, ID_SELECT_ALL, ID_EXPORT_ADDRESSES, ID_CLEANUP, ID_START, ID_CHECK_MAIN,
                   ID_CHECK_COLOUR, ID_CHECK_DESC, ID_CHECK_VIDEO, ID_CHECK_ADDRESS_FILE, ID_CHECK_FILTER,
                   ID_MIN_WIDTH, ID_MIN_HEIGHT, ID_CHOOSE_FOLDER})
        EXPECT_TRUE(ui.enabled[id]) << id;
    EXPECT_FALSE(ui.enabled[ID_INVERT_SELECTION]) << "nothing selected";
    EXPECT_FALSE(ui.enabled[ID_DELETE_SELECTED]) << "nothing selected";
}

TEST(ItemStatusText, EveryStatusHasItsCell) {
    struct Case {
        int status;
        const char *text;
    } cases[] = {{ITEM_READY, ""},       {ITEM_DOWNLOADING, "下载中"},
                 {ITEM_SKIPPED, "跳过"}, {ITEM_DONE, "完成"},
                 {STATUS_ANY, ""},       {42, ""}};
    // A status without a text, even an unknown number such as 42, gives an empty string and not a
    // null pointer.
    for (const Case &c : cases)
        EXPECT_STREQ(item_status_text(c.status), c.text) << c.status;
}

} // namespace
