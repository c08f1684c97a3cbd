// The window's edge conversions between the program's GB18030 and UTF-16 through code page 54936: texts
// round trip, characters outside GBK among them, only a lone surrogate is dropped on the way in, and
// path separators turn round in the UTF-16 form only, so a character whose second byte is 0x5C ("\")
// is never split.
#include "win32/wide_text.h"

#include "platform/charset.h"

#include <gtest/gtest.h>

namespace {

struct EdgeCase {
    const char *name;
    std::string gbk;
    std::wstring wide;
    bool outsideGbk = false; // needs the system's GB18030 converter, which Wine 8 lacks
};

void PrintTo(const EdgeCase &c, std::ostream *out) {
    *out << c.name;
}

class WideTextRoundTrip : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(WideTextRoundTrip, BothWays) {
    const EdgeCase &c = GetParam();
    if (c.outsideGbk && !platform_charset_holds_every_character()) GTEST_SKIP() << "no code page 54936 here";
    EXPECT_EQ(wide_from_gbk(c.gbk), c.wide);
    EXPECT_EQ(gbk_from_wide(c.wide), c.gbk);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WideTextRoundTrip,
    ::testing::Values(EdgeCase{"empty", "", L""}, EdgeCase{"ascii", "Tamberlow(V8.0)", L"Tamberlow(V8.0)"},
                      EdgeCase{"chinese", "\xCC\xED\xBC\xD3\xB1\xA6\xB1\xB4", L"添加宝贝"},
                      // 乗 is 0x81 0x5C in GBK: its second byte is "\".
                      EdgeCase{"second byte 0x5C", "\x81\x5C", L"乗"},
                      EdgeCase{"log line with CR LF", "12:00:00 \xCD\xEA\xB3\xC9\r\n", L"12:00:00 完成\r\n"},
                      // Four-byte characters: emoji (surrogate pairs in UTF-16), Korean, the trade mark.
                      EdgeCase{"outside GBK",
                               "\x94\x39\xBD\x35\x94\x39\xD2\x31\x83\x36\x84\x33\x81\x36\xBE\x34",
                               L"\U0001F389\U0001F457\uD55C\u2122", true}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(WideTextIn, OnlyALoneSurrogateIsDropped) {
    // An emoji (a surrogate pair), a lone surrogate and a Korean syllable around GBK text.
    std::wstring typed = L"红\U0001F600色\xD800蓝\uAC00";
    if (platform_charset_holds_every_character())
        EXPECT_EQ(gbk_from_wide(typed), "\xBA\xEC\x94\x39\xFC\x36\xC9\xAB\xC0\xB6\x82\x37\xCF\x35");
    else // GBK only (Wine 8): what GBK cannot hold is dropped
        EXPECT_EQ(gbk_from_wide(typed), "\xBA\xEC\xC9\xAB\xC0\xB6");
}

TEST(WideTextOut, ABrokenGbkByteShowsAsAMarkWithoutLosingTheRest) {
    std::wstring shown = wide_from_gbk("a\xFF"
                                       "b");
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), L'a');
    EXPECT_EQ(shown.back(), L'b');
}

TEST(WidePath, SeparatorsTurnRoundInTheWideFormOnly) {
    // The program's "C:/图片/乗" (乗's second GBK byte is "\") is the shell's "C:\图片\乗" and back;
    // "图片📷" stays whole.
    const std::string gbk = "C:/\xCD\xBC\xC6\xAC/\x81\x5C";
    EXPECT_EQ(wide_path_from_gbk(gbk), L"C:\\图片\\乗");
    EXPECT_EQ(gbk_path_from_wide(L"C:\\图片\\乗"), gbk);
    if (!platform_charset_holds_every_character()) return; // no code page 54936 here (Wine 8)
    const std::string camera = "C:/\xCD\xBC\xC6\xAC\x94\x39\xE2\x31";
    EXPECT_EQ(wide_path_from_gbk(camera), L"C:\\图片\U0001F4F7");
    EXPECT_EQ(gbk_path_from_wide(L"C:\\图片\U0001F4F7"), camera);
}

} // namespace
