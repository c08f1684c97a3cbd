/*
 * Checks the parser that turns pasted item text into a name, a page address and lists of images,
 * colour names and videos. The parse helper runs one text through data_block_parse, copies the
 * results into a Parsed and releases the block, so the comparisons work on plain values. A table
 * of cases is run with the default matcher and with the interpreter, and random texts then compare
 * the two with each other.
 */
#include "items/data_block.h"

#include "platform/charset.h"

#include <gtest/gtest.h>

// Must come before the include: by this macro pcre2.h maps its generic names, such as pcre2_config
// below, to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// An owning copy of one parse result. The field order matters, because the cases below fill it by
// position.
struct Parsed {
    DataBlockResult result;
    std::string name;
    std::string pageAddress;
    Texts mainImages, colourImages, descImages, colourNames;
    Texts mainVideos = {}; // left out of the cases that have no video fields
    Texts descVideos = {};
};

// The strings are copied so that they outlive the release of the block.
Texts texts_of(const PtrList *list) {
    Texts out;
    for (int i = 0; i < list->count; i++)
        out.emplace_back(static_cast<const char *>(ptrlist_get(list, i)));
    return out;
}

Parsed parse(const std::string &text, DataBlockEngine engine = DATA_BLOCK_ENGINE_AUTO) {
    DataBlock block;
    Parsed parsed;
    // The parser has to leave the fields readable even for text without a match, since they are
    // read and released whatever the result.
    parsed.result = data_block_parse(text.c_str(), text.size(), &block, engine);
    parsed.name = block.name;
    parsed.pageAddress = block.pageAddress;
    parsed.mainImages = texts_of(block.mainImages);
    parsed.colourImages = texts_of(block.colourImages);
    parsed.descImages = texts_of(block.descImages);
    parsed.colourNames = texts_of(block.colourNames);
    parsed.mainVideos = texts_of(block.mainVideos);
    parsed.descVideos = texts_of(block.descVideos);
    data_block_release(&block);
    return parsed;
}

// Compares field by field so that a failure names the differing field; context says which text it
// was.
void expect_same(const Parsed &a, const Parsed &b, const std::string &context) {
    EXPECT_EQ(a.result, b.result) << context;
    EXPECT_EQ(a.name, b.name) << context;
    EXPECT_EQ(a.pageAddress, b.pageAddress) << context;
    EXPECT_EQ(a.mainImages, b.mainImages) << context;
    EXPECT_EQ(a.colourImages, b.colourImages) << context;
    EXPECT_EQ(a.descImages, b.descImages) << context;
    EXPECT_EQ(a.colourNames, b.colourNames) << context;
    EXPECT_EQ(a.mainVideos, b.mainVideos) << context;
    EXPECT_EQ(a.descVideos, b.descVideos) << context;
}

struct BlockCase {
    const char *label;
    std::string text;
    // Its result is DATA_BLOCK_READ in every case, even where nothing is read, so that value alone
    // does not tell that an item was found.
    Parsed expected;
};

// Texts in this file are GBK (the compiler's execution character set), as the dialog hands them over;
// the encoded fields carry UTF-8 bytes: 红 E7 BA A2, 白 E7 99 BD, 色 E8 89 B2.
const std::vector<BlockCase> &block_cases() {
    // The names field runs across line breaks to the next comma, which is how a following block
    // gets swallowed. Colour images keep their repeats because names pair with them by position;
    // unequal counts lose the names. After a match the walk goes on from where it ended: when a
    // seven-field block is followed by another, the rest begins at the comma before the video, so
    // that comma and the video address become the name. The main field then starts with b instead
    // of http, and its entry is dropped.
    static const std::vector<BlockCase> cases = {
        {"full block, names and page address decoded to GBK",
         "女式羊毛衫 2024\nhttp://img/m1.jpg;http://img/m2.jpg,http://img/c1.jpg;http://img/c2.jpg,"
         "http://img/d1.jpg,%E7%BA%A2%E8%89%B2;%E7%99%BD%E8%89%B2,"
         "https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D42",
         {DATA_BLOCK_READ,
          "女式羊毛衫 2024",
          "https://item.taobao.com/item.htm?id=42",
          {"http://img/m1.jpg", "http://img/m2.jpg"},
          {"http://img/c1.jpg", "http://img/c2.jpg"},
          {"http://img/d1.jpg"},
          {"红色", "白色"}}},
        {"three commas: no page address, CR LF line break",
         "n\r\nhttp://m,http://c,http://d,%E7%BA%A2",
         {DATA_BLOCK_READ, "n", "", {"http://m"}, {"http://c"}, {"http://d"}, {"红"}}},
        {"entries without http are dropped, any case of http is kept",
         "n\n//img/a.jpg;ftp://x;;HTTP://A;Https://b;httpx,,http://d;d2;,",
         {DATA_BLOCK_READ, "n", "", {"HTTP://A", "Https://b", "httpx"}, {}, {"http://d"}, {}}},
        {"repeats: main and description images once, colour images every time",
         "n\nhttp://a;http://a;http://b,http://c;http://c,http://d;http://d,x;y",
         {DATA_BLOCK_READ,
          "n",
          "",
          {"http://a", "http://b"},
          {"http://c", "http://c"},
          {"http://d"},
          {"x", "y"}}},
        {"three colour images with two names keep the images and lose the names",
         "n\nhttp://m,http://c1;http://c2;http://c3,,a;b",
         {DATA_BLOCK_READ, "n", "", {"http://m"}, {"http://c1", "http://c2", "http://c3"}, {}, {}}},
        {"UTF-8 that GBK cannot hold keeps its four-byte form (a valid code point outside GBK)",
         "n\nhttp://m,http://c,,%D2%B3",
         {DATA_BLOCK_READ,
          "n",
          "",
          {"http://m"},
          {"http://c"},
          {},
          {platform_charset_holds_every_character() ? "\x81\x30\xDC\x37" : ""}}},
        {"an empty name field pairs with one colour image",
         "n\nhttp://m,http://c,http://d,",
         {DATA_BLOCK_READ, "n", "", {"http://m"}, {"http://c"}, {"http://d"}, {""}}},
        {"plus becomes a space; bytes that are not UTF-8 are kept decoded",
         "n\nhttp://m,http://c1;http://c2,,a+b;%C4%E3,%B3%C4",
         {DATA_BLOCK_READ,
          "n",
          "\xB3\xC4",
          {"http://m"},
          {"http://c1", "http://c2"},
          {},
          {"a b", "\xC4\xE3"}}},
        {"a second block after a first is swallowed by the first block's last field",
         "n1\nhttp://m1,http://c1,http://d1,x\nn2\nhttp://m2,http://c2,http://d2,y,http%3A%2F%2Fp2",
         {DATA_BLOCK_READ,
          "n1",
          "http://c2",
          {"http://m1"},
          {"http://c1"},
          {"http://d1"},
          {"x\nn2\nhttp://m2"}}},
        {"seven fields: main and description videos, http entries only, repeats dropped",
         "n\nhttp://m,http://c,http://d,x,http%3A%2F%2Fp,http://v1;ftp://v;HTTPS://v2;http://v1;,http://"
         "dv;dv2",
         {DATA_BLOCK_READ,
          "n",
          "http://p",
          {"http://m"},
          {"http://c"},
          {"http://d"},
          {"x"},
          {"http://v1", "HTTPS://v2"},
          {"http://dv"}}},
        {"six fields: main videos only; an empty page address field keeps its place",
         "n\nhttp://m,,,,,http://v1",
         {DATA_BLOCK_READ, "n", "", {"http://m"}, {}, {}, {}, {"http://v1"}, {}}},
        {"an empty sixth field: description videos only",
         "n\nhttp://m,,,,,,http://dv",
         {DATA_BLOCK_READ, "n", "", {"http://m"}, {}, {}, {}, {}, {"http://dv"}}},
        {"an eighth field is no video field and starts no item on the same line",
         "n\nhttp://m,,,,,http://v,http://dv,http://x",
         {DATA_BLOCK_READ, "n", "", {"http://m"}, {}, {}, {}, {"http://v"}, {"http://dv"}}},
        {"fields after a line break are the next block's, not videos",
         "n1\nhttp://m1,http://c1,http://d1,x,http%3A%2F%2Fp1\nn2\nhttp://m2,http://c2,http://"
         "d2,y,http%3A%2F%2Fp2",
         {DATA_BLOCK_READ,
          "n1",
          "http://p1\nn2\nhttp://m2",
          {"http://m1"},
          {"http://c1"},
          {"http://d1"},
          {"x"}}},
        {"a seven-field block followed by another reads the later block as five fields did",
         "a\nhttp://1,,,,,http://v\nb\nhttp://2,,,,",
         {DATA_BLOCK_READ, ",http://v", "", {"http://1"}, {}, {}, {}}},
        {"a further match adds to the lists and replaces the name",
         "a\nhttp://1,,,,,b\nhttp://2,,,,",
         {DATA_BLOCK_READ, ",b", "", {"http://1", "http://2"}, {}, {}, {}}},
        {"a line that a lone CR breaks is no name line: the name starts after the CR",
         "junk\r\rname\nhttp://m,,,",
         {DATA_BLOCK_READ, "name", "", {"http://m"}, {}, {}, {}}},
        {"no line break: nothing is read",
         "name http://m,http://c,http://d,x",
         {DATA_BLOCK_READ, "", "", {}, {}, {}, {}}},
        {"only two commas: nothing is read",
         "name\nhttp://m,http://c,http://d",
         {DATA_BLOCK_READ, "", "", {}, {}, {}, {}}},
        {"CR CR LF does not end a name line",
         "name\r\r\nhttp://m,,,",
         {DATA_BLOCK_READ, "", "", {}, {}, {}, {}}},
    };
    return cases;
}

TEST(DataBlock, CasesGiveTheirFieldsWithEitherMatcher) {
    for (const BlockCase &c : block_cases()) {
        expect_same(parse(c.text), c.expected, c.label);
        // Forces the interpreter on the same text; the added label tells its failures from those
        // of the default matcher.
        expect_same(parse(c.text, DATA_BLOCK_ENGINE_INTERPRETER), c.expected,
                    std::string(c.label) + " (interpreter)");
    }
}

TEST(DataBlock, LongNameAndPageAddressAreCutToCapacity) {
    std::string name(2000, 'n');
    // 7 + 1500 = 1507 bytes. The cut shows only while DATA_BLOCK_TEXT_SIZE is no larger than that;
    // a bigger buffer would hold the whole address, and substr would return it uncut.
    std::string page = "http://" + std::string(1500, 'p');
    // Three empty fields (colour images, description images, colour names) put the page address in
    // fifth place.
    Parsed parsed = parse(name + "\nhttp://m,,,," + page);
    // One byte of the capacity goes to the terminating zero.
    EXPECT_EQ(parsed.name, name.substr(0, DATA_BLOCK_TEXT_SIZE - 1));
    EXPECT_EQ(parsed.pageAddress, page.substr(0, DATA_BLOCK_TEXT_SIZE - 1));
}

// The interpreter tries only the first start of each line and stops after a line whose break could
// not be followed by three commas; that must find exactly the matches of the plain walk. Random texts
// over the bytes that matter to the pattern compare it with the JIT walk.
TEST(DataBlock, InterpreterWalkMatchesTheJitWalkOnRandomTexts) {
    uint32_t jit = 0;
    // Without JIT support there is no second walk to compare with, so the test is skipped instead
    // of passing emptily.
    pcre2_config(PCRE2_CONFIG_JIT, &jit);
    if (jit == 0) GTEST_SKIP() << "PCRE2 has no JIT on this machine";
    // Commas and line feeds are listed twice, giving each a chance of 2 in 10, so more texts reach
    // a line break followed by three commas. These bytes cannot spell http, so the image and video
    // lists stay empty and the comparison rests on the other fields.
    const char alphabet[] = {'a', 'h', ',', ',', ';', '\r', '\n', '\n', '%', '+'};
    // A fixed seed gives the same texts on each run. Plain remainders are used because the output
    // of the standard distributions may differ between libraries.
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; round++) {
        std::string text(random() % 40, ' ');
        for (char &c : text)
            c = alphabet[random() % sizeof alphabet];
        expect_same(parse(text), parse(text, DATA_BLOCK_ENGINE_INTERPRETER), "text: " + text);
        // One differing text is enough; going on could print thousands more.
        if (HasFailure()) return;
    }
}

} // namespace
