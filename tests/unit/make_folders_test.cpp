#include "platform/fs.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Folders named in GBK: 誠 is D5 5C, whose second byte is the code of a backslash, so a cut at the
// last "\\" byte would split the character.
TEST(MakeFolders, MakesEveryMissingLevelAndFailsUnderAFile) {
    ScratchDir dir;
    std::ofstream(std::filesystem::u8path(dir.file("file"))) << "x";
    const struct {
        const char *gbk;
        const char *utf8;
        int made;
    } cases[] = {
        {"one", "one", 1},
        {"a/b/c", "a/b/c", 1},
        {"\xD5\x5C/\xBA\xEC", u8"誠/红", 1},
        {"a/b/c", "a/b/c", 1}, // already there
        {"file/below", "file/below", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(platform_make_folders(dir.file(c.gbk).c_str()), c.made);
        EXPECT_EQ(std::filesystem::is_directory(std::filesystem::u8path(dir.file(c.utf8))), c.made == 1);
    }
    EXPECT_EQ(platform_make_folders(""), 0);
}

} // namespace
