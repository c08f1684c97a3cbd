#include "download/output_naming.h"

#include "support/fixture_paths.h"

#include "platform/charset.h"

#include <gtest/gtest.h>

#include <fstream>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// String literals in this file are GBK (the program's own texts); u8"..." literals are UTF-8, the form
// the names take on disk.

std::string sanitized(std::string text) {
    file_name_sanitize(text.data());
    return text;
}

std::vector<std::string> entries(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(fs::u8path(folder)))
        names.push_back(entry.path().filename().u8string());
    return names;
}

TEST(FileNameSanitize, ReplacesForbiddenBytesAndPassesOverDoubleByteCharacters) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"a/b:c", "a-b-c"},
        {"\\/:*?\"<>|\t\n\r ", "-------------"},
        {"红色 白色", "红色-白色"},
        {"誠觸", "誠觸"}, // D5 5C and D3 7C: trail bytes with the codes of backslash and "|"
        {"a.b_c#d", "a.b_c#d"},
        {"\xA1/x", "\xA1/x"}, // a lead byte takes the next byte with it, even a broken one
        {"x\xA1", "x\xA1"},   // a lead byte at the end stays
        {"乗俓亅", "乗俓亅"}, // 81 5C, 82 5C, 81 7C: lead bytes below 0xA1 take their trail byte too
        {"\x81\\", "\x81\\"},
        {"a\x01"
         "b\x1F\x7F\x1B[31m",
         "a-b---[31m"}, // every control byte and DEL
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sanitized(c.in), c.out) << c.in;
    EXPECT_EQ(sanitized(std::string("\xA1\x5C\x5C", 3)), std::string("\xA1\x5C-", 3));
}

TEST(FileNameClean, BrokenOrUnmappedDoubleByteCharactersBecomeDashes) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"红色/白色", "红色-白色"}, {"誠觸", "誠觸"},
        {"\xA1/x", "--x"},         // broken pair: the hidden "/" would be a separator
        {"\xA1.\xA1.", "-.-."},    // broken pairs: would turn into ".."
        {"abc\xD6", "abc-"},       // cut in the middle of a character
        {"\xAA\xA1", "\xAA\xA1"},  // user-defined area: a private use character, kept
        {"\x81\x30\x81", "-0-"},   // a four-byte character cut short
        {"\x81\x30/\x30", "-0-0"}, // no four-byte character: the "/" is a separator
        {"\xFF\x41", "-A"},        // 0xFF begins no character
        {"\x80\x80\x80", "---"},   // nor does 0x80, though the converter reads it alone
        {"\x81\x5C", "\x81\x5C"},  // 乗: its trail byte has the code of a backslash
        {"\x81\x40", "\x81\x40"},  // 0x81-0xA0 lead bytes of whole characters stay
    };
    for (const Case &c : cases) {
        std::string text = c.in;
        file_name_clean(text.data());
        EXPECT_EQ(text, c.out) << c.in;
    }
}

// Four-byte characters (emoji, Korean) are whole characters of a name and of an item folder.
TEST(FileNameClean, FourByteCharactersAreWholeCharacters) {
    if (!platform_charset_holds_every_character()) GTEST_SKIP() << "no GB18030 converter here (Wine 8)";
    std::string text = "颜色👗A:한";
    file_name_clean(text.data());
    EXPECT_EQ(text, "颜色👗A-한");
    ScratchDir dir;
    OutputPath folder;
    ASSERT_EQ(item_folder_prepare(dir.path().c_str(), "🎉👗", folder), 1);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{u8"🎉👗"});
}

TEST(FileNameAvoidReserved, WindowsDeviceNamesAndEndingDotsBecomeDashesElsewhereNothingChanges) {
    struct Case {
        const char *in, *windows;
    } cases[] = {
        {"CON", "---"},
        {"con", "---"},
        {"Nul.jpg", "---.jpg"},       // before an extension the device is still opened
        {"aux.tar.gz", "---.tar.gz"}, // the part before the first dot counts
        {"PRN", "---"},
        {"COM1", "----"},
        {"lpt9.txt", "----.txt"},
        {"COM0", "COM0"}, // only 1-9 are devices
        {"COM10", "COM10"},
        {"LPT", "LPT"},
        {"CONSOLE", "CONSOLE"},
        {"ACON", "ACON"},
        {"红色CON", "红色CON"},
        {"abc.", "abc-"},
        {"abc. .", "abc---"}, // every dot and space at the end
        {"a.b", "a.b"},
        {"红色.", "红色-"},
        {"NUL.", "----"},
        {"", ""},
    };
    for (const Case &c : cases) {
        std::string windows = c.in;
        std::string elsewhere = c.in;
        EXPECT_EQ(file_name_avoid_reserved(windows.data(), true), windows.data());
        EXPECT_EQ(windows, c.windows) << c.in;
        file_name_avoid_reserved(elsewhere.data(), false);
        EXPECT_EQ(elsewhere, c.in);
    }
}

// The item folder of a title that names a device: on Windows it would open the device ("NUL" takes
// every picture and keeps none), so there it gets a folder of its own; elsewhere the name is fine.
TEST(ItemFolder, DeviceNamedTitlesGetARealFolderOnWindows) {
    struct Case {
        const char *title, *windowsName, *otherName;
    } cases[] = {
        {"NUL", "---", "NUL"},
        {"com3.txt", "----.txt", "com3.txt"},
        {"夏装.", u8"夏装-", u8"夏装."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir dir;
        OutputPath folder;
        ASSERT_EQ(item_folder_prepare(dir.path().c_str(), c.title, folder), 1);
        EXPECT_EQ(entries(dir.path()),
                  std::vector<std::string>{PLATFORM_WINDOWS_NAMES ? c.windowsName : c.otherName});
        EXPECT_TRUE(platform_is_directory(folder));
    }
}

TEST(ImageExtensionFor, PicksByAddressExtension) {
    struct Case {
        const char *address, *ext;
    } cases[] = {
        {"http://img.example/b.PNG?x=1", ".png"},
        {"http://img.example/a.gif", ".gif"},
        {"http://img.example/a.Bmp#top", ".bmp"},
        {"http://img.example/b.jpeg", ".jpg"},
        {"http://img.example/b", ".jpg"},
        {"http://img.example/b.webp", ".jpg"},
        {"http://img.example/a.pngpngpng", ".jpg"},
        {"http://img.example/x.png/b", ".jpg"},
        {"", ".jpg"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(image_extension_for(c.address), c.ext) << c.address;
}

TEST(ItemFolder, TitleWithSeparatorAppearsOnDiskAsUtf8Name) {
    ScratchDir dir;
    OutputPath folder;
    ASSERT_EQ(item_folder_prepare(dir.path().c_str(), "红色/白色", folder), 1);
    EXPECT_EQ(std::string(folder), dir.path() + "/" + "红色-白色");
    EXPECT_TRUE(fs::is_directory(fs::u8path(dir.path() + "/" + u8"红色-白色")));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{u8"红色-白色"});
}

// Pictures never land in the download folder itself: an empty title has no folder of its own.
TEST(ItemFolder, EqualTitlesShareOneFolderAndAnEmptyTitleHasNone) {
    ScratchDir dir;
    OutputPath first, second, empty;
    ASSERT_EQ(item_folder_prepare(dir.path().c_str(), "a/b", first), 1);
    ASSERT_EQ(item_folder_prepare(dir.path().c_str(), "a:b", second), 1);
    EXPECT_STREQ(first, second);
    EXPECT_EQ(item_folder_prepare(dir.path().c_str(), "", empty), 0);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"a-b"});
}

// A title whose folder name differs only in case, or is the 8.3 short name of another item's folder,
// opens that folder on a file system that ignores case (NTFS, and Wine's view of any folder): it is
// refused there, and where case counts it gets a folder of its own. Either way no title is handed
// another title's folder.
TEST(ItemFolder, ATitleIsNeverHandedAnotherTitlesFolder) {
    ScratchDir dir;
    OutputPath first;
    ASSERT_EQ(item_folder_prepare(dir.path().c_str(), "Summer Sale", first), 1);
    std::ofstream(std::string(first) + "/mark") << "first item's";
    for (const char *other : {"summer sale", "SUMMER SALE", "SUMMER~1"}) {
        OutputPath folder;
        if (item_folder_prepare(dir.path().c_str(), other, folder) == 0) continue;
        EXPECT_STRNE(folder, first) << other;
        EXPECT_FALSE(std::ifstream(std::string(folder) + "/mark").good()) << other << " opened " << first;
    }
}

// Whatever the title, the item folder is one new folder directly inside the download folder, under the
// cleaned name (on Windows a name never ends with a dot: see FileNameAvoidReserved).
TEST(ItemFolder, DotsAndBrokenCharactersStayInsideTheDownloadFolder) {
    struct Case {
        const char *title, *utf8Name, *windowsName;
    } cases[] = {
        {".", "-", "-"},
        {"..", "--", "--"},
        {"...", "---", "---"},
        {". .", ".-.", ".--"},
        {"\xA1.", "-.", "--"},
        {"\xA1.\xA1.", "-.-.", "-.--"},
        {"\xA1/..\xA1/..\xA1/x", "--..--..--x", "--..--..--x"},
        {".\xAA\xA1.", u8".\uE000.", u8".\uE000-"},
        {"\xAA\xA1", u8"\uE000", u8"\uE000"},
        {"\x94\x39\xBD.", "-9-.", "-9--"},
        {"女装\xC5", u8"女装-", u8"女装-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir dir;
        OutputPath folder;
        ASSERT_EQ(item_folder_prepare(dir.path().c_str(), c.title, folder), 1);
        const std::string name = PLATFORM_WINDOWS_NAMES ? c.windowsName : c.utf8Name;
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{name});
        char native[1024];
        ASSERT_EQ(platform_native_path(folder, native, sizeof native), 1);
        EXPECT_TRUE(fs::equivalent(fs::u8path(native), fs::u8path(dir.path() + "/" + name))) << native;
    }
}

TEST(ItemFolder, PathThatCannotBeFormedIsAFailureAndCreatesNothing) {
    ScratchDir dir;
    const std::string base = dir.path();
    const size_t room = PATH_MAX_GBK - base.size() - 1; // title bytes that still fit the 259-byte path
    ASSERT_LT(room, 255u) << "scratch folder path too short for this test";
    OutputPath folder;
    EXPECT_EQ(item_folder_prepare(base.c_str(), std::string(room + 1, 'x').c_str(), folder), 0);
    EXPECT_STREQ(folder, "");
    ASSERT_EQ(item_folder_prepare(base.c_str(), std::string(room, 'x').c_str(), folder), 1);
    EXPECT_EQ(strlen(folder), static_cast<size_t>(PATH_MAX_GBK));

    EXPECT_EQ(entries(base).size(), 1u);

    EXPECT_EQ(item_folder_prepare("", "x", folder), 0) << "no download folder";
    EXPECT_EQ(item_folder_prepare((base + "/missing").c_str(), "x", folder), 0) << "parents are not created";
}

TEST(VideoExtensionFor, KeepsAVideoExtensionElseMp4) {
    struct Case {
        const char *address, *ext;
    } cases[] = {
        {"https://cloud.video.taobao.com/play/u/1/p/1/e/6/t/1/42.mp4", ".mp4"},
        {"http://v.example/a.MOV?auth=1", ".mov"},
        {"http://v.example/a.webm#t=3", ".webm"},
        {"http://v.example/a.flv", ".flv"},
        {"http://v.example/a", ".mp4"},
        {"http://v.example/a.m3u8", ".mp4"},
        {"http://v.example/a.jpg", ".mp4"},
        {"http://v.example/a.mp4/b", ".mp4"},
        {"http://v.example/a.mp4mp4mp4", ".mp4"},
        {"", ".mp4"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(video_extension_for(c.address), c.ext) << c.address;
}

TEST(OutputFileName, NumbersAndNamesFollowTheTable) {
    struct Case {
        OutputFileKind kind;
        int n;
        const char *ext, *colour, *name;
    } cases[] = {
        {OUTPUT_MAIN_IMAGE, 1, ".jpg", nullptr, "主图-1.jpg"},
        {OUTPUT_MAIN_IMAGE, 12, ".png", nullptr, "主图-12.png"},
        {OUTPUT_COLOUR_IMAGE, 9, ".jpg", "红色", "颜色分类图-09-红色.jpg"},
        {OUTPUT_COLOUR_IMAGE, 10, ".gif", "红色", "颜色分类图-10-红色.gif"},
        {OUTPUT_COLOUR_IMAGE, 1, ".jpg", "深 蓝/XL", "颜色分类图-01-深-蓝-XL.jpg"},
        {OUTPUT_COLOUR_IMAGE, 2, ".jpg", "", "颜色分类图-02-.jpg"},
        {OUTPUT_COLOUR_IMAGE, 3, ".bmp", nullptr, "颜色分类图-03.bmp"},
        {OUTPUT_COLOUR_IMAGE, 11, ".jpg", nullptr, "颜色分类图-11.jpg"},
        {OUTPUT_DESC_IMAGE, 5, ".jpg", nullptr, "宝贝描述图-05.jpg"},
        {OUTPUT_DESC_IMAGE, 11, ".png", nullptr, "宝贝描述图-11.png"},
        {OUTPUT_ADDRESS_FILE, 0, nullptr, nullptr, "宝贝地址.txt"},
        {OUTPUT_MAIN_VIDEO, 1, ".mp4", nullptr, "主图视频-1.mp4"},
        {OUTPUT_MAIN_VIDEO, 10, ".mov", nullptr, "主图视频-10.mov"},
        {OUTPUT_DESC_VIDEO, 1, ".mp4", nullptr, "宝贝描述视频-01.mp4"},
        {OUTPUT_DESC_VIDEO, 12, ".webm", nullptr, "宝贝描述视频-12.webm"},
    };
    for (const Case &c : cases) {
        OutputPath path;
        ASSERT_EQ(output_file_name(path, "dl/item", c.kind, c.n, c.ext, c.colour), 1) << c.name;
        EXPECT_EQ(std::string(path), std::string("dl/item/") + c.name);
    }
}

// A colour name from outside becomes one file inside the item folder, never a path.
TEST(OutputFileName, BrokenColourNamesStayInsideTheItemFolder) {
    ScratchDir dir;
    OutputPath folder;
    ASSERT_EQ(item_folder_prepare(dir.path().c_str(), "item", folder), 1);
    const char *colours[] = {"\xA1/..\xA1/..\xA1/x", "..", "\xA1.\xA1.", "红\xBA"};
    const char *utf8Names[] = {u8"颜色分类图-01---..--..--x.jpg", u8"颜色分类图-02-...jpg",
                               u8"颜色分类图-03--.-..jpg", u8"颜色分类图-04-红-.jpg"};
    for (int i = 0; i < 4; i++) {
        OutputPath path;
        ASSERT_EQ(output_file_name(path, folder, OUTPUT_COLOUR_IMAGE, i + 1, ".jpg", colours[i]), 1);
        FILE *file = platform_fopen(path, "wb");
        ASSERT_NE(file, nullptr) << colours[i];
        fclose(file);
        EXPECT_TRUE(fs::is_regular_file(fs::u8path(std::string(folder) + "/" + utf8Names[i])))
            << utf8Names[i];
    }
    EXPECT_EQ(entries(folder).size(), 4u);
    EXPECT_EQ(entries(dir.path()).size(), 1u);
}

TEST(OutputFileName, TooLongIsAFailureWhileTheUnnamedFormMayStillFit) {
    // A folder that leaves room for "/颜色分类图-01.jpg" (18 bytes) and no more.
    std::string itemFolder = "dl/" + std::string(PATH_MAX_GBK - 3 - 18, 'f');
    OutputPath path;
    ASSERT_EQ(output_file_name(path, itemFolder.c_str(), OUTPUT_COLOUR_IMAGE, 1, ".jpg", nullptr), 1);
    EXPECT_EQ(strlen(path), static_cast<size_t>(PATH_MAX_GBK));
    EXPECT_EQ(output_file_name(path, itemFolder.c_str(), OUTPUT_COLOUR_IMAGE, 1, ".jpg", "红"), 0);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(output_file_name(path, itemFolder.c_str(), OUTPUT_COLOUR_IMAGE, 100, ".jpg", nullptr), 0);
    EXPECT_EQ(output_file_name(path, (itemFolder + "f").c_str(), OUTPUT_ADDRESS_FILE, 0, nullptr, nullptr),
              1);
}

std::string repeated(const char *character, int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += character;
    return text;
}

// A GBK name that fits the program's buffers may still be too long for a Linux name once it is UTF-8:
// it is cut on a character boundary instead, and only the cut name is used.
TEST(OutputNames, NamesTooLongForTheFileSystemAreCutToFit) {
    ScratchDir dir;
    // 120 characters: 240 bytes of GBK, 360 of UTF-8. 85 characters are the 255 bytes a name may take.
    std::string title = repeated("图", 100) + repeated("a图", 10);
    OutputPath folder;
    ASSERT_EQ(item_folder_prepare(dir.path().c_str(), title.c_str(), folder), 1);
    EXPECT_EQ(std::string(folder), dir.path() + "/" + repeated("图", 85));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{repeated(u8"图", 85)});

    // "颜色分类图-01-" and ".png" take 19 + 4 bytes of UTF-8: 232 bytes remain for the colour name.
    std::string colour = "a" + repeated("红", 79);
    OutputPath path;
    ASSERT_EQ(output_file_name(path, "dl/item", OUTPUT_COLOUR_IMAGE, 1, ".png", colour.c_str()), 1);
    EXPECT_EQ(std::string(path), "dl/item/颜色分类图-01-a" + repeated("红", 77) + ".png");
    ASSERT_EQ(
        output_file_name(path, "dl/item", OUTPUT_COLOUR_IMAGE, 1, ".jpg", std::string(300, 'x').c_str()), 1);
    EXPECT_EQ(std::string(path), "dl/item/颜色分类图-01-" + std::string(232, 'x') + ".jpg");

    OutputPath shortFolder;
    ASSERT_EQ(item_folder_prepare(dir.path().c_str(), "t", shortFolder), 1);
    ASSERT_EQ(output_file_name(path, shortFolder, OUTPUT_COLOUR_IMAGE, 12, ".png", colour.c_str()), 1);
    FILE *file = platform_fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_EQ(entries(shortFolder),
              std::vector<std::string>{u8"颜色分类图-12-a" + repeated(u8"红", 77) + ".png"});

    // Names that fit are left whole: 85 characters exactly, and a mixed name at the limit.
    std::string exact = repeated("图", 85);
    ASSERT_EQ(item_folder_path(dir.path().c_str(), exact.c_str(), folder), 1);
    EXPECT_EQ(std::string(folder), dir.path() + "/" + exact);
    std::string mixed = repeated("图", 84) + "abc";
    ASSERT_EQ(item_folder_path(dir.path().c_str(), mixed.c_str(), folder), 1);
    EXPECT_EQ(std::string(folder), dir.path() + "/" + mixed);
    ASSERT_EQ(item_folder_path(dir.path().c_str(), (mixed + "d").c_str(), folder), 1);
    EXPECT_EQ(std::string(folder), dir.path() + "/" + mixed);
}

} // namespace
