// A disk that fills up during a picture: the task ends with the write failure, no partial picture is
// left under any name, the item stays unfinished and the program goes on.
#include "commands/task_commands.h"
#include "support/nginx_fixture.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

// A download folder that holds at most 128 KiB: a small tmpfs when this process may mount one,
// otherwise a limit on the size of any file this process writes.
class FullDisk : public TaskFixture {
  protected:
    void SetUp() override {
        // nginx and the files it serves come before any limit, which nginx must not inherit.
        NginxFixture &nginx = nginx_fixture();
        nginx.put_file("big.jpg", std::string(1024 * 1024, 'x'));
        nginx.put_file("after.gif", fixture_bytes("images/gif-640x480.gif"));
        TaskFixture::SetUp();
        folder = downloads.file("small-disk");
        std::filesystem::create_directory(folder);
        mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=128k") == 0;
        if (!mounted) {
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limit = saved;
            limit.rlim_cur = 128 * 1024;
            signal(SIGXFSZ, SIG_IGN);
            limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        ui.text_set(ID_DOWNLOAD_FOLDER, folder.c_str());
    }
    void TearDown() override {
        TaskFixture::TearDown();
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
        if (limited) setrlimit(RLIMIT_FSIZE, &saved);
    }

    std::string folder;
    bool mounted = false;
    bool limited = false;
    rlimit saved{};
};

TEST_F(FullDisk, WriteFailureEndsTheTaskAndLeavesNoPartialPicture) {
    ASSERT_TRUE(mounted || limited) << "neither a small tmpfs nor a file size limit could be set up";
    NginxFixture &nginx = nginx_fixture();
    ui.check_set(ID_CHECK_ADDRESS_FILE, 1);
    add_item({"item",
              {nginx.http_url("/files/big.jpg"), nginx.http_url("/files/after.gif")},
              {},
              {},
              {},
              "https://item.example/full"});
    add_item({"second", {nginx.http_url("/files/after.gif")}, {}, {}, {}, ""});
    run_task();

    std::vector<std::string> messages = {
        "任务中断：无法向文件写入数据，可能是硬盘空间不足，请联系我们的客服。",
        "任务已中止，是否要打开文件夹查看已下载的图片？",
    };
    EXPECT_EQ(message_texts(), messages);
    EXPECT_EQ(events.end().reason, TASK_END_FAILED);
    EXPECT_EQ(ui.messages[0].caption, "错误");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_ERROR);
    // The address file is still written, whole; nothing else is left.
    expect_tree(folder, {{"item/", ""}, {u8"item/宝贝地址.txt", "https://item.example/full"}});
    EXPECT_EQ(statuses(), (std::vector<std::string>{"下载中", ""}));
    EXPECT_TRUE(ui.quitCodes.empty());
    EXPECT_TRUE(ui.enabled[ID_START]) << "a new task can be started";
}

} // namespace

namespace {

TEST_F(FullDisk, AnAddressFileThatCannotBeWrittenWholeIsNotLeftCut) {
    if (!mounted) GTEST_SKIP() << "needs a small tmpfs";
    ui.check_set(ID_CHECK_ADDRESS_FILE, 1);
    add_item({"item", {}, {}, {}, {}, "https://item.example/" + std::string(900, 'a')});
    std::filesystem::create_directory(folder + "/item");
    {
        // Fill the disk to its last block.
        std::ofstream filler(folder + "/filler", std::ios::binary);
        std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            ;
    }
    run_task();
    EXPECT_FALSE(std::filesystem::exists(folder + "/item/" + u8"宝贝地址.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "/item"),
                            std::filesystem::directory_iterator()),
              0)
        << "no temporary file left";
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成"}) << "passed over silently";
    EXPECT_EQ(message_texts(), std::vector<std::string>{"宝贝图片已下载完成，是否要打开文件夹查看图片？"});
}

} // namespace
