#include "text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string trimmed(const char *input) {
    // Guard bytes on both sides: trimming must not touch anything outside the text.
    std::vector<char> buffer(strlen(input) + 3, '#');
    memcpy(buffer.data() + 1, input, strlen(input) + 1);
    char *kept = text_trim(buffer.data() + 1);
    EXPECT_EQ(buffer.front(), '#');
    EXPECT_EQ(buffer.back(), '#');
    return kept;
}

TEST(TextTrim, RemovesOnlyTheFourWhitespaceBytes) {
    struct Case {
        const char *input;
        const char *expected;
    } cases[] = {
        {"  abc \r\n", "abc"},
        {"   ", ""},
        {"", ""},
        {"\t\r\n x y \t", "x y"},
        {"\x0b"
         "a\x0c",
         "\x0b"
         "a\x0c"}, // vertical tab and form feed are not whitespace
        {"\x1f", "\x1f"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trimmed(c.input), c.expected) << c.input;
}

TEST(TextAffixes, CaseInsensitivePrefixAndSuffix) {
    struct Case {
        const char *text;
        const char *affix;
        int starts;
        int ends;
    } cases[] = {
        {"HTTP://x", "http", 1, 0},
        {"Http", "http", 1, 1},
        {"htt", "http", 0, 0},
        {"", "", 1, 1},
        {"a", "", 0, 0},
        {"pic.JPG", ".jpg", 0, 1},
        {"OpenWith.exe", "openwith.EXE", 1, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text_starts_with_nocase(c.text, c.affix), c.starts) << c.text << " / " << c.affix;
        EXPECT_EQ(text_ends_with_nocase(c.text, c.affix), c.ends) << c.text << " / " << c.affix;
    }
}

TEST(TextAffixes, WholeTextEqualityIgnoresAsciiCase) {
    EXPECT_EQ(text_equals_nocase("PNG", "png"), 1);
    EXPECT_EQ(text_equals_nocase("", ""), 1);
    EXPECT_EQ(text_equals_nocase("pn", "png"), 0);
    EXPECT_EQ(text_equals_nocase("pngx", "png"), 0);
}

std::vector<std::string> all_fields(const char *input, const char *separators, bool token) {
    std::string copy(input);
    char *cursor = copy.data();
    std::vector<std::string> out;
    while (char *piece = token ? text_next_token(&cursor, separators) : text_next_field(&cursor, separators))
        out.emplace_back(piece);
    EXPECT_EQ(cursor, nullptr);
    return out;
}

TEST(TextSplit, FieldsKeepEmptyOnes) {
    using V = std::vector<std::string>;
    EXPECT_EQ(all_fields("1^^x^", "^", false), (V{"1", "", "x", ""}));
    EXPECT_EQ(all_fields("", ";", false), (V{""}));
    EXPECT_EQ(all_fields("a;b,c", ";,", false), (V{"a", "b", "c"}));
    EXPECT_EQ(all_fields("only", "^", false), (V{"only"}));
}

TEST(TextSplit, TokensSplitAtTheWholeSeparator) {
    using V = std::vector<std::string>;
    EXPECT_EQ(all_fields("HTTP/1.1 200 OK\r\nA: 1\r\n\r\nB", "\r\n", true),
              (V{"HTTP/1.1 200 OK", "A: 1", "", "B"}));
    EXPECT_EQ(all_fields("a\rb\nc", "\r\n", true), (V{"a\rb\nc"}));
    char *none = nullptr;
    EXPECT_EQ(text_next_token(&none, "\r\n"), nullptr);
    EXPECT_EQ(text_next_field(&none, "^"), nullptr);
}

} // namespace

namespace {

TEST(TextGbkCut, NeverEndsInsideACharacter) {
    struct Case {
        const char *text;
        size_t max;
        size_t expected;
    } cases[] = {
        {"abc", 2, 2},
        {"\xBA\xEC\xC9\xAB", 3, 2}, // 红色 cut at 3 keeps only 红
        {"\xBA\xEC\xC9\xAB", 4, 4},
        {"a\xBA\xEC", 2, 1},
        {"a\xBA\x5C"
         "b",
         3, 3},                      // a trail byte that looks like a backslash belongs to its lead
        {"\xBA", 5, 1},              // a lone lead byte at the end counts as one byte
        {"a\x94\x39\xBD\x35", 4, 1}, // an emoji (four bytes) is never cut
        {"a\x94\x39\xBD\x35", 5, 5},
        {"\x94\x39\xBD\x35\x94\x39\xD2\x31", 7, 4},
        {"\x94\x39\xBD", 2, 2}, // a cut four-byte character is a pair and a byte
        {"", 10, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text_gbk_cut_length(c.text, strlen(c.text), c.max), c.expected) << c.text << " " << c.max;
}

// Outside text shown to the user: no control byte passes raw; the program's own line breaks may.
TEST(TextEscapeControls, ControlBytesBecomeVisibleEscapes) {
    struct Case {
        const char *in, *escaped, *keepingLines;
    } cases[] = {
        {"\x1b[31mred", "\\x1b[31mred", "\\x1b[31mred"},
        {"a\r\nb", "a\\x0d\\x0ab", "a\r\nb"},
        {"a\rb\n", "a\\x0db\\x0a", "a\\x0db\n"}, // a lone CR would overwrite the line
        {"\x07\x7f\t", "\\x07\\x7f\\x09", "\\x07\\x7f\\x09"},
        {"红色\xBA\x5C ~", "红色\xBA\x5C ~", "红色\xBA\x5C ~"}, // GBK and printable ASCII stay
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text_escape_controls(c.in), c.escaped) << c.in;
        EXPECT_EQ(text_escape_controls_keep_lines(c.in), c.keepingLines) << c.in;
    }
}

} // namespace
