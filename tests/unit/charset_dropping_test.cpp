#include "platform/charset.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A long text with characters outside GBK (emoji every fifty characters) arrives whole, in both the
// heap and the string form, each emoji in its four-byte GB18030 form, and converts back unchanged.
TEST(CharsetLongText, EveryCharacterArrivesAndConvertsBack) {
    if (!platform_charset_holds_every_character()) GTEST_SKIP() << "no GB18030 converter here (Wine 8)";
    std::string utf8, expected;
    for (int i = 0; i < 20000; i++) {
        utf8 += u8"红";
        expected += "\xBA\xEC";
        if (i % 50 == 0) {
            utf8 += u8"😀";
            expected += "\x94\x39\xFC\x36";
        }
    }
    std::string gbk;
    ASSERT_TRUE(utf8_to_gbk_string(utf8.data(), utf8.size(), gbk));
    EXPECT_EQ(gbk.size(), expected.size());
    EXPECT_TRUE(gbk == expected);

    int length = 0;
    char *heap = utf8_to_gbk(utf8.c_str(), &length);
    ASSERT_NE(heap, nullptr);
    EXPECT_TRUE(std::string(heap, static_cast<size_t>(length)) == expected);
    free(heap);

    std::string back;
    ASSERT_TRUE(gbk_to_utf8_string(gbk.data(), gbk.size(), back));
    EXPECT_TRUE(back == utf8);
}

} // namespace
