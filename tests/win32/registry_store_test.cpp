// The registry store under a key of the test's own (HKEY_CURRENT_USER\SOFTWARE\TamberlowPicsTest\<pid>),
// removed before and after each test: numbers and texts round trip with their types, and a value of
// the wrong type or size reads as missing, so the caller's default applies.
#include "win32/registry_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a fresh fixture, so nothing carries over between tests except what is in the
// registry, and that is deleted on both sides of the body. The store and the raw helpers work on
// the same key: a test can write through one and read through the other, which shows what the
// store really keeps instead of only that it agrees with itself.
class RegistryStoreTest : public ::testing::Test {
  protected:
    // The result is ignored because the key is normally absent here; only an aborted run that had
    // the same process id would have left one.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

    // Writes a raw value past the store, as another program or an older version might have.
    void put_raw(const wchar_t *name, DWORD type, const void *data, DWORD bytes) {
        // RegSetKeyValueW creates a missing key, so this works before the store has written
        // anything. A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name, type, data, bytes), ERROR_SUCCESS);
    }
    std::wstring raw_text(const wchar_t *name, DWORD *type) {
        wchar_t buffer[512] = L"";
        DWORD bytes = sizeof buffer;
        // Without RRF_NOEXPAND a REG_EXPAND_SZ value would come back expanded instead of as
        // stored.
        if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, type, buffer,
                         &bytes) != ERROR_SUCCESS)
            return L"<missing>";
        return buffer;
    }

    // The process id keeps runs at the same time apart. This member must stay above store_, which
    // is initialised from it in declaration order.
    std::wstring key_ = L"SOFTWARE\\TamberlowPicsTest\\" + std::to_wstring(GetCurrentProcessId());
    RegistryStore store_{HKEY_CURRENT_USER, key_};
};

TEST_F(RegistryStoreTest, NumbersRoundTripAsDwordsAndMissingOnesLeaveTheDefault) {
    int value = 7;
    EXPECT_EQ(store_.read_dword("download_zhutu", &value), 0) << "no key yet";
    EXPECT_EQ(value, 7);
    ASSERT_EQ(store_.write_dword("download_zhutu", 0), 1);
    ASSERT_EQ(store_.write_dword("save_duvari_url", 1), 1);
    EXPECT_EQ(store_.read_dword("download_zhutu", &value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(store_.read_dword("save_duvari_url", &value), 1);
    EXPECT_EQ(value, 1);
    // Reads past the store, since a round trip alone would not show the stored type.
    DWORD type = 0, number = 0, bytes = sizeof number;
    ASSERT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), L"download_zhutu", RRF_RT_ANY, &type, &number, &bytes),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(bytes, 4u);
}

TEST_F(RegistryStoreTest, TextsKeepTheirGbkBytesAndAreStoredAsUnicodeStrings) {
    // "D:\图片\红色" in GBK, stored with its terminating zero as callers do.
    const std::string folder = "D:\\\xCD\xBC\xC6\xAC\\\xBA\xEC\xC9\xAB";
    // The size counts the terminating zero: 12 bytes of text make 13.
    ASSERT_EQ(
        store_.write_text("file_dlg_choose_download_to", folder.c_str(), static_cast<int>(folder.size()) + 1),
        1);
    DWORD type = 0;
    EXPECT_EQ(raw_text(L"file_dlg_choose_download_to", &type), L"D:\\图片\\红色");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    char buffer[260];
    // Goes in as the buffer's capacity and comes back as the bytes read, the zero included.
    int size = sizeof buffer;
    ASSERT_EQ(store_.read_text("file_dlg_choose_download_to", buffer, &size), 1);
    ASSERT_EQ(size, static_cast<int>(folder.size()) + 1);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), folder + '\0');
}

TEST_F(RegistryStoreTest, AnEmptyTextIsOneZeroByteAndATooSmallBufferIsAFailedRead) {
    ASSERT_EQ(store_.write_text("file_dlg_choose_download_to", "", 1), 1);
    char buffer[8] = "unused";
    int size = sizeof buffer;
    // A return of 1 with size 1 tells an empty text from a missing one, which returns 0.
    ASSERT_EQ(store_.read_text("file_dlg_choose_download_to", buffer, &size), 1);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(buffer[0], '\0');

    const std::string longer = "C:\\downloads\\pictures";
    ASSERT_EQ(
        store_.write_text("file_dlg_choose_download_to", longer.c_str(), static_cast<int>(longer.size()) + 1),
        1);
    // The text needs 21 bytes and its zero, 22 in all, against 8 here.
    char small[8] = "unused";
    size = sizeof small;
    EXPECT_EQ(store_.read_text("file_dlg_choose_download_to", small, &size), 0);
    EXPECT_STREQ(small, "unused") << "a failed read leaves the buffer as it was";
}

TEST_F(RegistryStoreTest, ValuesOfTheWrongTypeOrSizeReadAsMissing) {
    put_raw(L"download_zhutu", REG_SZ, L"12345678", 18); // a text longer than 4 bytes
    // One UTF-16 character and its zero are 4 bytes, exactly a DWORD's size, so only the type can
    // give it away.
    put_raw(L"download_color_image", REG_SZ, L"1", 4);   // a text that would fit 4 bytes
    unsigned long long wide = 1;
    put_raw(L"download_pc_desc_image", REG_QWORD, &wide, sizeof wide);
    DWORD number = 1;
    put_raw(L"file_dlg_choose_download_to", REG_DWORD, &number, sizeof number);
    // Size and bytes match a DWORD of 1; again only the type differs.
    put_raw(L"check_desc_img_count", REG_BINARY, "\x01\x00\x00\x00", 4);

    for (const char *name :
         {"download_zhutu", "download_color_image", "download_pc_desc_image", "check_desc_img_count"}) {
        // Set anew for each name, so one wrongly accepted value cannot affect the next check.
        int value = 42;
        EXPECT_EQ(store_.read_dword(name, &value), 0) << name;
        EXPECT_EQ(value, 42) << name;
    }
    char buffer[64] = "unused";
    int size = sizeof buffer;
    EXPECT_EQ(store_.read_text("file_dlg_choose_download_to", buffer, &size), 0);
    EXPECT_STREQ(buffer, "unused");
}

TEST_F(RegistryStoreTest, AWriteMakesTheKeyAndLaterWritesReplaceTheValue) {
    ASSERT_EQ(store_.write_dword("check_desc_img_count", 1), 1);
    ASSERT_EQ(store_.write_dword("check_desc_img_count", 0), 1);
    // Starts at 1, the first write's number, so a 0 can only come from the second write.
    int value = 1;
    ASSERT_EQ(store_.read_dword("check_desc_img_count", &value), 1);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(store_.write_text("check_desc_img_count", "x", 2), 1) << "a value may change its type";
    EXPECT_EQ(store_.read_dword("check_desc_img_count", &value), 0);
}

} // namespace
