/*
 * Checks the conversion of decimal text and of single hex digits to numbers, each through a table
 * of inputs and expected values, with no state shared between cases.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TextToInt, ReadsLikeAtoiAndSaturates) {
    // Reading stops at the first character that does not fit, so "12abc" gives 12 and "+-1" gives
    // 0. 2147483648 is one past INT_MAX and stays there, yet leading zeros do not count towards
    // overflow.
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"80", 80},
        {" \t\r\n\v\f+443", 443},
        {"-17", -17},
        {"12abc", 12},
        {"3 4", 3},
        {"", 0},
        {"-", 0},
        {"+-1", 0},
        {"x1", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"00000000000000000000042", 42},
        {"99999999999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999999999", INT_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text_to_int(c.text), c.expected) << '"' << c.text << '"';
}

TEST(HexDigitValue, DigitsOfBothCasesAndTheirNeighbours) {
    const struct {
        char c;
        int expected;
    } cases[] = {
        {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},  {'/', -1},    {':', -1},
        {'`', -1}, {'g', -1}, {'@', -1}, {'G', -1}, {' ', -1}, {'\0', -1}, {'\xA3', -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex_digit_value(c.c), c.expected) << "byte " << static_cast<int>(c.c);
}

} // namespace
