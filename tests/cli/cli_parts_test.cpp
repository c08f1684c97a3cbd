// The terminal program's pure parts: the command line, the splitting of block files, the progress line.
#include "cli/cli_options.h"
#include "cli/progress_text.h"
#include "items/block_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row gives a command line and the options it must yield. The first row, with only a folder
// and a file, pins the defaults: the three picture choices and the description check on, the
// address file, size filter and strict mode off.
TEST(CliOptions, ChoicesMirrorTheWindow) {
    struct Case {
        std::vector<std::string> args;
        bool main, colour, desc, address, filter;
        // Sizes are compared as text, and an omitted side stays empty: "x300" gives "" and "300",
        // while "150" without an x sets the width alone. Either form turns the filter on.
        const char *width, *height;
        bool descCheck, strict;
    } cases[] = {
        {{"--to", "d", "f"}, true, true, true, false, false, "", "", true, false},
        {{"--to=d", "--no-main", "--no-colour", "--address", "f"},
         false,
         false,
         true,
         true,
         false,
         "",
         "",
         true,
         false},
        {{"--to", "d", "--min-size", "200x300", "f"},
         true,
         true,
         true,
         false,
         true,
         "200",
         "300",
         true,
         false},
        {{"--to", "d", "--min-size=x300", "f"}, true, true, true, false, true, "", "300", true, false},
        {{"--to", "d", "--min-size", "150", "--no-desc", "--no-desc-check", "--strict", "f"},
         true,
         true,
         false,
         false,
         true,
         "150",
         "",
         false,
         true},
    };
    for (const Case &c : cases) {
        // Made anew for each row, so that a choice set by one row cannot pass for a default in the
        // next.
        CliOptions options;
        std::string error;
        ASSERT_TRUE(cli_options_parse(c.args, options, error)) << error;
        EXPECT_EQ(options.to, "d");
        EXPECT_EQ(options.files, std::vector<std::string>{"f"});
        EXPECT_EQ(options.main, c.main);
        EXPECT_EQ(options.colour, c.colour);
        EXPECT_EQ(options.desc, c.desc);
        EXPECT_EQ(options.address, c.address);
        EXPECT_EQ(options.sizeFilter, c.filter);
        EXPECT_EQ(options.minWidth, c.width);
        EXPECT_EQ(options.minHeight, c.height);
        EXPECT_EQ(options.descCheck, c.descCheck);
        EXPECT_EQ(options.strict, c.strict);
    }
}

TEST(CliOptions, FilesAndMistakes) {
    CliOptions options;
    std::string error;
    // A lone "-" counts as a file, and after "--" even an argument that begins with dashes does.
    // The order given is kept.
    ASSERT_TRUE(cli_options_parse({"--to", "d", "-", "a", "--", "--not-an-option"}, options, error));
    EXPECT_EQ(options.files, (std::vector<std::string>{"-", "a", "--not-an-option"}));

    // Refused in turn: no file, no folder, --to without its value, and --colour, which is known
    // only in its --no- form.
    const std::vector<std::string> wrong[] = {{"--to", "d"}, {"f"}, {"--to"}, {"--to", "d", "--colour", "f"}};
    for (const auto &args : wrong)
        EXPECT_FALSE(cli_options_parse(args, options, error)) << args[0];
    // Help is accepted without the folder and file that a run needs.
    EXPECT_TRUE(cli_options_parse({"--help"}, options, error));
    EXPECT_TRUE(options.help);
}

TEST(CliOptions, JobsTakesOneToSixteen) {
    // In refused rows the jobs figure is only a filler: it is compared just when the line is
    // accepted.
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        int jobs;
    } cases[] = {
        {{"--to", "d", "f"}, true, 8},
        {{"--to", "d", "--jobs", "1", "f"}, true, 1},
        {{"--to", "d", "--jobs=16", "f"}, true, 16},
        {{"--to", "d", "--jobs", "0", "f"}, false, 0},
        {{"--to", "d", "--jobs", "17", "f"}, false, 0},
        {{"--to", "d", "--jobs", "-3", "f"}, false, 0},
        {{"--to", "d", "--jobs", "4x", "f"}, false, 0},
        {{"--to", "d", "--jobs", "", "f"}, false, 0},
        {{"--to", "d", "--jobs"}, false, 0},
    };
    for (const Case &c : cases) {
        CliOptions options;
        std::string error;
        // Only a label for failures; the size test keeps the index inside the rows of three
        // arguments.
        std::string shown = c.args.size() > 3 ? c.args[3] : "(none)";
        ASSERT_EQ(cli_options_parse(c.args, options, error), c.accepted) << shown;
        if (c.accepted)
            EXPECT_EQ(options.jobs, c.jobs) << shown;
        else
            EXPECT_NE(error.find("--jobs"), std::string::npos) << error;
    }
}

TEST(BlockFiles, EmptyLinesSeparateBlocksAndEachKeepsItsFirstLine) {
    std::string text = "\r\n第一\r\nm,c,d,n,p\r\n\r\n \t\n\n第二\nm,,d,,\n多的一行\n\n";
    std::vector<TextBlock> blocks = block_file_split("f.txt", text);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].file, "f.txt");
    EXPECT_EQ(blocks[0].line, 2);
    EXPECT_EQ(blocks[0].gbk, std::string("第一") + "\nm,c,d,n,p"); // GBK: converted from the file's UTF-8
    EXPECT_EQ(blocks[1].line, 7);
    EXPECT_EQ(blocks[1].gbk, std::string("第二") + "\nm,,d,,\n多的一行");
    // Nothing but blank lines yields no block at all, rather than an empty one.
    EXPECT_TRUE(block_file_split("e", "").empty());
    EXPECT_TRUE(block_file_split("e", "\n\n \n").empty());
}

TEST(BlockFiles, BytesThatAreNotUtf8AreTakenAsGbk) {
    // 0xBA cannot begin a UTF-8 character, so the text fails as UTF-8 and its bytes are expected
    // back unchanged.
    std::vector<TextBlock> blocks = block_file_split("g", "\xBA\xEC\xC9\xAB\nx,,,,");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].gbk, std::string("红色") + "\nx,,,,");
}

TEST(ProgressText, FiguresSpeedAndTimeLeftFitTheTerminal) {
    // 12.3 MB in 5000 ms is 2.46, shown as 2.5 MB/s. 25 pictures in 5 s leave 75 for another 15 s,
    // and fill 5 of the bar's 20 cells.
    ProgressFigures figures{3, 10, 25, 100, 12'300'000, 5000};
    std::string line = progress_text(figures, 120);
    EXPECT_EQ(line, u8"[#####---------------] 宝贝 3/10  图片 25/100  12.3 MB  2.5 MB/s  剩余 0:15");
    // With no time passed and no picture done there is no rate to divide by, so speed and time
    // left are omitted.
    EXPECT_EQ(progress_text(ProgressFigures{0, 10, 0, 100, 0, 0}, 120),
              u8"[--------------------] 宝贝 0/10  图片 0/100  0 KB");
    // The bar follows pictures, not items: 8/14 of 20 cells is 11.4, drawn as 11, where 1/2 would
    // give 10.
    EXPECT_EQ(progress_text(ProgressFigures{1, 2, 8, 14, 52'000, 4000}, 120),
              u8"[###########---------] 宝贝 1/2  图片 8/14  52 KB  13 KB/s  剩余 0:03");
    // The bar takes 22 columns and " 宝贝 3" seven more; the "/" that follows would fill the 30th,
    // which stays free.
    std::string narrow = progress_text(figures, 30);
    EXPECT_EQ(narrow, u8"[#####---------------] 宝贝 3") << "29 columns: the CJK characters take two each";
}

} // namespace
