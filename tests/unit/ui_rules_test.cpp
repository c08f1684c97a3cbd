// The window rules the front ends share: the UI font's DPI compensation, centring, and the path
// lengths the file and folder dialogs accept.
#include "ui/path_limits.h"
#include "ui/ui_metrics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UiMetrics, TheFontKeepsItsNinetySixDpiPixelSize) {
    struct Case {
        int height, dpi, expected;
    } cases[] = {
        {11, 96, 11},    // at 96 DPI the system font's height as it is
        {11, 72, 11},    // below 96 nothing changes either
        {16, 144, 10},   // 16 / 1.4999997, truncated
        {15, 120, 12},   // 15 / 1.2499998
        {-16, 144, -10}, // a character height (negative) truncates toward zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui_font_height(c.height, c.dpi), c.expected) << c.height << " at " << c.dpi << " DPI";
    EXPECT_EQ(system_gui_font_height(96), 11);
    EXPECT_EQ(system_gui_font_height(144), 16);
    // The two together: the text stays at about its 96 DPI size on a 150 % screen.
    EXPECT_EQ(ui_font_height(system_gui_font_height(144), 144), 10);
}

TEST(UiMetrics, TheClientAreaIsCentredOnTheScreenWidthAndTheWorkAreaHeight) {
    UiPoint at = centred_window_position(1920, 1040, 762, 720, 746, 654);
    EXPECT_EQ(at.x, (1920 - 746) / 2 - 8);
    EXPECT_EQ(at.y, (1040 - 654) / 2 - 33);
    // A window larger than the screen goes above and left of it rather than wrapping around.
    at = centred_window_position(640, 440, 762, 720, 746, 654);
    EXPECT_LT(at.x, 0);
    EXPECT_LT(at.y, 0);
}

std::string path_of(size_t folderBytes, size_t nameBytes) {
    return "/" + std::string(folderBytes - 1, 'f') + "/" + std::string(nameBytes, 'n');
}

TEST(PathLimits, ASavePathIsRefusedByItsFolderFirstThenByItsLength) {
    struct Case {
        std::string path;
        const char *expectedStart; // nullptr: accepted
    } cases[] = {
        {path_of(100, 158), nullptr},                           // 259 bytes in all
        {path_of(100, 159), "文件路径长度不能大于 259 字节！"}, // 260 bytes
        {path_of(257, 1), nullptr},                             // 259 bytes with a one-byte name
        {path_of(258, 1), "文件路径长度不能大于 259 字节！"},   // the folder passes, the path does not
        {path_of(259, 1), "文件夹路径长度不能大于 259 字节！"}, // its name would start past the limit
        {"relative.txt", nullptr},
    };
    for (const Case &c : cases) {
        std::string message = save_path_refusal(c.path);
        if (c.expectedStart == nullptr) {
            EXPECT_EQ(message, "") << c.path.size() << " bytes";
        } else {
            EXPECT_EQ(message.rfind(c.expectedStart, 0), 0u) << message;
        }
    }
}

TEST(PathLimits, TheMessageShowsTheLengthInGbkBytesThePathAndTheRemedy) {
    // Each Chinese character is two bytes: 130 of them make a 260-byte folder.
    std::string folder = "/";
    for (int i = 0; i < 130; i++)
        folder += "图";
    std::string message = folder_path_refusal(folder);
    EXPECT_EQ(message,
              "文件夹路径长度不能大于 259 字节！\n\n当前文件夹路径长度：261 字节\n" + folder +
                  "\n\n解决方案：修改文件夹路径，使其长度不超过 259 字节。\n\n"
                  "提示：一个英文字母或数字占 1 字节，一个汉字占 2 字节，表情符号和部分生僻字占 4 字节。");
    EXPECT_EQ(folder_path_refusal(folder.substr(0, 259)), "");
    // An emoji takes four bytes: 65 of them, 66 characters with the "/", are counted as the 261 bytes
    // they take, the figure the hint explains.
    std::string emoji = "/";
    for (int i = 0; i < 65; i++)
        emoji += "😀";
    EXPECT_EQ(folder_path_refusal(emoji).rfind(
                  "文件夹路径长度不能大于 259 字节！\n\n当前文件夹路径长度：261 字节\n", 0),
              0u);
    EXPECT_EQ(missing_folder_message("D:\\无此文件夹"), "文件夹 'D:\\无此文件夹' 不存在");
}

} // namespace
