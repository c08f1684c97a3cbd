// The one log line of an item whose folder or colour picture names had to be changed for the file
// system, made from what the names are: the cut, a name Windows reserves, a character no name can
// hold; the ordinary cleaning ("/" to "-") is no change.
#include "commands/task_log_lines.h"
#include "download/name_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// String literals in this file are GBK (the program's own texts).

std::string times(const std::string &text, int n) {
    std::string out;
    for (int i = 0; i < n; i++)
        out += text;
    return out;
}

// The item's line as the task writes it, or "" when the task writes none.
std::string line_for(const ItemRecord &record, bool colours, bool windows) {
    std::vector<NameChange> changes = item_name_changes(record, colours, FileNameRules{windows, 255});
    return changes.empty() ? std::string() : task_line_names_changed(ItemEvent{1, 3, 0}, changes);
}

ItemRecord item(const std::string &title, std::vector<std::string> colourNames = {}) {
    ItemRecord record;
    record.title = title;
    record.mainImages = {"https://img.example/m.jpg"};
    record.colourNames = colourNames;
    for (size_t i = 0; i < colourNames.size(); i++)
        record.colourImages.push_back("https://img.example/c" + std::to_string(i) +
                                      (i == 0 ? ".png" : ".jpg"));
    return record;
}

TEST(NameChanges, OneLineNamesEveryChangedNameOfTheItem) {
    // 100 characters take 300 bytes in UTF-8: the folder keeps 85 (255 bytes).
    const std::string longTitle = times("长", 100);
    // After 颜色分类图-02- (19 bytes) and .jpg, a colour name has 232 bytes: 77 characters.
    const std::string longColour = times("蓝", 90);
    struct Case {
        const char *name;
        ItemRecord record;
        bool colours, windows;
        std::string line;
    } cases[] = {
        {"ordinary cleaning only", item("女装/连衣裙 新款:2026", {"红色/白色", "CON"}), true, true, ""},
        {"a long title", item(longTitle), true, false,
         "第 2/3 个宝贝 宝贝名称“" + longTitle + "”过长，文件夹名称已截短为：" + times("长", 85)},
        {"a device name under Windows rules", item("CON"), true, true,
         "第 2/3 个宝贝 宝贝名称“CON”在本系统中不能用作文件夹名称，已改为：---"},
        {"a device name elsewhere", item("CON"), true, false, ""},
        {"a device name before an extension", item("nul.txt"), true, true,
         "第 2/3 个宝贝 宝贝名称“nul.txt”在本系统中不能用作文件夹名称，已改为：---.txt"},
        {"a trailing dot under Windows rules", item("新款."), true, true,
         "第 2/3 个宝贝 宝贝名称“新款.”在本系统中不能用作文件夹名称，已改为：新款-"},
        {"dots only", item(".."), true, false,
         "第 2/3 个宝贝 宝贝名称“..”在本系统中不能用作文件夹名称，已改为：--"},
        {"a byte that is no character", item("红\xff色"), true, false,
         "第 2/3 个宝贝 宝贝名称“红\xff色”中有本系统的文件名不能使用的字符，文件夹名称已改为：红-色"},
        {"a control byte is shown escaped", item("a\x1b\xff"), true, false,
         "第 2/3 个宝贝 宝贝名称“a\\x1b\xff”中有本系统的文件名不能使用的字符，文件夹名称已改为：a--"},
        {"several colour names and the folder, in one line", item("CON", {"红\xff", "白色", longColour}),
         true, true,
         "第 2/3 个宝贝 宝贝名称“CON”在本系统中不能用作文件夹名称，已改为：---；"
         "颜色分类“红\xff”中有本系统的文件名不能使用的字符，文件名已改为：颜色分类图-01-红-.png；"
         "颜色分类“" +
             longColour + "”过长，文件名已截短为：颜色分类图-03-" + times("蓝", 77) + ".jpg"},
        {"colour pictures not chosen", item("普通", {"红\xff", longColour}), false, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line_for(c.record, c.colours, c.windows), c.line);
    }
}

// The report names the names the files get: the folder's and the colour picture's as their paths
// have them.
TEST(NameChanges, TheNameReportedIsTheNameUsed) {
    ItemRecord longTitle = item(times("长", 100));
    std::vector<NameChange> changes = item_name_changes(longTitle, true);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].how, NAME_CUT);
    OutputPath folder, file;
    ASSERT_TRUE(item_folder_path("/downloads", longTitle.title.c_str(), folder));
    EXPECT_EQ(std::string(folder), "/downloads/" + changes[0].used);

    ItemRecord longColour = item("item", {times("蓝", 90)});
    changes = item_name_changes(longColour, true);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].how, NAME_CUT);
    ASSERT_TRUE(output_file_name(file, "/downloads/item", OUTPUT_COLOUR_IMAGE, 1, ".png",
                                 longColour.colourNames[0].c_str()));
    EXPECT_EQ(std::string(file), "/downloads/item/" + changes[0].used);
}

} // namespace
