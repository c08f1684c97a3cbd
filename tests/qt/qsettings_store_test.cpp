// The QSettings store: values survive a new store on the same file, kinds stay apart, and what cannot
// be read is a failed read (the caller's default), never a crash.
#include "qt/qsettings_store.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

QString ini(const ScratchDir &dir) {
    return QString::fromStdString(dir.file("settings.ini"));
}

TEST(QSettingsStore, ValuesSurviveAndKeepTheirKind) {
    ScratchDir dir;
    {
        QSettingsStore store(ini(dir));
        EXPECT_EQ(store.write_dword("download_zhutu", 0), 1);
        // The folder as the program holds it: GBK bytes and the terminating zero.
        const char folder[] = "/home/\xBA\xEC\xC9\xAB";
        EXPECT_EQ(store.write_text("file_dlg_choose_download_to", folder, sizeof folder), 1);
        EXPECT_EQ(store.write_text("empty", "", 1), 1);
    }
    QSettingsStore store(ini(dir));
    int value = 7;
    EXPECT_EQ(store.read_dword("download_zhutu", &value), 1);
    EXPECT_EQ(value, 0);
    char buffer[260];
    int size = sizeof buffer;
    ASSERT_EQ(store.read_text("file_dlg_choose_download_to", buffer, &size), 1);
    EXPECT_EQ(size, 11);
    EXPECT_STREQ(buffer, "/home/\xBA\xEC\xC9\xAB");
    size = sizeof buffer;
    ASSERT_EQ(store.read_text("empty", buffer, &size), 1);
    EXPECT_EQ(size, 1);

    // The other kind, a missing value, a buffer too small: failed reads that leave the variable alone.
    value = 7;
    EXPECT_EQ(store.read_dword("file_dlg_choose_download_to", &value), 0);
    EXPECT_EQ(store.read_dword("missing", &value), 0);
    EXPECT_EQ(value, 7);
    size = 4;
    EXPECT_EQ(store.read_text("download_zhutu", buffer, &size), 0);
    size = 4;
    EXPECT_EQ(store.read_text("file_dlg_choose_download_to", buffer, &size), 0);
    EXPECT_EQ(size, 11) << "the stored size is told";
}

TEST(QSettingsStore, AFileOfGarbageOrWrongTypesReadsAsDefaults) {
    ScratchDir dir;
    std::ofstream(dir.file("settings.ini"), std::ios::binary)
        << "[General]\ndownload_zhutu=@ByteArray(longer than four bytes)\ndownload_color_image=abc\n"
        << "save_duvari_url=\n\x01\x02 garbage ===\n[broken\n";
    QSettingsStore store(ini(dir));
    for (const char *name :
         {"download_zhutu", "download_color_image", "save_duvari_url", "check_desc_img_count"}) {
        int value = 1;
        EXPECT_EQ(store.read_dword(name, &value), 0) << name;
        EXPECT_EQ(value, 1);
    }
}

} // namespace
