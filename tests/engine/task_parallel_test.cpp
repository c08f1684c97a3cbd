// Several pictures at once: the fetch threads work ahead of the worker, across items, yet the task
// leaves the folders, names, numbering, log lines and statuses of one picture after another; pause
// and stop let the pictures under way finish and keep only what can be committed in order.
#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "commands/task_commands.h"
#include "download/download_task.h"
#include "support/nginx_fixture.h"
#include "support/scripted_server.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

std::string picture(const char *name) {
    return fixture_bytes(std::string("images/") + name);
}

std::string response(const std::string &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class TaskParallel : public TaskFixture {
  protected:
    std::string url(const std::string &name) { return nginx_fixture().http_url("/files/" + name); }

    // Runs the task with jobs pictures at once into a fresh folder and returns what it left there.
    std::map<std::string, std::string> run_with(int jobs, const std::string &folder) {
        std::filesystem::create_directory(folder);
        ui.text_set(ID_DOWNLOAD_FOLDER, folder.c_str());
        settings.write_dword(SETTING_JOBS, jobs);
        run_task();
        return file_tree(folder);
    }

    // The log lines from index `from` on, with the folder's path taken out.
    std::vector<std::string> lines_from(size_t from, const std::string &folder) {
        std::vector<std::string> lines = log_lines();
        std::vector<std::string> tail(lines.begin() + static_cast<long>(from), lines.end());
        for (std::string &line : tail) {
            for (size_t at; (at = line.find(folder)) != std::string::npos;)
                line.replace(at, folder.size(), "<folder>");
        }
        return tail;
    }
};

TEST_F(TaskParallel, EightAtOnceLeaveWhatOneAtATimeLeaves) {
    NginxFixture &nginx = nginx_fixture();
    for (const char *name :
         {"gif-640x480.gif", "png-1000x2000.png", "jpeg-baseline-300x260.jpg", "jpeg-progressive-257x513.jpg",
          "bmp-topdown-40x300.bmp", "bmp-os2-core-300x20.bmp"})
        nginx.put_file(name, picture(name));
    // A large picture early in the order finishes after the small ones behind it.
    nginx.put_file("large.jpg", std::string(3 * 1024 * 1024, 'j'));
    ui.check_set(ID_CHECK_ADDRESS_FILE, 1);
    ui.check_set(ID_CHECK_FILTER, 1);
    ui.text_set(ID_MIN_WIDTH, "301");
    ui.text_set(ID_MIN_HEIGHT, "300");
    add_item({"first",
              {url("large.jpg"), url("missing-1.jpg"), url("gif-640x480.gif")},
              {url("jpeg-progressive-257x513.jpg"), url("bmp-topdown-40x300.bmp"), url("gif-640x480.gif")},
              {"红色", "a/b:c"}, // the third colour has no name
              {url("bmp-os2-core-300x20.bmp"), url("png-1000x2000.png"), url("missing-2.png"),
               url("jpeg-baseline-300x260.jpg"), url("jpeg-progressive-257x513.jpg")},
              "https://item.example/1"});
    add_item({"second", {}, {}, {}, {url("bmp-topdown-40x300.bmp"), url("png-1000x2000.png")}, ""});
    add_item({"only an address", {}, {}, {}, {}, "https://item.example/3"});
    add_item({"third", {url("missing-3.gif"), url("large.jpg")}, {}, {}, {url("gif-640x480.gif")}, ""});

    std::string one = downloads.file("one");
    std::map<std::string, std::string> sequential = run_with(1, one);
    std::vector<std::string> sequentialLines = lines_from(0, one);
    std::vector<std::string> sequentialStatuses = statuses();
    TaskEnd sequentialEnd = events.end();

    list_reset_status(ui);
    size_t mark = log_lines().size();
    std::string eight = downloads.file("eight");
    std::map<std::string, std::string> parallel = run_with(8, eight);

    EXPECT_EQ(sequential.size(), 17u) << "4 folders and 13 files, 3 failures and 2 filtered away";
    expect_tree(eight, sequential);
    EXPECT_EQ(lines_from(mark, eight), sequentialLines);
    EXPECT_EQ(statuses(), sequentialStatuses);
    TaskEnd end = events.end();
    EXPECT_EQ(end.pictures, sequentialEnd.pictures);
    EXPECT_EQ(end.bytes, sequentialEnd.bytes);
    EXPECT_EQ(end.failedPictures, 3);
    EXPECT_EQ(end.itemsDone, 4);
}

// A server that answers every request after a while, so that a stop or a pause meets eight under way.
ScriptedServer slow_server(const std::string &body) {
    ConnectionScript script;
    for (int i = 0; i < 4; i++)
        script.read_request().stall(500).send(response(body));
    return ScriptedServer({script});
}

// Addresses /1.gif to /count.gif on the server.
std::vector<std::string> numbered(const ScriptedServer &server, int count) {
    std::vector<std::string> urls;
    for (int i = 1; i <= count; i++)
        urls.push_back(server.url("/" + std::to_string(i) + ".gif"));
    return urls;
}

TEST_F(TaskParallel, StopKeepsThePicturesUnderWayInOrderAndRemovesTheRest) {
    std::string gif = picture("gif-640x480.gif");
    ScriptedServer server = slow_server(gif);
    add_item({"item", numbered(server, 10), {}, {}, {}, "https://item.example/1"});
    add_item({"later", {server.url("/later.gif")}, {}, {}, {}, ""});
    ui.check_set(ID_CHECK_ADDRESS_FILE, 1);
    settings.write_dword(SETTING_JOBS, 8);
    task_start(ui, task);
    server.await_requests(8);
    task_stop(ui, task); // answered Yes
    ASSERT_TRUE(task.wait_idle(30000));

    EXPECT_EQ(server.requests().size(), 8u) << "no request after the stop";
    std::map<std::string, std::string> expected = {{"item/", ""},
                                                   {u8"item/宝贝地址.txt", "https://item.example/1"}};
    for (int i = 1; i <= 8; i++)
        expected[u8"item/主图-" + std::to_string(i) + ".gif"] = gif;
    expect_tree(downloads.path(), expected); // no temporary file, no folder for the later item
    EXPECT_EQ(log_lines().back(), "任务已中止！");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"下载中", ""}));
    EXPECT_EQ(task.state(), TASK_IDLE);
}

TEST_F(TaskParallel, PauseLetsThePicturesUnderWayFinishAndStartsNoOther) {
    std::string gif = picture("gif-640x480.gif");
    ScriptedServer server = slow_server(gif);
    add_item({"item", numbered(server, 12), {}, {}, {}, ""});
    settings.write_dword(SETTING_JOBS, 8);
    start_and_wait_running();
    server.await_requests(8);
    task_pause_resume(ui, task);
    ASSERT_TRUE(wait_until_held());
    sleep_milliseconds(1200); // the eight under way end meanwhile
    EXPECT_EQ(server.requests().size(), 8u) << "a request was made while paused";
    EXPECT_EQ(task.state(), TASK_PAUSED);

    task_pause_resume(ui, task);
    ASSERT_TRUE(task.wait_idle(30000));
    EXPECT_EQ(server.requests().size(), 12u);
    EXPECT_EQ(file_tree(downloads.path()).size(), 13u);
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成"});
    EXPECT_EQ(events.end().pictures, 12);
}

TEST_F(TaskParallel, HalfFetchedFilesOfAKilledRunAreRemovedWhenTheirItemIsFetchedAgain) {
    std::string gif = picture("gif-640x480.gif");
    nginx_fixture().put_file("again.gif", gif);
    std::filesystem::create_directories(std::filesystem::u8path(downloads.file("item")));
    // What a run killed in the middle leaves: a picture in place and two half-fetched ones.
    std::map<std::string, std::string> before = {{u8"item/主图-1.gif", gif},
                                                 {"item/.tmp-2147483000-4-0dc21010", "half"},
                                                 {"item/.tmp-2147483000-5-6f1a9ec9", "half"}};
    for (const auto &[name, bytes] : before)
        std::ofstream(std::filesystem::u8path(downloads.file(name)), std::ios::binary) << bytes;
    add_item({"item", {url("again.gif"), url("again.gif")}, {}, {}, {}, ""});
    settings.write_dword(SETTING_JOBS, 8);
    run_task();

    expect_tree(downloads.path(), {{"item/", ""}, {u8"item/主图-1.gif", gif}, {u8"item/主图-2.gif", gif}});
    EXPECT_EQ(statuses(), (std::vector<std::string>{"完成"}));
}

} // namespace
