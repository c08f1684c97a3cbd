// tamberlow-cli run end to end, as a user runs it: files of blocks in, folders of pictures and an exit
// code out, against a real nginx on loopback. The maker's site is unreachable here (--site points at a
// closed port), which a batch run must survive.
#include "app/sqlite_file.h"
#include "support/child_process.h"
#include "support/fixture_paths.h"
#include "support/nginx_fixture.h"
#include "support/scripted_server.h"
#include "support/task_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Texts in this file are written as u8"..." (UTF-8): what the user's files and terminal hold.

const char NO_SITE[] = "--site=http://127.0.0.1:1";

std::string picture(const char *name) {
    return fixture_bytes(std::string("images/") + name);
}

class BatchRun : public ::testing::Test {
  protected:
    void SetUp() override {
        NginxFixture &nginx = nginx_fixture();
        for (const char *name : {"gif-640x480.gif", "png-1000x2000.png", "jpeg-baseline-300x260.jpg"})
            nginx.put_file(name, picture(name));
        to = scratch.file("out");
        fs::create_directory(to);
    }
    std::string url(const std::string &name) { return nginx_fixture().http_url("/files/" + name); }
    // A block: the title, then main, colour, description addresses, colour names, page address.
    std::string block(const std::string &title, const std::string &main, const std::string &desc = "") {
        return title + "\n" + main + ",," + desc + ",,https%3A%2F%2Fitem.example%2F1\n";
    }
    std::string write_file(const std::string &name, const std::string &bytes) {
        std::string path = scratch.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    int run(std::vector<std::string> args, const std::string &input = "") {
        args.insert(args.begin(), NO_SITE);
        ChildProcess child(cli_program(), args, input);
        int code = child.wait();
        output = child.output();
        return code;
    }

    ScratchDir scratch;
    std::string to;
    std::string output;
};

TEST_F(BatchRun, BlocksFromSeveralFilesAndStandardInputEachGetAFolder) {
    std::string first =
        write_file(u8"第一批.txt", block(u8"第一", url("gif-640x480.gif"), url("png-1000x2000.png")) +
                                       "\n\n" + block(u8"第二", url("jpeg-baseline-300x260.jpg")));
    std::string broken = write_file("b.txt", u8"只有一行\n\n" + block(u8"第三", url("gif-640x480.gif")));
    int code =
        run({"--to", to, "--no-desc-check", first, broken, "-"}, block(u8"第四", url("gif-640x480.gif")));

    EXPECT_EQ(code, 0) << output;
    expect_tree(to, {{u8"第一/", ""},
                     {u8"第一/主图-1.gif", picture("gif-640x480.gif")},
                     {u8"第一/宝贝描述图-01.png", picture("png-1000x2000.png")},
                     {u8"第二/", ""},
                     {u8"第二/主图-1.jpg", picture("jpeg-baseline-300x260.jpg")},
                     {u8"第三/", ""},
                     {u8"第三/主图-1.gif", picture("gif-640x480.gif")},
                     {u8"第四/", ""},
                     {u8"第四/主图-1.gif", picture("gif-640x480.gif")}});
    EXPECT_NE(output.find(broken + u8"：第 1 行的数据被拒绝：输入的数据格式有误，请重新输入"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(u8"警告：设置列表读取失败"), std::string::npos);
    EXPECT_NE(output.find(u8"汇总：4 个宝贝，完成 4 个"), std::string::npos) << output;
    EXPECT_NE(output.find(u8"图片下载到：" + to), std::string::npos);
    // Not a terminal: plain lines, no progress line and its control characters.
    EXPECT_EQ(output.find('\r'), std::string::npos);
    EXPECT_EQ(output.find('\033'), std::string::npos);
    EXPECT_NE(output.find(u8" 第 4/4 个宝贝 下载完成！\n"), std::string::npos);
}

// The window's line for a name the file system made the program change, in the terminal too.
TEST_F(BatchRun, ANameCutForTheFileSystemIsLogged) {
    std::string title, cut;
    for (int i = 0; i < 100; i++) {
        title += u8"长";
        if (i < 85) cut += u8"长"; // 255 bytes
    }
    int code =
        run({"--to", to, "--no-desc-check", write_file("long.txt", block(title, url("gif-640x480.gif")))});
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(fs::exists(to + "/" + cut + u8"/主图-1.gif")) << output;
    EXPECT_NE(
        output.find(u8" 第 1/1 个宝贝 宝贝名称“" + title + u8"”过长，文件夹名称已截短为：" + cut + "\n"),
        std::string::npos)
        << output;
}

TEST_F(BatchRun, AFileThatIsNotUtf8IsReadAsGbk) {
    std::string gbk = "\xBA\xEC\xC9\xAB\n" + url("gif-640x480.gif") + ",,,,\n"; // 红色 in GBK
    int code = run({"--to", to, "--no-desc-check", write_file("gbk.txt", gbk)});
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(fs::exists(to + u8"/红色/主图-1.gif")) << output;
}

TEST_F(BatchRun, ExitCodesSayHowTheRunEnded) {
    fs::create_directory(to + "/full");
    std::ofstream(to + "/blocked") << "a file where the item folder would go";
    struct Case {
        const char *name;
        std::vector<std::string> args; // FILE stands for the block file
        std::string blocks;
        int code;
        std::string said;
    } cases[] = {
        {"every picture saved",
         {"--no-desc-check", "FILE"},
         block("ok", url("gif-640x480.gif")),
         0,
         u8"完成 1 个，有图片下载失败 0 个"},
        {"a picture failed",
         {"--no-desc-check", "FILE"},
         block("404", url("missing.gif") + ";" + url("gif-640x480.gif")),
         1,
         u8"完成 0 个，有图片下载失败 1 个；下载图片 1 张"},
        {"description check",
         {"FILE"},
         block("nodesc", url("gif-640x480.gif")),
         2,
         u8"宝贝描述细节图数量为 0"},
        {"strict",
         {"--strict", "--no-desc-check", "FILE"},
         block("ok", url("gif-640x480.gif")) + "\nbroken\n",
         2,
         u8"--strict"},
        {"nothing chosen",
         {"--no-main", "--no-colour", "--no-desc", "--no-video", "--no-desc-check", "FILE"},
         block("ok", url("gif-640x480.gif")),
         2,
         u8"请至少选择一项下载内容"},
        {"bad size",
         {"--min-size", "2ax3", "--no-desc-check", "FILE"},
         block("ok", url("gif-640x480.gif")),
         2,
         u8"过滤最小图片的宽必须为整数"},
        {"size out of range",
         {"--min-size", "99999999999999999999x1", "--no-desc-check", "FILE"},
         block("ok", url("gif-640x480.gif")),
         2,
         u8"--min-size 的宽和高需要 0 到 9999999 之间的整数"},
        {"no --to", {"--to=", "FILE"}, block("ok", url("gif-640x480.gif")), 2, u8"请用 --to 指定"},
        {"unknown option",
         {"--fast", "FILE"},
         block("ok", url("gif-640x480.gif")),
         2,
         u8"未知的选项：--fast"},
        {"folder cannot be made",
         {"--no-desc-check", "FILE"},
         block("blocked", url("gif-640x480.gif")),
         4,
         u8"创建 [宝贝文件夹] 失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = write_file("blocks.txt", c.blocks);
        std::vector<std::string> args = {"--to", to};
        for (const std::string &arg : c.args)
            args.push_back(arg == "FILE" ? file : arg);
        EXPECT_EQ(run(args), c.code) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
    }
    EXPECT_FALSE(fs::exists(to + "/ok/主图-2.gif"));
}

TEST_F(BatchRun, AMissingDownloadFolderIsRefusedWithTheStartMessage) {
    std::string file = write_file("blocks.txt", block("ok", url("gif-640x480.gif")));
    EXPECT_EQ(run({"--to", to + "/missing", "--no-desc-check", file}), 2);
    EXPECT_NE(output.find(u8"[图片下载到]的文件夹路径不存在：\n\n" + to + "/missing"), std::string::npos)
        << output;
}

TEST_F(BatchRun, ABlockBuiltToMakeThePatternBacktrackIsRefusedAsMalformed) {
    // Every line's start begins a match that runs over the rest before it fails at the end: the two
    // commas are one too few (bench/data_block_bench measures the time this takes).
    std::string lines;
    for (int i = 0; i < 60000; i++)
        lines += "x\n";
    std::string file = write_file("slow.txt", lines + ",,");
    EXPECT_EQ(run({"--to", to, file}), 2);
    EXPECT_NE(output.find(u8"输入的数据格式有误，请重新输入"), std::string::npos) << output.substr(0, 400);
}

// Ctrl+C lets the picture under way finish, still writes 宝贝地址.txt, prints the summary and ends
// with 3; nothing is left under a final name but complete pictures.
TEST_F(BatchRun, InterruptStopsAfterThePictureUnderWay) {
    std::string gif = picture("gif-640x480.gif");
    std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(gif.size()) + "\r\n\r\n" + gif;
    ConnectionScript script;
    script.read_request().stall(800).send(answer);
    for (int i = 0; i < 4; i++)
        script.read_request().send(answer);
    ScriptedServer server({script});
    std::string main = server.url("/1.gif") + ";" + server.url("/2.gif") + ";" + server.url("/3.gif");
    std::string file = write_file("blocks.txt", block("stop", main));

    // One picture at a time: the picture under way is the only one the stop lets finish.
    ChildProcess child(cli_program(),
                       {NO_SITE, "--to", to, "--address", "--no-desc-check", "--jobs", "1", file});
    server.await_requests(1);
    child.interrupt();
    EXPECT_EQ(child.wait(), 3) << child.output();
    std::string said = child.output();
    EXPECT_NE(said.find(u8"任务已中止！"), std::string::npos) << said;
    EXPECT_NE(said.find(u8"汇总：1 个宝贝，完成 0 个，有图片下载失败 0 个；下载图片 1 张"), std::string::npos)
        << said;
    expect_tree(
        to, {{"stop/", ""}, {u8"stop/主图-1.gif", gif}, {u8"stop/宝贝地址.txt", "https://item.example/1"}});
    EXPECT_EQ(server.requests().size(), 1u);
}

// The settings list is read as the window reads it: status "1" is told and the run goes on, status "2"
// ends the run before anything is downloaded.
TEST_F(BatchRun, TheSettingsListIsToldAndItsStatusTwoEndsTheRun) {
    struct Case {
        const char *status;
        int code;
        std::string said;
        bool downloads;
    } cases[] = {
        {"1", 0, u8"宝贝图片下载助手有新版本了", true},
        {"2", 0, u8"本版本已停止使用", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        std::string list = std::string(c.status) + "^a";
        ScriptedServer site({ConnectionScript().read_request().send(
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(list.size()) + "\r\n\r\n" + list)});
        std::string file =
            write_file("blocks.txt", block(std::string("s") + c.status, url("gif-640x480.gif")));
        ChildProcess child(cli_program(), {"--site", site.url(""), "--to", to, "--no-desc-check", file});
        EXPECT_EQ(child.wait(), c.code) << child.output();
        EXPECT_NE(child.output().find(c.said), std::string::npos) << child.output();
        EXPECT_EQ(child.output().find(u8"警告"), std::string::npos);
        EXPECT_EQ(fs::exists(to + "/s" + c.status), c.downloads);
    }
}

TEST_F(BatchRun, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(output.find(u8"用法: tamberlow-cli [选项] 文件..."), std::string::npos);
    EXPECT_NE(output.find("--min-size WxH"), std::string::npos);
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(output, "tamberlow-cli 8.0\n");
}

} // namespace

namespace {

std::string read_whole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(BatchRun, TheArchiveSkipsItemsWhosePicturesWereAllSavedAndFetchesTheRest) {
    // title, main pictures, page address (a block without one is known by its title and pictures)
    auto item = [&](const std::string &title, const std::string &main, const std::string &page) {
        return title + "\n" + main + ",,,," + page + "\n";
    };
    std::string blocks =
        item(u8"甲", url("gif-640x480.gif"), "https%3A%2F%2Fitem.example%2Fa") + "\n" +
        item(u8"乙", url("jpeg-baseline-300x260.jpg"), "") + "\n" +
        item(u8"丙", url("missing.gif") + ";" + url("gif-640x480.gif"), "https%3A%2F%2Fitem.example%2Fc");
    std::string file = write_file("blocks.txt", blocks);
    std::string archive = scratch.file(u8"记录.sqlite3");

    EXPECT_EQ(run({"--to", to, "--no-desc-check", "--archive", archive, file}), 1) << output;
    EXPECT_NE(output.find(u8"跳过的宝贝：0 个"), std::string::npos) << output;

    fs::remove_all(to);
    fs::create_directory(to);
    EXPECT_EQ(run({"--to", to, "--no-desc-check", "--archive", archive, file}), 1) << output;
    EXPECT_NE(output.find(u8"下载记录中已有，跳过：甲\n"), std::string::npos) << output;
    EXPECT_NE(output.find(u8"下载记录中已有，跳过：乙\n"), std::string::npos) << output;
    EXPECT_EQ(output.find(u8"跳过：丙"), std::string::npos) << output;
    EXPECT_NE(output.find(u8"汇总：1 个宝贝"), std::string::npos) << output;
    EXPECT_NE(output.find(u8"跳过的宝贝：2 个"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(to + u8"/甲"));
    EXPECT_FALSE(fs::exists(to + u8"/乙"));
    EXPECT_TRUE(fs::exists(to + u8"/丙/主图-2.gif"));

    // A run whose every item is in the archive fetches nothing and ends well.
    fs::remove_all(to);
    fs::create_directory(to);
    std::string saved =
        write_file("saved.txt", item(u8"甲", url("gif-640x480.gif"), "https%3A%2F%2Fitem.example%2Fa"));
    EXPECT_EQ(run({"--to", to, "--no-desc-check", "--archive", archive, saved}), 0) << output;
    EXPECT_NE(output.find(u8"全部 1 个宝贝都在下载记录中"), std::string::npos) << output;
    EXPECT_TRUE(fs::is_empty(to));
    // Without the option nothing is skipped.
    EXPECT_EQ(run({"--to", to, "--no-desc-check", saved}), 0) << output;
    EXPECT_TRUE(fs::exists(to + u8"/甲/主图-1.gif"));
}

// A file that is not an archive is refused before anything is written to it: its bytes stay as they
// were, and no -wal or -shm file appears beside it.
TEST_F(BatchRun, AnArchiveThatIsNotOneIsRefusedAndLeftAsItIs) {
    std::string file = write_file("blocks.txt", block("ok", url("gif-640x480.gif")));
    std::string notes = write_file("notes.txt", std::string(3000, 'n'));
    std::string other = scratch.file("other.sqlite3");
    {
        SqliteFile db; // another program's database, at the archive's version
        ASSERT_EQ(sqlite_file_open(other.c_str(), true, &db), SQLITE_OK);
        ASSERT_EQ(sqlite_file_exec(db.get(), "CREATE TABLE notes(body TEXT); PRAGMA user_version=1;"),
                  SQLITE_OK);
    }
    for (const std::string &archive : {notes, other}) {
        SCOPED_TRACE(archive);
        std::string before = read_whole(archive);
        EXPECT_EQ(run({"--to", to, "--no-desc-check", "--archive", archive, file}), 2) << output;
        EXPECT_NE(output.find(u8"下载记录文件 " + archive + u8" 不是下载记录或已损坏"), std::string::npos)
            << output;
        EXPECT_EQ(output.find("not an error"), std::string::npos) << output; // a reason that says why
        EXPECT_TRUE(read_whole(archive) == before) << "the file was changed";
        EXPECT_FALSE(fs::exists(archive + "-wal"));
        EXPECT_FALSE(fs::exists(archive + "-shm"));
        EXPECT_TRUE(fs::is_empty(to));
    }
}

} // namespace
