/*
 * Runs the import of block files against real files in a scratch folder and a fake window that
 * records rows, messages, status and log. Each test writes its files, passes their paths to
 * block_files_import with a task state, and compares the returned count of added blocks with what
 * the window recorded. The fixture installs a settings store in memory before each test and
 * removes it afterwards.
 */
#include "app/settings_store.h"
#include "commands/block_file_import.h"
#include "commands/list_watch.h"
#include "download/download_task.h"
#include "platform/fs.h"
#include "support/fake_ui.h"
#include "support/fixture_paths.h"
#include "text/charset.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A block (GBK, as the program's literals are).
std::string block(const std::string &name, const std::string &desc = "http://img/d1.jpg") {
    // A block is two lines, the name and its comma-separated data, with no line end after the
    // second, so callers add the blank lines between blocks. An empty desc leaves nothing between
    // its commas, which the import counts as 0 detail pictures.
    return name + "\r\nhttp://img/" + std::to_string(name.size()) + name.substr(0, 1) +
           ".jpg,http://img/c.jpg," + desc + ",%E7%BA%A2,https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D7";
}

class BlockFileImport : public ::testing::Test {
  protected:
    void SetUp() override { settings_install_store(&store); }
    void TearDown() override { settings_install_store(nullptr); }

    // Writes bytes to a file of the scratch folder and returns its path (GBK, as the name is).
    std::string write(const std::string &name, const std::string &bytes) {
        // Binary mode keeps "\n" and "\r\n" as the test wrote them on every platform.
        std::string path = dir.file(name);
        PlatformFile out(platform_fopen(path.c_str(), "wb"));
        // An ASSERT cannot stand in a function that returns a value, so the null check after this
        // one guards the write.
        EXPECT_NE(out, nullptr);
        if (out != nullptr) fwrite(bytes.data(), 1, bytes.size(), out.get());
        return path;
    }

    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const FakeRow &row : ui.rows)
            out.push_back(row.title);
        return out;
    }

    ScratchDir dir;
    FakeUi ui;
    WindowTask task;
    // Holds references to ui and task, so it has to be declared after them: members are built in
    // this order and destroyed in reverse.
    ListWatch watch{ui, task}; // the window's figures follow the rows added
    MemorySettingsStore store;
};

TEST_F(BlockFileImport, Utf8AndGbkFilesAddTheirBlocksAsGbkTitles) {
    std::string utf8 =
        write("宝贝数据.txt", gbk_to_utf8_or_same(block("羊毛衫") + "\n\n" + block("围巾") + "\n"));
    // Two empty lines separate blocks as well as one does, and the last block needs no line end.
    std::string gbk = write("gbk.txt", block("手套") + "\r\n\r\n\r\n" + block("帽子"));
    EXPECT_EQ(block_files_import(ui, TASK_IDLE, {utf8, gbk}), 4);
    EXPECT_EQ(titles(), (std::vector<std::string>{"羊毛衫", "围巾", "手套", "帽子"}));
    EXPECT_EQ(ui.statusParts[0], "4 个宝贝");
    EXPECT_NE(ui.texts[ID_LOG].find("已从文件导入 4 个宝贝"), std::string::npos);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BlockFileImport, OneMessageNamesEveryRefusedBlockByFileAndLine) {
    std::string a = write("a.txt", block("羊毛衫") + "\n\n" + block("羊毛衫") + "\n\n" + block("无图", ""));
    std::string b = write("b.txt", "\n\n" + block("围巾") + "\n\n不是宝贝数据\n");
    std::string missing = dir.file("missing.txt");
    EXPECT_EQ(block_files_import(ui, TASK_IDLE, {a, b, missing}), 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].owner, UI_MAIN_WINDOW);
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_WARNING);
    EXPECT_EQ(ui.messages[0].text, "已添加 2 个宝贝。下面这些宝贝的数据被拒绝：\n\n" + a +
                                       "：\n  第 4 行：宝贝名称已存在\n"
                                       "  第 7 行：宝贝描述细节图数量为 0\n\n" +
                                       b +
                                       "：\n  第 6 行：输入的数据格式有误，请重新输入\n\n"
                                       "无法读取这些文件，请检查文件是否存在、是否有权限读取：\n" +
                                       missing + "\n");
    // The log names each refusal as the terminal program does.
    const std::string &log = ui.texts[ID_LOG];
    EXPECT_NE(log.find(a + "：第 4 行的数据被拒绝：宝贝名称已存在"), std::string::npos);
    EXPECT_NE(log.find(b + "：第 6 行的数据被拒绝：输入的数据格式有误，请重新输入"), std::string::npos);
}

TEST_F(BlockFileImport, ALongListOfRefusalsIsCutInTheMessageButNotInTheLog) {
    std::string text;
    for (int at = 0; at < 40; at++)
        text += block("羊毛衫") + "\n\n";
    std::string file = write("many.txt", text);
    EXPECT_EQ(block_files_import(ui, TASK_IDLE, {file}), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string &message = ui.messages[0].text;
    EXPECT_NE(message.find("第 91 行"), std::string::npos); // the 30th refusal
    EXPECT_EQ(message.find("第 94 行"), std::string::npos); // the 31st
    EXPECT_NE(message.find("……还有 9 个，见日志。"), std::string::npos);
    EXPECT_NE(ui.texts[ID_LOG].find("第 118 行的数据被拒绝"), std::string::npos);
}

TEST_F(BlockFileImport, DuringATaskNothingIsReadAndAMessageSaysSo) {
    // A block that would be added when idle, so only the task state can keep the list empty.
    std::string file = write("a.txt", block("羊毛衫"));
    EXPECT_EQ(block_files_import(ui, TASK_RUNNING, {file}), 0);
    EXPECT_TRUE(ui.rows.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "正在下载，不能导入宝贝数据文件。请在下载结束后再导入。");
}

} // namespace
