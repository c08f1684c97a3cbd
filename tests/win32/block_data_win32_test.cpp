// What the open-file dialog leaves for several chosen files becomes one GBK path a file; the clipboard's
// text is read back as the program's GB18030.
#include "win32/block_data_win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ChosenFiles, OnePathOrAFolderWithItsNames) {
    struct Case {
        const wchar_t *buffer; // with its zeros, as the dialog leaves it
        size_t units;
        std::vector<std::string> files;
    } cases[] = {
        {L"C:\\数据\\一.txt\0", 12, {"C:/数据/一.txt"}},
        {L"C:\\数据\0一.txt\0二.txt\0", 18, {"C:/数据/一.txt", "C:/数据/二.txt"}},
        {L"Z:\\\0a.txt\0b.txt\0", 16, {"Z:/a.txt", "Z:/b.txt"}},
        {L"\0", 2, {}},
    };
    for (const Case &c : cases) {
        std::wstring buffer(c.buffer, c.units);
        buffer += L'\0';
        buffer += L'\0';
        EXPECT_EQ(chosen_files_win32(buffer.c_str()), c.files) << c.files.size();
    }
}

TEST(ClipboardText, ComesBackAsGb18030) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const wchar_t text[] = L"羊毛衫\r\nhttp://img/a.jpg";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    memcpy(GlobalLock(memory), text, sizeof text);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    std::string gbk;
    ASSERT_TRUE(clipboard_text_win32(nullptr, gbk));
    EXPECT_EQ(gbk, "羊毛衫\r\nhttp://img/a.jpg");
}

} // namespace
