// Whole download tasks against a real nginx: the folder tree, names and bytes they leave, the log
// lines, the status cells and the questions at the end.
#include "commands/main_window_commands.h"
#include "commands/task_commands.h"
#include "download/download_task.h"
#include "items/item_record.h"
#include "support/nginx_fixture.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// String literals are GBK (the program's texts); u8"..." literals are UTF-8, the names on disk.

const char *const PICTURES[] = {"gif-640x480.gif",           "png-1000x2000.png",
                                "jpeg-baseline-300x260.jpg", "jpeg-progressive-257x513.jpg",
                                "bmp-topdown-40x300.bmp",    "bmp-os2-core-300x20.bmp"};

// Serves the committed pictures, and WebP content under a .jpg name.
void serve_pictures(NginxFixture &nginx) {
    for (const char *name : PICTURES)
        nginx.put_file(name, fixture_bytes(std::string("images/") + name));
    nginx.put_file("webp-as.jpg", fixture_bytes("images/webp-120x90.webp"));
}

std::string picture(const char *name) {
    return fixture_bytes(std::string("images/") + name);
}

class TaskRun : public TaskFixture, public ::testing::WithParamInterface<Scheme> {
  protected:
    std::string url(const std::string &name) { return nginx_fixture().url(GetParam(), "/files/" + name); }
};

TEST_P(TaskRun, SavesEveryChosenPictureUnderItsNameAndReportsEachStep) {
    serve_pictures(nginx_fixture());
    ui.check_set(ID_CHECK_ADDRESS_FILE, 1);
    ui.check_set(ID_CHECK_FILTER, 1);
    ui.text_set(ID_MIN_WIDTH, "301");
    ui.text_set(ID_MIN_HEIGHT, "300");
    add_item(
        {"女装/连衣裙",
         {url("gif-640x480.gif"), url("png-1000x2000.png")},
         {url("jpeg-progressive-257x513.jpg"), url("bmp-topdown-40x300.bmp")},
         {"红色"}, // the second colour has no name
         {url("png-1000x2000.png"), url("webp-as.jpg"), url("jpeg-baseline-300x260.jpg"),
          url("bmp-os2-core-300x20.bmp"), url("bmp-topdown-40x300.bmp"), url("jpeg-progressive-257x513.jpg")},
         "https://item.example/a?id=1&x=2"});
    add_item({"已完成", {url("gif-640x480.gif")}, {}, {}, {}, "https://item.example/done", ITEM_DONE});
    add_item({"T2", {url("jpeg-baseline-300x260.jpg")}, {}, {}, {}, ""});
    add_item({"只有地址", {}, {}, {}, {}, "https://item.example/c"});

    run_task();

    std::map<std::string, std::string> expected = {
        {u8"女装-连衣裙/", ""},
        {u8"女装-连衣裙/主图-1.gif", picture("gif-640x480.gif")},
        {u8"女装-连衣裙/主图-2.png", picture("png-1000x2000.png")},
        {u8"女装-连衣裙/颜色分类图-01-红色.jpg", picture("jpeg-progressive-257x513.jpg")},
        {u8"女装-连衣裙/颜色分类图-02.bmp", picture("bmp-topdown-40x300.bmp")},
        // 301 x 300: the WebP cannot be measured, 300 x 260 and 300 x 20 are below both minima.
        {u8"女装-连衣裙/宝贝描述图-01.png", picture("png-1000x2000.png")},
        {u8"女装-连衣裙/宝贝描述图-02.bmp", picture("bmp-topdown-40x300.bmp")},
        {u8"女装-连衣裙/宝贝描述图-03.jpg", picture("jpeg-progressive-257x513.jpg")},
        {u8"女装-连衣裙/宝贝地址.txt", "https://item.example/a?id=1&x=2"},
        {"T2/", ""},
        {u8"T2/主图-1.jpg", picture("jpeg-baseline-300x260.jpg")},
        {u8"只有地址/", ""},
        {u8"只有地址/宝贝地址.txt", "https://item.example/c"},
    };
    expect_tree(downloads.path(), expected);

    std::vector<std::string> lines = {
        "正在下载第:1/4 个宝贝 主图 1/2",
        "正在下载第:1/4 个宝贝 主图 2/2",
        "正在下载第:1/4 个宝贝 颜色分类图 1/2",
        "正在下载第:1/4 个宝贝 颜色分类图 2/2",
        "正在下载第:1/4 个宝贝 宝贝描述图 1/6",
        "正在下载第:1/4 个宝贝 宝贝描述图 2/6",
        "正在下载第:1/4 个宝贝 宝贝描述图 3/6",
        "正在下载第:1/4 个宝贝 宝贝描述图 4/6",
        "正在下载第:1/4 个宝贝 宝贝描述图 5/6",
        "正在下载第:1/4 个宝贝 宝贝描述图 6/6",
        "正在保存第:1/4 个宝贝 地址保存到文件",
        "第 1/4 个宝贝 下载完成！",
        "正在下载第:3/4 个宝贝 主图 1/1",
        "第 3/4 个宝贝 下载完成！",
        "正在保存第:4/4 个宝贝 地址保存到文件",
        "第 4/4 个宝贝 下载完成！",
        "宝贝图片已下载完成。",
    };
    EXPECT_EQ(log_lines(), lines);
    // Row 1 was done before the task: it is passed over, and its cell shows the list's 完成 all along.
    EXPECT_EQ(statuses(), (std::vector<std::string>{"完成", "完成", "完成", "完成"}))
        << "a done row is passed over";

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "宝贝图片已下载完成，是否要打开文件夹查看图片？");
    EXPECT_EQ(ui.messages[0].caption, "完成");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_INFORMATION);
    EXPECT_EQ(ui.messages[0].buttons, UI_BUTTONS_YES_NO);
    EXPECT_EQ(ui.openedFolders, std::vector<std::string>{downloads.path()});

    // The window is back in its idle state, and the choices are stored.
    EXPECT_EQ(task.state(), TASK_IDLE);
    EXPECT_TRUE(ui.visible[ID_START]);
    EXPECT_FALSE(ui.visible[ID_PAUSE]);
    EXPECT_FALSE(ui.visible[ID_STOP]);
    EXPECT_TRUE(ui.enabled[ID_START]);
    EXPECT_TRUE(ui.enabled[ID_ADD_ITEM]);
    EXPECT_TRUE(ui.closeCommandEnabled);
    EXPECT_EQ(ui.progressMaximum, 11) << "the bar counts the chosen pictures of the items to fetch";
    EXPECT_EQ(ui.progressPosition, 0);
    EXPECT_EQ(ui.texts[ID_CLEANUP], "清空宝贝");
    int stored = -1;
    ASSERT_EQ(settings_read_dword(SETTING_SAVE_ADDRESS, &stored), 1);
    EXPECT_EQ(stored, 1);
    ASSERT_EQ(settings_read_dword(SETTING_SIZE_FILTER, &stored), 1);
    EXPECT_EQ(stored, 1);
    char minimum[8] = "";
    int size = sizeof minimum;
    ASSERT_EQ(settings_read_text(SETTING_MIN_WIDTH, minimum, &size), 1);
    EXPECT_STREQ(minimum, "301");
    TaskEnd end = events.end();
    EXPECT_TRUE(end.reason == TASK_END_FINISHED);
    EXPECT_EQ(end.items, 4);
    EXPECT_EQ(end.itemsDone, 3);
    EXPECT_EQ(end.pictures, 8) << "the three the size filter removed are not counted";
    EXPECT_EQ(end.failedPictures, 0);
}

INSTANTIATE_TEST_SUITE_P(Schemes, TaskRun, ::testing::Values(Scheme::http, Scheme::https),
                         [](const ::testing::TestParamInfo<Scheme> &info) {
                             return scheme_name(info.param);
                         });

class TaskOverHttp : public TaskFixture {
  protected:
    std::string url(const std::string &name) { return nginx_fixture().http_url("/files/" + name); }
};

// A failed picture is logged, the item completes all the same, and the end says how many failed: the
// row reads 完成 with the count, while its value stays 完成 for exports and deletes by status.
// 重新下载失败的宝贝 then fetches the item again; only a run without failures removes pictures an
// earlier run left under names this run did not use.
TEST_F(TaskOverHttp, FailedPicturesAreNamedAtTheEndAndFetchedAgain) {
    serve_pictures(nginx_fixture());
    std::string missing = url("missing.jpg");
    add_item({"item", {missing, url("gif-640x480.gif")}, {}, {}, {}, ""});
    fs::create_directories(downloads.path() + "/item");
    { std::ofstream(downloads.path() + "/item/" + u8"主图-1.png") << "an earlier run's picture"; }
    { std::ofstream(downloads.path() + "/item/" + u8"笔记.txt") << "the user's own file"; }
    run_task();

    std::map<std::string, std::string> tree = {{"item/", ""},
                                               {u8"item/主图-1.png", "an earlier run's picture"},
                                               {u8"item/主图-2.gif", picture("gif-640x480.gif")},
                                               {u8"item/笔记.txt", "the user's own file"}};
    expect_tree(downloads.path(), tree);
    std::vector<std::string> lines = {
        "正在下载第:1/1 个宝贝 主图 1/2",
        "下载失败@主图：" + missing + "，返回的错误信息：\r\n404 Not Found - 文件不存在",
        "正在下载第:1/1 个宝贝 主图 2/2",
        "第 1/1 个宝贝 下载完成！",
        "宝贝图片已下载完成，1 张图片下载失败。",
    };
    EXPECT_EQ(log_lines(), lines);
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成（1 张失败）"});
    EXPECT_EQ(item_list_status_at(0), ITEM_DONE);
    EXPECT_EQ(item_list_count_status(ITEM_DONE), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "宝贝图片已下载完成，1 张图片下载失败（在宝贝列表中标出，可点右键菜单中的“重新下载失败的宝贝”"
              "再次下载），是否要打开文件夹查看图片？");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_WARNING);
    EXPECT_EQ(ui.progressMaximum, 2);

    // The next 开始下载 passes over the item; the list's menu entry fetches it again.
    nginx_fixture().put_file("missing.jpg", picture("jpeg-baseline-300x260.jpg"));
    ASSERT_TRUE(main_window_command(ui, task, CMD_LIST_RETRY_FAILED));
    ASSERT_TRUE(task.wait_idle(60000));
    tree.erase(u8"item/主图-1.png");
    tree[u8"item/主图-1.jpg"] = picture("jpeg-baseline-300x260.jpg");
    expect_tree(downloads.path(), tree);
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成"});
    EXPECT_EQ(ui.messages.back().text, "宝贝图片已下载完成，是否要打开文件夹查看图片？");
    EXPECT_EQ(item_list_count_failed(), 0);
}

// A content network's verification page answered with status 200 in place of a picture leaves no
// file and counts as failed; a WebP, which the size reader does not know, is still saved.
TEST_F(TaskOverHttp, AWebPageInPlaceOfAPictureIsRefused) {
    serve_pictures(nginx_fixture());
    nginx_fixture().put_file("verify.jpg", "<!DOCTYPE html>\n<html><body>Please verify</body></html>");
    add_item({"item", {url("verify.jpg"), url("webp-as.jpg")}, {}, {}, {}, ""});
    run_task();

    expect_tree(downloads.path(), (std::map<std::string, std::string>{
                                      {"item/", ""}, {u8"item/主图-2.jpg", picture("webp-120x90.webp")}}));
    std::vector<std::string> lines = log_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "下载失败@主图：" + url("verify.jpg") +
                  "，返回的错误信息：\r\n服务器返回的是网页而不是图片（可能是网站的错误页或验证页），未保存。"
                  "请稍后重新下载失败的宝贝。");
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成（1 张失败）"});
    TaskEnd end = events.end();
    EXPECT_EQ(end.pictures, 1);
    EXPECT_EQ(end.failedPictures, 1);
}

TEST_F(TaskOverHttp, AColourNameThatCannotBeCreatedGivesWayToTheUnnamedForm) {
    serve_pictures(nginx_fixture());
    // A folder already holds the named file's name.
    fs::create_directories(downloads.path() + "/item/" + u8"颜色分类图-01-红色.jpg");
    add_item({"item", {}, {url("jpeg-baseline-300x260.jpg")}, {"红色"}, {}, ""});
    ui.check_set(ID_CHECK_MAIN, 0);
    run_task();

    expect_tree(downloads.path(), (std::map<std::string, std::string>{
                                      {"item/", ""},
                                      {u8"item/颜色分类图-01-红色.jpg/", ""},
                                      {u8"item/颜色分类图-01.jpg", picture("jpeg-baseline-300x260.jpg")}}));
    EXPECT_EQ(statuses(), std::vector<std::string>{"完成"});
    EXPECT_EQ(message_texts(), std::vector<std::string>{"宝贝图片已下载完成，是否要打开文件夹查看图片？"});
}

// An item whose folder and colour picture names had to be changed for the file system says so in one
// line before its pictures, naming each; an item whose names were only cleaned says nothing. The names
// on disk are the ones reported.
TEST_F(TaskOverHttp, NamesChangedForTheFileSystemAreReportedOnceForEachItem) {
    serve_pictures(nginx_fixture());
    std::string title, cut, cutOnDisk;
    for (int i = 0; i < 100; i++) {
        title += "长";
        if (i < 85) cut += "长", cutOnDisk += u8"长"; // 255 bytes in UTF-8
    }
    add_item({title,
              {},
              {url("jpeg-baseline-300x260.jpg"), url("gif-640x480.gif")},
              {"红\xff", "蓝\xff"},
              {},
              ""});
    add_item({"女装/连衣裙", {url("gif-640x480.gif")}, {}, {}, {}, ""});
    run_task();

    expect_tree(downloads.path(),
                (std::map<std::string, std::string>{
                    {cutOnDisk + "/", ""},
                    {cutOnDisk + u8"/颜色分类图-01-红-.jpg", picture("jpeg-baseline-300x260.jpg")},
                    {cutOnDisk + u8"/颜色分类图-02-蓝-.gif", picture("gif-640x480.gif")},
                    {u8"女装-连衣裙/", ""},
                    {u8"女装-连衣裙/主图-1.gif", picture("gif-640x480.gif")}}));
    std::vector<std::string> lines = {
        "第 1/2 个宝贝 宝贝名称“" + title + "”过长，文件夹名称已截短为：" + cut +
            "；颜色分类“红\xff”中有本系统的文件名不能使用的字符，文件名已改为：颜色分类图-01-红-.jpg"
            "；颜色分类“蓝\xff”中有本系统的文件名不能使用的字符，文件名已改为：颜色分类图-02-蓝-.gif",
        "正在下载第:1/2 个宝贝 颜色分类图 1/2",
        "正在下载第:1/2 个宝贝 颜色分类图 2/2",
        "第 1/2 个宝贝 下载完成！",
        "正在下载第:2/2 个宝贝 主图 1/1",
        "第 2/2 个宝贝 下载完成！",
        "宝贝图片已下载完成。",
    };
    EXPECT_EQ(log_lines(), lines);
}

TEST_F(TaskOverHttp, AFolderThatCannotBeCreatedEndsTheTaskNotTheProgram) {
    serve_pictures(nginx_fixture());
    { std::ofstream(downloads.path() + "/blocked") << "a file where the folder would go"; }
    add_item({"blocked", {url("gif-640x480.gif")}, {}, {}, {}, ""});
    add_item({"next", {url("gif-640x480.gif")}, {}, {}, {}, ""});
    run_task();

    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "创建 [宝贝文件夹] 失败");
    EXPECT_EQ(ui.messages[0].caption, "错误");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_ERROR);
    EXPECT_EQ(ui.messages[1].text, "任务已中止，是否要打开文件夹查看已下载的图片？");
    EXPECT_EQ(ui.messages[1].caption, "提示");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"下载中", ""}));
    EXPECT_TRUE(ui.quitCodes.empty());
    EXPECT_EQ(file_tree(downloads.path()).size(), 1u) << "only the blocking file";
    EXPECT_EQ(task.state(), TASK_IDLE);
}

TEST_F(TaskOverHttp, AListOfDoneItemsFetchesNothingAndCompletes) {
    add_item({"done", {url("never-asked.jpg")}, {}, {}, {}, "", ITEM_DONE});
    size_t mark = nginx_fixture().server().log_mark();
    run_task();
    EXPECT_TRUE(nginx_fixture().server().log_since(mark).empty());
    EXPECT_EQ(log_lines(), std::vector<std::string>{"宝贝图片已下载完成。"});
    EXPECT_EQ(message_texts(), std::vector<std::string>{"宝贝图片已下载完成，是否要打开文件夹查看图片？"});
}

} // namespace
