#include "platform/charset.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

#ifdef _WIN32
// The system's own strict conversion of one character through the code page API (936 for GBK);
// false when the character has no mapping.
bool library_convert(const char *from, const char *to, const std::string &in, std::string &out) {
    UINT fromPage = strcmp(from, "GBK") == 0 ? 936 : CP_UTF8;
    UINT toPage = strcmp(to, "GBK") == 0 ? 936 : CP_UTF8;
    wchar_t wide[8];
    int units =
        MultiByteToWideChar(fromPage, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), wide, 8);
    // The user-defined codes, which 936 maps to the private use area, are no GBK characters here.
    if (units <= 0 || (wide[0] >= 0xE000 && wide[0] <= 0xF8FF)) return false;
    char buffer[16];
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(toPage, 0, wide, units, buffer, sizeof buffer, nullptr,
                                    toPage == CP_UTF8 ? nullptr : &usedDefault);
    if (bytes <= 0 || usedDefault) return false;
    out.assign(buffer, static_cast<size_t>(bytes));
    return true;
}
#else
// The C library's own strict conversion of one character; false when the character has no mapping.
bool library_convert(const char *from, const char *to, const std::string &in, std::string &out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char buffer[16];
    char *inPtr = const_cast<char *>(in.data());
    size_t inLeft = in.size();
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0) return false;
    out.assign(buffer, static_cast<size_t>(outPtr - buffer));
    return true;
}
#endif

TEST(Charset, EveryGbkCharacterMatchesTheLibraryConversion) {
    // Walk every two-byte GBK code; each one the library maps to Unicode must come back from
    // utf8_to_gbk exactly as the library's own UTF-8 to GBK conversion writes it. One long text
    // also checks that the output buffer is large enough for a whole page of such characters.
    std::string utf8All;
    std::string gbkExpected;
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; lead++) {
        for (int trail = 0x40; trail <= 0xFE; trail++) {
            if (trail == 0x7F) continue;
            std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
            std::string utf8;
            if (!library_convert("GBK", "UTF-8", gbk, utf8)) continue;
            std::string back;
            ASSERT_TRUE(library_convert("UTF-8", "GBK", utf8, back));
            utf8All += utf8;
            gbkExpected += back;
            characters++;
        }
    }
    // glibc and code page 936 both map 21791 two-byte GBK codes (936's user-defined codes left out);
    // a missing table shows here.
    EXPECT_EQ(characters, 21791);
    int length = -1;
    char *converted = utf8_to_gbk(utf8All.c_str(), &length);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(static_cast<size_t>(length), gbkExpected.size());
    EXPECT_TRUE(std::string(converted, static_cast<size_t>(length)) == gbkExpected);
    free(converted);

    char *roundTrip = gbk_to_utf8(gbkExpected.c_str(), &length);
    ASSERT_NE(roundTrip, nullptr);
    EXPECT_TRUE(std::string(roundTrip, static_cast<size_t>(length)) == utf8All);
    free(roundTrip);
}

// Characters GBK lacks (emoji, Korean, the trade mark sign, accented Latin letters) keep their GB18030
// form, and come back from it unchanged; GBK's own characters keep their GBK bytes.
TEST(Charset, CharactersGbkLacksArriveWholeAndComeBack) {
    if (!platform_charset_holds_every_character()) GTEST_SKIP() << "no GB18030 converter here (Wine 8)";
    struct Case {
        const char *utf8;
        const char *gbk;
    } cases[] = {
        {u8"红色", "\xBA\xEC\xC9\xAB"},
        {u8"红\U0001F600色", "\xBA\xEC\x94\x39\xFC\x36\xC9\xAB"}, // emoji
        {u8"\U0001F389\U0001F457", "\x94\x39\xBD\x35\x94\x39\xD2\x31"},
        {u8"한 ™ é", "\x83\x36\x84\x33 \x81\x36\xBE\x34 \xA8\xA6"},
        {"plain ascii 123", "plain ascii 123"}, // unchanged
        {"", ""},
    };
    for (const Case &c : cases) {
        int length = -1;
        char *out = utf8_to_gbk(c.utf8, &length);
        ASSERT_NE(out, nullptr) << c.utf8;
        EXPECT_STREQ(out, c.gbk);
        EXPECT_EQ(length, static_cast<int>(strlen(c.gbk)));
        free(out);
        std::string back;
        EXPECT_TRUE(gbk_to_utf8_string(c.gbk, strlen(c.gbk), back));
        EXPECT_EQ(back, c.utf8);
    }
}

// Where glibc's GB18030 and code page 54936 could part: the user-defined codes are the private use
// characters in both; 0xFF and a cut character are no text; the euro sign that GBK wrote as the one
// byte 0x80 still reads as the euro sign; the dashes and middle dot sit where both tables put them.
TEST(Charset, BothBuildsReadTheSameText) {
    struct Case {
        const char *gbk;
        const char *utf8; // null: not text
    } cases[] = {
        {"\xAA\xA1", u8"\uE000"},
        {"\xA1\x40", u8"\uE4C6"},
        {"a\xFF", nullptr},
        {"\xD6", nullptr},
        {"\x81\x30\x81", nullptr},
        {"\x80", u8"\u20AC"},
        {"a\x80\xBA\x80", u8"a\u20AC\u7C1A"},
        {"\xA1\xA4", u8"\u00B7"},
        {"\xA1\xAA", u8"\u2014"},
        {"\xA8\x44", u8"\u2015"},
    };
    for (const Case &c : cases) {
        std::string utf8;
        EXPECT_EQ(gbk_to_utf8_string(c.gbk, strlen(c.gbk), utf8), c.utf8 != nullptr) << c.gbk;
        if (c.utf8 != nullptr) {
            EXPECT_EQ(utf8, c.utf8);
        }
    }
    if (!platform_charset_holds_every_character()) return; // no GB18030 converter here (Wine 8)
    std::string euro;
    EXPECT_TRUE(gbk_to_utf8_string("\xA2\xE3", 2, euro));
    EXPECT_EQ(euro, u8"\u20AC") << "GB18030's own euro sign";
    std::string gbk;
    ASSERT_TRUE(utf8_to_gbk_string(u8"a\uE000\u30FB\u20ACb", strlen(u8"a\uE000\u30FB\u20ACb"), gbk));
    EXPECT_EQ(gbk, "a\xAA\xA1\x81\x39\xA7\x39\xA2\xE3"
                   "b");
}

TEST(Charset, FailuresLetCallersFallBack) {
    int length = 0;
    EXPECT_EQ(utf8_to_gbk(nullptr, &length), nullptr);
    EXPECT_EQ(utf8_to_gbk("a", nullptr), nullptr);
    // A character cut off at the end of the text cannot be converted to its end.
    EXPECT_EQ(utf8_to_gbk("ab\xE7\xBA", &length), nullptr);
    char out[4];
    size_t written = 99;
    EXPECT_EQ(charset_convert("NO-SUCH-CODE", PLATFORM_TEXT_CHARSET, "a", 1, out, sizeof out, &written), -1);
    EXPECT_EQ(written, 0u);
    // An output that is too small fails rather than returning a cut text as if whole.
    EXPECT_EQ(charset_convert("UTF-8", PLATFORM_TEXT_CHARSET, "abcdef", 6, out, sizeof out, &written), -1);
    EXPECT_EQ(written, 3u);
    EXPECT_STREQ(out, "abc");
}

} // namespace

namespace {

// Nothing a line brings can steer a terminal: control characters are escaped after converting
// (C1 included), and a line that is not GBK has every byte from 0x80 escaped.
TEST(Charset, TerminalLinesEscapeEveryControlCharacter) {
    const struct {
        const char *name;
        std::string gbk;
        std::string shown;
    } cases[] = {
        {"GBK text", "\xc4\xe3\xba\xc3 ok", "\xe4\xbd\xa0\xe5\xa5\xbd ok"},
        {"C0 and DEL", "a\x1b[2J\x07\x7f", "a\\x1b[2J\\x07\\x7f"},
        {"line breaks stay", "a\r\nb\nc\rd", "a\r\nb\nc\\x0dd"},
        {"CSI in a line that is not GBK",
         "HTTP/1.1 500 \xff\xc2\x9b"
         "2J",
         "HTTP/1.1 500 \\xff\\xc2\\x9b2J"},
        {"OSC in a line that is not GBK",
         "x\xff\xc2\x9d"
         "0;t\x07",
         "x\\xff\\xc2\\x9d0;t\\x07"},
        {"a lead byte at the end", "ok\x81", "ok\\x81"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gbk_to_utf8_for_terminal(c.gbk), c.shown) << c.name;
}

} // namespace
