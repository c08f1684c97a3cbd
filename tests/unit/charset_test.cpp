#include "text/charset.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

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
    ASSERT_GT(characters, 21000); // glibc maps 21791 two-byte GBK codes; a missing table shows here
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

TEST(Charset, CharactersGbkLacksAreDroppedNotFailed) {
    struct Case {
        const char *utf8;
        const char *gbk;
    } cases[] = {
        {u8"红色", "红色"},
        {u8"红\U0001F600色", "红色"},           // emoji
        {u8"\U0001F600", ""},                   // nothing left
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
    }
}

TEST(Charset, FailuresLetCallersFallBack) {
    int length = 0;
    EXPECT_EQ(utf8_to_gbk(nullptr, &length), nullptr);
    EXPECT_EQ(utf8_to_gbk("a", nullptr), nullptr);
    // A character cut off at the end of the text cannot be converted to its end.
    EXPECT_EQ(utf8_to_gbk("ab\xE7\xBA", &length), nullptr);
    char out[4];
    size_t written = 99;
    EXPECT_EQ(charset_convert("NO-SUCH-CODE", "GBK", "a", 1, out, sizeof out, &written), -1);
    EXPECT_EQ(written, 0u);
    // An output that is too small fails rather than returning a cut text as if whole.
    EXPECT_EQ(charset_convert("UTF-8", "GBK", "abcdef", 6, out, sizeof out, &written), -1);
    EXPECT_EQ(written, 3u);
    EXPECT_STREQ(out, "abc");
}

} // namespace
