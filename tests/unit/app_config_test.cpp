/*
 * Checks the settings functions against a store held in memory, and text whose stored bytes differ
 * from what it reads as. The read and write functions take no store argument: they work on the one
 * last installed and return 1 on success, 0 on failure. Each settings test puts nullptr back at
 * its end, because its store is a local object that must not stay installed after it is destroyed.
 */
#include "app/scrambled.h"
#include "app/settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SettingsStore, ReadsFailWithoutTouchingTheCallersValue) {
    int number = 42;
    char text[8] = "keep";
    int size = sizeof text;
    settings_install_store(nullptr);
    EXPECT_EQ(settings_read_dword(SETTING_CHECK_DESC_COUNT, &number), 0);
    EXPECT_EQ(settings_write_dword(SETTING_CHECK_DESC_COUNT, 0), 0);

    MemorySettingsStore store;
    settings_install_store(&store);
    EXPECT_EQ(settings_read_dword(SETTING_CHECK_DESC_COUNT, &number), 0); // missing
    settings_write_text(SETTING_DOWNLOAD_MAIN, "1", 2);
    EXPECT_EQ(settings_read_dword(SETTING_DOWNLOAD_MAIN, &number), 0); // a text is no number
    settings_write_dword(SETTING_DOWNLOAD_FOLDER, 7);
    EXPECT_EQ(settings_read_text(SETTING_DOWNLOAD_FOLDER, text, &size), 0); // a number is no text
    settings_write_text(SETTING_DOWNLOAD_FOLDER, "/a/long/folder", 15);
    EXPECT_EQ(settings_read_text(SETTING_DOWNLOAD_FOLDER, text, &size), 0); // does not fit
    // size gives the room in the buffer on the way in and the bytes the text needs on the way out:
    // 14 characters and the terminating null.
    EXPECT_EQ(size, 15);
    EXPECT_EQ(number, 42);
    EXPECT_STREQ(text, "keep");
    settings_install_store(nullptr);
}

TEST(SettingsStore, ValuesComeBackAsWritten) {
    MemorySettingsStore store;
    settings_install_store(&store);
    // Starts away from 0, so the 0 read below must have come from the store.
    int number = -1;
    ASSERT_EQ(settings_write_dword(SETTING_SAVE_ADDRESS, 0), 1);
    ASSERT_EQ(settings_read_dword(SETTING_SAVE_ADDRESS, &number), 1);
    EXPECT_EQ(number, 0);
    char text[260];
    int size = sizeof text;
    // The 6 bytes are the slash, two characters of two GBK bytes each, and the terminating null.
    ASSERT_EQ(settings_write_text(SETTING_DOWNLOAD_FOLDER, "/下载", 6), 1);
    ASSERT_EQ(settings_read_text(SETTING_DOWNLOAD_FOLDER, text, &size), 1);
    EXPECT_EQ(size, 6);
    EXPECT_STREQ(text, "/下载");
    settings_install_store(nullptr);
}

TEST(Scrambled, StoredBytesDifferFromTheTextAndComeBack) {
    static constexpr Scrambled kText("提示 tip\xFF");
    const std::string plain = "提示 tip\xFF";
    ASSERT_EQ(sizeof kText.bytes, plain.size() + 1);
    for (size_t i = 0; i < plain.size(); i++)
        EXPECT_NE(kText.bytes[i], static_cast<unsigned char>(plain[i]));
    EXPECT_EQ(kText.text(), plain);
    static constexpr Scrambled kEmpty("");
    EXPECT_EQ(kEmpty.text(), "");
}

} // namespace
