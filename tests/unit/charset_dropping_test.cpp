#include "text/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The C library's converter skips what GBK cannot hold, but on a long text it stops after each internal
// block in which it skipped something. Every character GBK holds must still arrive, in both the heap and
// the string form.
TEST(CharsetDropping, LongTextKeepsEverythingAfterTheFirstDroppedCharacter) {
    std::string utf8, expected;
    for (int i = 0; i < 20000; i++) {
        utf8 += u8"红";
        expected += "红";
        if (i % 50 == 0) utf8 += u8"😀";
    }
    std::string gbk;
    ASSERT_TRUE(utf8_to_gbk_string(utf8.data(), utf8.size(), gbk));
    EXPECT_EQ(gbk.size(), expected.size());
    EXPECT_TRUE(gbk == expected);

    int length = 0;
    char *heap = utf8_to_gbk(utf8.c_str(), &length);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(std::string(heap, static_cast<size_t>(length)), expected);
    free(heap);
}

} // namespace
