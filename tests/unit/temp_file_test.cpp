/*
 * Checks temporary files whose names carry the id of the process that made them: how the id is
 * read back, how the clean-up uses it to drop files of ended processes, and how new files are
 * created from several threads and in GBK folders. The tests that touch the disk each work in a
 * ScratchDir of their own. PlatformFile closes what platform_create_temp_file opened, but the file
 * itself stays, and the final count of the folder's files relies on that.
 */
#include "platform/fs.h"
#include "platform/temp_name.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Returns a set because the order of a directory listing is unspecified; the names are UTF-8
// whatever the system's own encoding.
std::set<std::string> names_in(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
        names.insert(entry.path().filename().u8string());
    return names;
}

TEST(TempFile, TheOwnerIsReadFromTheProgramsOwnNamesOnly) {
    // The id must be digits closed by a second hyphen: .tmp-12 lacks the hyphen and .tmp-12x-0 has
    // a letter before it. A number too large for the owner is rejected, not wrapped.
    const struct {
        const char *name;
        bool ours;
        unsigned long owner;
    } cases[] = {
        {".tmp-4242-0-0dc21010", true, 4242},
        {".tmp-1-17-ffffffff", true, 1},
        {".tmp--1-0", false, 0},
        {".tmp-12", false, 0},
        {".tmp-12x-0", false, 0},
        {"tmp-12-0-0", false, 0},
        {"主图-1.jpg", false, 0},
        {".tmp-99999999999999999999999-0", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        unsigned long owner = 0;
        EXPECT_EQ(temp_file_owner(c.name, owner), c.ours);
        if (c.ours) {
            EXPECT_EQ(owner, c.owner);
        }
    }
}

TEST(TempFile, FilesLeftByAnEndedProcessAreRemovedAndOthersKept) {
    ScratchDir dir;
    // A process id far above any the system hands out: its process has ended.
    const std::string stale = ".tmp-2147483000-3-0dc21010";
    const std::string notOurs = ".tmp-notes.txt";
    const std::string picture = "picture.jpg";
    for (const std::string &name : {stale, notOurs, picture})
        std::ofstream(std::filesystem::u8path(dir.file(name.c_str()))) << "x";
    std::string live;
    // Held open through the clean-up. Its name belongs to this running process, so it has to
    // survive while the stale one goes.
    PlatformFile open(platform_create_temp_file(dir.file("picture.jpg").c_str(), live));
    ASSERT_TRUE(open);
    std::string liveName = live.substr(dir.path().size() + 1);

    // The return value counts removed files, so a second run gives 0, and so does a folder that
    // does not exist.
    EXPECT_EQ(platform_remove_stale_temp_files(dir.path().c_str()), 1);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{notOurs, picture, liveName}));
    EXPECT_EQ(platform_remove_stale_temp_files(dir.path().c_str()), 0);
    EXPECT_EQ(platform_remove_stale_temp_files(dir.file("missing").c_str()), 0);
}

TEST(TempFile, CallersOnSeveralThreadsEachGetANewShortFileInTheFolder) {
    ScratchDir dir;
    constexpr int THREADS = 4;
    constexpr int EACH = 50;
    // One list per thread, all in place before the first thread starts, so no lock is needed; they
    // are read only after the joins.
    std::vector<std::vector<std::string>> made(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < EACH; i++) {
                std::string path;
                PlatformFile file(platform_create_temp_file(dir.file("picture.jpg").c_str(), path));
                if (file) made[t].push_back(path);
            }
        });
    }
    for (auto &thread : threads)
        thread.join();

    std::set<std::string> names;
    for (const auto &paths : made) {
        for (const std::string &path : paths) {
            ASSERT_EQ(path.rfind(dir.path() + "/.tmp-", 0), 0u) << path;
            names.insert(path.substr(dir.path().size() + 1));
        }
    }
    // The set drops repeats, so reaching 4 * 50 = 200 shows that no creation failed and no name
    // was given twice.
    EXPECT_EQ(names.size(), static_cast<size_t>(THREADS * EACH));
    EXPECT_LE(std::max_element(names.begin(), names.end(),
                               [](const auto &a, const auto &b) { return a.size() < b.size(); })
                  ->size(),
              40u);
    size_t onDisk = 0;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::u8path(dir.path()))) {
        EXPECT_TRUE(names.count(entry.path().filename().u8string()) == 1) << entry.path().u8string();
        EXPECT_EQ(entry.file_size(), 0u);
        onDisk++;
    }
    EXPECT_EQ(onDisk, names.size());
}

TEST(TempFile, GoesIntoTheGbkFolderOfTheNameAndFailsWithoutOne) {
    // GBK folder and file names (named on disk in the system's form); 誠 is D5 5C, whose second byte is
    // the code of a backslash, which Windows would take for a separator.
    const struct { const char *gbk, *utf8; } folders[] = {{"红色", u8"红色"}, {"誠觸", u8"誠觸"}};
    for (const auto &f : folders) {
        SCOPED_TRACE(f.utf8);
        ScratchDir dir;
        // The path is passed in GBK, while the exists check below looks for the UTF-8 name, so a
        // folder name split at the 5C byte would not be found.
        std::string folder = dir.path() + "/" + f.gbk;
        ASSERT_EQ(platform_mkdir(folder.c_str()), 1);
        std::string path;
        PlatformFile file(platform_create_temp_file((folder + "/" + f.gbk + "-1.jpg").c_str(), path));
        ASSERT_TRUE(file);
        EXPECT_EQ(path.rfind(folder + "/.tmp-", 0), 0u) << path;
        EXPECT_GE(fputs("written", file.get()), 0); // any non-negative value is success
        // Closing flushes the buffered text; before that the 7 bytes might not be in the file yet.
        file.reset();
        EXPECT_EQ(platform_file_size(path.c_str()), 7);
        EXPECT_TRUE(std::filesystem::exists(
            std::filesystem::u8path(dir.path() + "/" + f.utf8 + "/" + path.substr(folder.size() + 1))));
    }
    ScratchDir dir;

    std::string untouched = "unchanged";
    // The missing folder is not created: the call yields no file and leaves the caller's path
    // string as it was.
    EXPECT_FALSE(PlatformFile(platform_create_temp_file((dir.path() + "/missing/x.jpg").c_str(), untouched)));
    EXPECT_EQ(untouched, "unchanged");
}

} // namespace
