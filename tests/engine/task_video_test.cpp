// An item's videos: saved after its pictures under their own names, with the pictures' log lines and
// failure handling, streamed to their files with a body limit of their own; their bytes show while
// they come, and a stop during one leaves no file of it.
#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "commands/task_commands.h"
#include "support/nginx_fixture.h"
#include "support/scripted_server.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string gif() {
    return fixture_bytes("images/gif-640x480.gif");
}

// Bytes that differ all through, so a piece written twice or left out shows.
std::string noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

template <class Condition> bool poll_until(Condition condition, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class TaskVideo : public TaskFixture {
  protected:
    std::string url(const std::string &name) { return nginx_fixture().http_url("/files/" + name); }

    std::string status_part1() {
        std::lock_guard lock(ui.mutex);
        return ui.statusParts[1];
    }
};

// One item with pictures and videos of every sort: the pictures first, then the main videos, then the
// description videos, each numbered by its place in its list; a video larger than a picture may be
// comes whole, while the same body as a picture is refused; a missing video is a failure like a
// missing picture, and the task goes on.
TEST_F(TaskVideo, VideosComeAfterThePicturesUnderTheirNames) {
    NginxFixture &nginx = nginx_fixture();
    std::string large = noise(12 * 1024 * 1024 + 3, 25); // above the pictures' 10 MB
    std::string second = noise(70000, 2);
    std::string clip = noise(5000, 3);
    std::string last = noise(4000, 4);
    nginx.put_file("p.gif", gif());
    nginx.put_file("large.mp4", large);
    nginx.put_file("second", second);
    nginx.put_file("clip.MOV", clip);
    nginx.put_file("last.webm", last);
    TestItem item{"item", {url("p.gif"), url("large.mp4")}, {}, {}, {url("p.gif")}, ""};
    item.mainVideos = {url("large.mp4"), url("second")};
    item.descVideos = {url("clip.MOV"), url("missing.mp4"), url("last.webm")};
    add_item(item);
    run_task();

    expect_tree(downloads.path(), {{"item/", ""},
                                   {u8"item/主图-1.gif", gif()},
                                   {u8"item/宝贝描述图-01.gif", gif()},
                                   {u8"item/主图视频-1.mp4", large},
                                   {u8"item/主图视频-2.mp4", second},
                                   {u8"item/宝贝描述视频-01.mov", clip},
                                   {u8"item/宝贝描述视频-03.webm", last}});
    std::vector<std::string> expected = {
        "正在下载第:1/1 个宝贝 主图 1/2",
        "正在下载第:1/1 个宝贝 主图 2/2",
        "下载失败@主图：" + url("large.mp4") +
            "，返回的错误信息：\r\nheader.contentLength: 12582915, >允许的最大值: 10485760",
        "正在下载第:1/1 个宝贝 宝贝描述图 1/1",
        "正在下载第:1/1 个宝贝 主图视频 1/2",
        "正在下载第:1/1 个宝贝 主图视频 2/2",
        "正在下载第:1/1 个宝贝 宝贝描述视频 1/3",
        "正在下载第:1/1 个宝贝 宝贝描述视频 2/3",
        "下载失败@宝贝描述视频：" + url("missing.mp4") + "，返回的错误信息：\r\n404 Not Found - 文件不存在",
        "正在下载第:1/1 个宝贝 宝贝描述视频 3/3",
        "第 1/1 个宝贝 下载完成！",
        "宝贝图片已下载完成，2 张图片下载失败。",
    };
    EXPECT_EQ(log_lines(), expected);
    TaskEnd end = events.end();
    EXPECT_EQ(end.pictures, 6);
    EXPECT_EQ(end.failedPictures, 2);
    EXPECT_EQ(end.bytes, static_cast<long long>(2 * gif().size() + large.size() + second.size() +
                                                clip.size() + last.size()));
}

// Unticked, 视频 fetches nothing of them; ticked alone, it is a choice that starts a task.
TEST_F(TaskVideo, TheCheckBoxChoosesTheVideos) {
    NginxFixture &nginx = nginx_fixture();
    nginx.put_file("p.gif", gif());
    nginx.put_file("v.mp4", "video");
    TestItem item{"item", {url("p.gif")}, {}, {}, {}, ""};
    item.mainVideos = {url("v.mp4")};
    add_item(item);
    ui.check_set(ID_CHECK_VIDEO, 0);
    run_task();
    std::map<std::string, std::string> first = file_tree(downloads.path());
    EXPECT_EQ(first.size(), 2u) << "the folder and its main picture";
    EXPECT_EQ(first[u8"item/主图-1.gif"], gif());

    std::string other = downloads.file("other");
    std::filesystem::create_directory(other);
    ui.text_set(ID_DOWNLOAD_FOLDER, other.c_str());
    list_reset_status(ui);
    for (int id : {ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC})
        ui.check_set(id, 0);
    ui.check_set(ID_CHECK_VIDEO, 1);
    run_task();
    expect_tree(other, {{"item/", ""}, {u8"item/主图视频-1.mp4", "video"}});
}

// A video that takes a while shows its bytes as they come: in the observer's progress and in the
// window's status bar, which reads as before once the video is in.
TEST_F(TaskVideo, ALongVideoShowsItsBytesWhileItComes) {
    std::string body = noise(600000, 7);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    ScriptedServer server({ConnectionScript().read_request().send(head).send(body, Delivery{30000, 80000})});
    TestItem item{"item", {}, {}, {}, {}, ""};
    item.mainVideos = {server.url("/v.mp4")};
    add_item(item);
    ASSERT_TRUE(task_start(ui, task));
    bool shown = poll_until(
        [this] { return status_part1().rfind("正在下载第:1/1 个宝贝 主图视频 1/1：", 0) == 0; }, 10000);
    ASSERT_TRUE(task.wait_idle(60000));

    EXPECT_TRUE(shown) << "the status bar never showed the video's bytes";
    EXPECT_EQ(status_part1(), "") << "the status bar reads as before the video";
    std::vector<unsigned long long> progress = events.progress();
    ASSERT_GE(progress.size(), 2u);
    for (size_t i = 1; i < progress.size(); i++)
        EXPECT_LE(progress[i - 1], progress[i]) << "the count never goes back";
    EXPECT_GT(progress.back(), 0u);
    EXPECT_LT(progress.front(), body.size()) << "progress came while the video was still coming";
    expect_tree(downloads.path(), {{"item/", ""}, {u8"item/主图视频-1.mp4", body}});
}

// A stop during a video gives it the pictures' grace; one that does not finish within it is given up
// and leaves neither its file nor its temporary file, while the address file is still written.
TEST_F(TaskVideo, AStopDuringAVideoLeavesNoFileOfIt) {
    settings.write_dword(SETTING_JOBS, 1);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 20000000\r\n\r\n";
    ScriptedServer server({ConnectionScript()
                               .read_request()
                               .send(head)
                               .send(noise(2000000, 9))
                               .send(std::string(100000, 'x'), Delivery{100, 200000})});
    TestItem item{"item", {}, {}, {}, {}, "https://item.example/1"};
    item.mainVideos = {server.url("/v.mp4")};
    add_item(item);
    ui.check_set(ID_CHECK_ADDRESS_FILE, 1);
    ASSERT_TRUE(task_start(ui, task));
    ASSERT_TRUE(
        poll_until([this] { return !events.progress().empty() && events.progress().back() > 0; }, 10000))
        << "the video never began to come";
    task_stop(ui, task); // answered Yes
    ASSERT_TRUE(task.wait_idle(30000)) << "the stop must end the video";

    expect_tree(downloads.path(), {{"item/", ""}, {u8"item/宝贝地址.txt", "https://item.example/1"}});
    EXPECT_EQ(log_lines().back(), "任务已中止！");
    EXPECT_EQ(events.end().reason, TASK_END_STOPPED);
}

} // namespace
