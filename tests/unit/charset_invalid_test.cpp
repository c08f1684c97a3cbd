#include "platform/charset.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Bytes that are not UTF-8 make the conversion fail, wherever they stand, so that callers use the
// unconverted bytes; a character GBK lacks is no failure: it takes its four-byte form.
TEST(CharsetInvalidInput, FailsInsteadOfDroppingBytes) {
    for (const char *text : {"Agent\xC4\xE3\xFF",
                             "\xFF"
                             "abc",
                             "a\x80"
                             "b",
                             "\xC4\xE3\xBA\xC3"}) {
        int length = -1;
        char *converted = utf8_to_gbk(text, &length);
        EXPECT_EQ(converted, nullptr) << text;
        free(converted);
    }
    if (!platform_charset_holds_every_character()) return; // no GB18030 converter here (Wine 8)
    int length = -1;
    char *converted = utf8_to_gbk(u8"a\u04B3b", &length); // valid UTF-8, not in GBK
    ASSERT_NE(converted, nullptr);
    EXPECT_STREQ(converted, "a\x81\x30\xDC\x37"
                            "b");
    free(converted);
}

// A thread reuses its converters: whatever one conversion ended with (bytes that are not text, a
// character cut off at the end, an output too small), the next conversion between the same sets
// starts afresh and comes out as it would alone.
TEST(CharsetInvalidInput, AConversionStartsAfreshWhateverTheOneBeforeEndedWith) {
    struct Case {
        const char *what;
        const char *from;
        const char *to;
        std::string input;
        size_t capacity;
    } cases[] = {
        {"bytes that are not UTF-8", "UTF-8", PLATFORM_TEXT_CHARSET, "a\x80\xC4", 64},
        {"a GB18030 character cut off at the end", PLATFORM_TEXT_CHARSET, "UTF-8", "\xC4\xE3\xC4", 64},
        {"an output too small", PLATFORM_TEXT_CHARSET, "UTF-8", "\xC4\xE3\xBA\xC3\xC4\xE3", 4},
    };
    const std::string utf8 = u8"你好, 宝贝";
    const std::string gbk = "\xC4\xE3\xBA\xC3, \xB1\xA6\xB1\xB4";
    for (const Case &c : cases) {
        char scratch[64];
        size_t written = 0;
        EXPECT_EQ(platform_charset_convert(c.from, c.to, c.input.data(), c.input.size(), scratch, c.capacity,
                                           &written),
                  -1)
            << c.what;
        bool toUtf8 = std::string(c.to) == "UTF-8";
        const std::string &clean = toUtf8 ? gbk : utf8;
        std::string out;
        ASSERT_TRUE(platform_charset_convert_string(c.from, c.to, clean.data(), clean.size(), out)) << c.what;
        EXPECT_TRUE(out == (toUtf8 ? utf8 : gbk)) << c.what;
    }
}

} // namespace
