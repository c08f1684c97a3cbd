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

} // namespace
