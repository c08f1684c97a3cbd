// The task commands while a worker runs: pause holds it at its gate, resume lets it go on, stop and
// closing the window end the task as the user asked, and 开始下载 refuses choices that cannot work.
#include "app/settings_store.h"
#include "commands/task_commands.h"
#include "commands/window_close.h"
#include "download/download_task.h"
#include "items/item_record.h"
#include "support/nginx_fixture.h"
#include "support/scripted_server.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string gif() {
    return fixture_bytes("images/gif-640x480.gif");
}

std::string response(const std::string &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A server that holds its first answer back for a while, so that commands arrive during a picture.
ScriptedServer slow_first_answer() {
    ConnectionScript script;
    script.read_request().stall(400).send(response(gif()));
    for (int i = 0; i < 8; i++)
        script.read_request().send(response(gif()));
    return ScriptedServer({script});
}

bool contains(const std::vector<std::string> &texts, const std::string &text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class TaskControl : public TaskFixture {
  protected:
    // An item of three main pictures and one description picture on the server, with its address.
    void add_slow_item(const ScriptedServer &server) {
        add_item({"item",
                  {server.url("/1.gif"), server.url("/2.gif"), server.url("/3.gif")},
                  {},
                  {},
                  {server.url("/4.gif")},
                  "https://item.example/1"});
        ui.check_set(ID_CHECK_ADDRESS_FILE, 1);
    }
};

// One picture at a time: the picture under way is the only one the stop lets finish.
TEST_F(TaskControl, StopDuringAPictureFinishesItWritesTheAddressAndAsksToOpenTheFolder) {
    settings.write_dword(SETTING_JOBS, 1);
    ScriptedServer server = slow_first_answer();
    add_slow_item(server);
    task_start(ui, task);
    server.await_requests(1);
    task_stop(ui, task); // answered Yes
    ASSERT_TRUE(task.wait_idle(30000));

    expect_tree(
        downloads.path(),
        {{"item/", ""}, {u8"item/主图-1.gif", gif()}, {u8"item/宝贝地址.txt", "https://item.example/1"}});
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(statuses(), std::vector<std::string>{"下载中"});
    std::vector<std::string> messages = {"确认中止图片下载任务吗？",
                                         "任务已中止，是否要打开文件夹查看已下载的图片？"};
    EXPECT_EQ(message_texts(), messages);
    EXPECT_EQ(ui.messages[0].caption, "确认");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_QUESTION);
    EXPECT_EQ(ui.messages[1].caption, "提示");
    EXPECT_EQ(log_lines().back(), "任务已中止！");
    EXPECT_EQ(events.end().reason, TASK_END_STOPPED);
    EXPECT_EQ(task.state(), TASK_IDLE);
    EXPECT_TRUE(ui.enabled[ID_PAUSE]);
    EXPECT_TRUE(ui.enabled[ID_STOP]);
    EXPECT_TRUE(ui.enabled[ID_START]);
}

// A server that sends a byte now and then cannot hold a stopped task: the picture under way gets its
// grace after the stop, then it is abandoned (no file, no temporary file) and the task ends as a stop
// does, with the address file still written.
TEST_F(TaskControl, StopDuringATricklingPictureAbandonsItAfterTheGrace) {
    settings.write_dword(SETTING_JOBS, 1);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    ScriptedServer server(
        {ConnectionScript().read_request().send(head).send(std::string(100000, 'x'), Delivery{1, 200000})});
    add_slow_item(server);
    task_start(ui, task);
    server.await_requests(1);
    task_stop(ui, task); // answered Yes
    ASSERT_TRUE(task.wait_idle(30000)) << "the stop must end the stalled picture";

    expect_tree(downloads.path(), {{"item/", ""}, {u8"item/宝贝地址.txt", "https://item.example/1"}});
    EXPECT_EQ(server.requests().size(), 1u) << "no retry and no further picture after the stop";
    EXPECT_TRUE(contains(log_lines(),
                         "下载失败@主图：" + server.url("/1.gif") +
                             "，返回的错误信息：\r\n任务已停止：这张图片在停止后 10 秒内没有下载完，已放弃"));
    EXPECT_EQ(log_lines().back(), "任务已中止！");
    EXPECT_EQ(task.state(), TASK_IDLE);
}

TEST_F(TaskControl, ASecondStartWhileATaskRunsStartsNothing) {
    ScriptedServer server = slow_first_answer();
    add_slow_item(server);
    EXPECT_TRUE(task_start(ui, task));
    EXPECT_FALSE(task_start(ui, task)) << "one task at a time";
    ASSERT_TRUE(task.wait_idle(30000));
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(message_texts(), std::vector<std::string>{"宝贝图片已下载完成，是否要打开文件夹查看图片？"});
}

TEST_F(TaskControl, StopAnsweredNoChangesNothing) {
    ScriptedServer server = slow_first_answer();
    add_slow_item(server);
    ui.messageAnswers = {UI_ANSWER_NO, UI_ANSWER_NO};
    task_start(ui, task);
    server.await_requests(1);
    task_stop(ui, task);
    ASSERT_TRUE(task.wait_idle(30000));
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成"});
    EXPECT_EQ(message_texts().back(), "宝贝图片已下载完成，是否要打开文件夹查看图片？");
    EXPECT_TRUE(ui.openedFolders.empty()) << "answered No";
}

// While paused no request is made and no file appears, even past the server's keep-alive time-out;
// after 继续 the pooled connection that the server closed meanwhile is replaced without a failure.
TEST_F(TaskControl, PauseHoldsTheWorkerAndResumeGoesOn) {
    NginxFixture &nginx = nginx_fixture();
    nginx.put_file("held.gif", gif());
    ScriptedServer slow = slow_first_answer();
    // nginx closes a connection from /idle/ after one idle second.
    std::string idle = nginx.http_url("/idle/held.gif");
    add_item({"held", {idle, slow.url("/slow.gif"), idle, idle}, {}, {}, {}, ""});

    start_and_wait_running();
    slow.await_requests(1); // the nginx connection is in the pool now
    task_pause_resume(ui, task);
    EXPECT_EQ(ui.text_get(ID_PAUSE), "继续");
    ASSERT_TRUE(wait_until_held());
    size_t files = file_tree(downloads.path()).size();
    size_t mark = nginx.server().log_mark();
    sleep_milliseconds(1500);
    EXPECT_TRUE(nginx.server().log_since(mark).empty()) << "a request was made while paused";
    EXPECT_EQ(file_tree(downloads.path()).size(), files) << "a file appeared while paused";
    EXPECT_EQ(task.state(), TASK_PAUSED);

    task_pause_resume(ui, task);
    EXPECT_EQ(ui.text_get(ID_PAUSE), "暂停");
    ASSERT_TRUE(task.wait_idle(30000));
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成"});
    EXPECT_EQ(file_tree(downloads.path()).size(), 5u);
    std::vector<std::string> lines = log_lines();
    EXPECT_TRUE(contains(lines, "任务已暂停！"));
    EXPECT_TRUE(contains(lines, "任务已继续执行！"));
    for (const std::string &line : lines)
        EXPECT_EQ(line.find("下载失败"), std::string::npos) << line;
}

TEST_F(TaskControl, PauseThenStopEndsTheTaskAndRestoresThePauseCaption) {
    ScriptedServer server = slow_first_answer();
    add_slow_item(server);
    // One picture at a time: with more, pictures handed out before the pause may reach the server
    // only after the count below is read.
    settings.write_dword(SETTING_JOBS, 1);
    start_and_wait_running();
    task_pause_resume(ui, task);
    ASSERT_TRUE(wait_until_held());
    size_t begun = server.requests().size(); // 0 or 1, as the pause met the first picture
    task_stop(ui, task);
    EXPECT_EQ(ui.text_get(ID_PAUSE), "暂停");
    ASSERT_TRUE(task.wait_idle(30000));
    EXPECT_EQ(server.requests().size(), begun) << "no picture is begun after the stop";
    EXPECT_EQ(message_texts().back(), "任务已中止，是否要打开文件夹查看已下载的图片？");
    EXPECT_EQ(statuses(), std::vector<std::string>{"下载中"});
    EXPECT_EQ(task.state(), TASK_IDLE);
}

// Closing a running or a paused task, answered Yes: the worker ends the task with a plain stop notice
// (no question) and then the program with code 0; the download folder is stored first.
TEST_F(TaskControl, ClosingARunningOrPausedTaskEndsItAndThenTheProgram) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        ScriptedServer server = slow_first_answer();
        ui.clear_list();
        ui.messages.clear();
        ui.quitCodes.clear();
        add_slow_item(server);
        start_and_wait_running();
        if (paused) {
            task_pause_resume(ui, task);
            ASSERT_TRUE(wait_until_held());
        } else {
            server.await_requests(1);
        }
        main_window_close(ui, task);
        if (!paused) {
            // The worker is inside the stalled picture: the close itself must not end the program. (A
            // paused worker has nothing under way and may end the task before this line is reached.)
            std::lock_guard lock(ui.mutex);
            EXPECT_TRUE(ui.quitCodes.empty()) << "the program ends only after the task";
        }
        ASSERT_TRUE(task.wait_idle(30000));

        EXPECT_EQ(ui.quitCodes, std::vector<int>{0});
        EXPECT_EQ(events.end().reason, TASK_END_CLOSED);
        EXPECT_TRUE(events.end().exitAfterwards);
        // The user said yes to closing: the window goes without another box to press.
        EXPECT_EQ(message_texts(), std::vector<std::string>{"当前正在下载宝贝图片，确认要关闭吗？"});
        EXPECT_EQ(log_lines().back(), "任务已中止！");
        EXPECT_EQ(ui.text_get(ID_PAUSE), "暂停");
        char folder[512];
        int size = sizeof folder;
        ASSERT_EQ(settings_read_text(SETTING_DOWNLOAD_FOLDER, folder, &size), 1);
        EXPECT_EQ(std::string(folder), downloads.path());
    }
}

TEST_F(TaskControl, ClosingWhileAStopIsUnderWayEndsTheProgramAtOnce) {
    ScriptedServer server = slow_first_answer();
    add_slow_item(server);
    task_start(ui, task);
    server.await_requests(1);
    task_stop(ui, task);
    main_window_close(ui, task);
    {
        std::lock_guard lock(ui.mutex);
        EXPECT_EQ(ui.quitCodes, std::vector<int>{0}) << "without waiting for the worker";
    }
    EXPECT_EQ(message_texts(), std::vector<std::string>{"确认中止图片下载任务吗？"}) << "no question";
    ASSERT_TRUE(task.wait_idle(30000));
}

TEST_F(TaskControl, ClosingAnsweredNoKeepsTheTask) {
    ScriptedServer server = slow_first_answer();
    add_slow_item(server);
    ui.messageAnswers = {UI_ANSWER_NO};
    task_start(ui, task);
    server.await_requests(1);
    main_window_close(ui, task);
    ASSERT_TRUE(task.wait_idle(30000));
    EXPECT_TRUE(ui.quitCodes.empty());
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成"});
    EXPECT_TRUE(ui.closeCommandEnabled);
}

TEST_F(TaskControl, ClosingWhenIdleStoresTheFolderAndEnds) {
    ui.text_set(ID_DOWNLOAD_FOLDER, "");
    main_window_close(ui, task);
    EXPECT_EQ(ui.quitCodes, std::vector<int>{0});
    EXPECT_TRUE(ui.messages.empty());
    char folder[16] = "unchanged";
    int size = sizeof folder;
    ASSERT_EQ(settings_read_text(SETTING_DOWNLOAD_FOLDER, folder, &size), 1);
    EXPECT_STREQ(folder, "") << "stored even when empty";
}

// 开始下载 with choices that cannot work: a message, the focus where the fault is, and no task.
TEST_F(TaskControl, StartRefusesChoicesThatCannotWork) {
    struct Case {
        const char *name;
        int uncheck[4];
        const char *folder; // null: the test's download folder
        const char *width, *height;
        std::string message;
        int focus;
    };
    const std::string missing = downloads.file("missing");
    const Case cases[] = {
        {"address file only",
         {ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC, ID_CHECK_VIDEO},
         nullptr,
         "200",
         "200",
         "请至少选择一项下载内容",
         ID_CHECK_MAIN},
        {"no folder", {}, "", "200", "200", "请选择[图片下载到]的文件夹", ID_CHOOSE_FOLDER},
        {"missing folder",
         {},
         missing.c_str(),
         "200",
         "200",
         "[图片下载到]的文件夹路径不存在：\n\n" + missing + "\n\n请重新选择。",
         ID_CHOOSE_FOLDER},
        {"width not digits", {}, nullptr, "2x", "200", "过滤最小图片的宽必须为整数", ID_MIN_WIDTH},
        {"height negative", {}, nullptr, "200", "-1", "过滤最小图片的高必须为整数", ID_MIN_HEIGHT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ui.messages.clear();
        ui.check_set(ID_CHECK_FILTER, 1);
        for (int id : c.uncheck)
            if (id != 0) ui.check_set(id, 0);
        if (c.folder != nullptr) ui.text_set(ID_DOWNLOAD_FOLDER, c.folder);
        ui.text_set(ID_MIN_WIDTH, c.width);
        ui.text_set(ID_MIN_HEIGHT, c.height);
        ui.control_enable(ID_START, true);
        EXPECT_FALSE(task_start(ui, task));
        EXPECT_TRUE(task.wait_idle(0)) << "no worker";
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].caption, "提示");
        EXPECT_EQ(ui.messages[0].icon, UI_ICON_WARNING);
        EXPECT_EQ(ui.focused, c.focus);
        EXPECT_TRUE(ui.enabled[ID_START]);
        int stored;
        EXPECT_EQ(settings_read_dword(SETTING_DOWNLOAD_MAIN, &stored), 0) << "nothing stored";
    }
}

TEST_F(TaskControl, EmptySizeBoxesMeanNoMinimumAndAreReadOnlyWithTheFilterOn) {
    ui.check_set(ID_CHECK_FILTER, 1);
    ui.text_set(ID_MIN_WIDTH, "");
    ui.text_set(ID_MIN_HEIGHT, "150");
    ui.check_set(ID_CHECK_ADDRESS_FILE, 1);
    ui.check_set(ID_CHECK_COLOUR, 0);
    run_task();
    EXPECT_TRUE(ui.messages.size() == 1 && ui.messages[0].caption == "完成");
    EXPECT_TRUE(task.current()->options().sizeFilter);
    EXPECT_EQ(task.current()->options().minWidth, 0);
    EXPECT_EQ(task.current()->options().minHeight, 150);
    int main = -1, colour = -1, address = -1;
    settings_read_dword(SETTING_DOWNLOAD_MAIN, &main);
    settings_read_dword(SETTING_DOWNLOAD_COLOUR, &colour);
    settings_read_dword(SETTING_SAVE_ADDRESS, &address);
    EXPECT_EQ(main, 1);
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(address, 1);

    ui.messages.clear();
    ui.check_set(ID_CHECK_FILTER, 0);
    ui.text_set(ID_MIN_WIDTH, "not a number");
    run_task();
    EXPECT_EQ(ui.messages.size(), 1u) << "only the completion question";
    EXPECT_FALSE(task.current()->options().sizeFilter);
}

} // namespace
