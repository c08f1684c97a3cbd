// The item list shared by the worker and the window while a task runs: the window resets every status
// and deletes rows (the commands a person could give) while the worker moves the statuses on. Run
// under ThreadSanitizer (scripts/build tsan) this is the test that the two never touch a row unlocked.
#include "commands/list_commands.h"
#include "commands/task_commands.h"
#include "download/download_task.h"
#include "support/scripted_server.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

std::string response(const std::string &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class TaskRace : public TaskFixture {};

TEST_F(TaskRace, ResetAndDeleteWhileTheWorkerRuns) {
    const int items = 24;
    std::string gif = fixture_bytes("images/gif-640x480.gif");
    ConnectionScript script;
    for (int i = 0; i < items; i++)
        script.read_request().stall(15).send(response(gif));
    ScriptedServer server({script});
    for (int i = 0; i < items; i++)
        add_item(
            {"item" + std::to_string(i), {server.url("/" + std::to_string(i) + ".gif")}, {}, {}, {}, ""});
    ui.check_set(ID_CHECK_COLOUR, 0);
    ui.check_set(ID_CHECK_DESC, 0);

    ASSERT_TRUE(task_start(ui, task));
    std::set<std::string> deleted;
    int rounds = 0;
    while (!task.wait_idle(0)) {
        list_reset_status(ui);
        // Every third round the last row goes, as the list's Delete key would take it.
        int count = item_list_count();
        if (rounds++ % 3 == 0 && count > 1) {
            deleted.insert(item_list_record_at(count - 1)->title);
            ui.list_selected_set(count - 1, true);
            list_delete_selected(ui);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(task.wait_idle(30000));

    EXPECT_EQ(task.state(), TASK_IDLE);
    EXPECT_TRUE(events.end().reason == TASK_END_FINISHED);
    // The list and the view still agree row for row, each cell showing its own item's status (a
    // status addressed by a row number taken before a delete would land on a neighbour), and every
    // status is one the list knows.
    std::vector<ItemRow> rows = item_list_rows();
    ASSERT_EQ(static_cast<int>(rows.size()), ui.list_count());
    for (size_t row = 0; row < rows.size(); row++) {
        EXPECT_TRUE(rows[row].status >= ITEM_READY && rows[row].status <= ITEM_DONE)
            << rows[row].record->title;
        EXPECT_EQ(ui.rows[row].title, rows[row].record->title);
        EXPECT_EQ(ui.rows[row].status, item_status_text(rows[row].status)) << rows[row].record->title;
    }
    // An item deleted before the worker reached it got no folder; every folder belongs to an item
    // that the task went through.
    int folders = 0;
    for (const auto &entry : std::filesystem::directory_iterator(downloads.path())) {
        folders++;
        std::string name = entry.path().filename().string();
        bool kept = false;
        for (const ItemRow &row : rows)
            kept = kept || row.record->title == name;
        EXPECT_TRUE(kept || deleted.count(name) > 0) << name;
    }
    EXPECT_EQ(folders, events.end().itemsDone);
    EXPECT_EQ(events.end().pictures, events.end().itemsDone)
        << "one picture saved for each item gone through";
    EXPECT_EQ(events.end().failedPictures, 0);
    EXPECT_LT(events.end().itemsDone, items) << "some rows went before the worker reached them";
}

} // namespace
