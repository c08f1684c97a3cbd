/*
 * Checks three address helpers against tables of inputs and expected results: splitting an address
 * into host, path, port and TLS flag, finding a file extension, and decoding plus signs and
 * percent escapes. A successful url_parse fills a UrlParts that the test compares and then hands
 * to url_parts_free. The other two helpers write into buffers the tests own, so their cases also
 * pin down the closing zero.
 */
#include "net/url.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// In rows with ok 0 the other results are placeholders: the loop then checks only that the host is
// null.
struct ParseCase {
    const char *address;
    int ok;
    const char *host;
    const char *path;
    int port;
    int tls;
};

TEST(UrlParse, SplitsHostPortAndPath) {
    const ParseCase cases[] = {
        {"https://img.example.com/x?y=1", 1, "img.example.com", "/x?y=1", 443, 1},
        {"http://img.example.com:8080", 1, "img.example.com", "/", 8080, 0},
        {"http://h:8080/a/b.jpg#f", 1, "h", "/a/b.jpg#f", 8080, 0},
        {"HTTPS://H/x", 1, "H", "/x", 443, 1},       // the scheme is read without case
        {"hTtPs://h:8443/x", 1, "h", "/x", 8443, 1}, // https speaks TLS on any port
        {"http://h:443/x", 1, "h", "/x", 443, 1},    // and so does port 443 itself
        {"https://h:80/x", 1, "h", "/x", 80, 1},
        {"//cdn.example.com/p.png", 1, "cdn.example.com", "/p.png", 80, 0},
        {"http://h?q=1", 1, "h?q=1", "/", 80, 0}, // a query right after the host stays in the host text
        {"http:///p", 1, "", "/p", 80, 0},
        {"http://:81/p", 1, "", "/p", 81, 0},
        {"http://h:/p", 1, "h", "/p", 0, 0},
        {"http://h:99999999999/p", 1, "h", "/p", INT_MAX, 0}, // saturates instead of overflowing
        {"ftp://h/p", 0, nullptr, nullptr, 0, 0},
        {"h/p", 0, nullptr, nullptr, 0, 0},
        {"http", 0, nullptr, nullptr, 0, 0},
        {"http:/", 0, nullptr, nullptr, 0, 0},
        {"", 0, nullptr, nullptr, 0, 0},
    };
    for (const ParseCase &c : cases) {
        UrlParts parts{};
        ASSERT_EQ(url_parse(c.address, &parts), c.ok) << c.address;
        if (!c.ok) {
            EXPECT_EQ(parts.host, nullptr);
            continue;
        }
        EXPECT_STREQ(parts.host, c.host) << c.address;
        EXPECT_STREQ(parts.path, c.path) << c.address;
        EXPECT_EQ(parts.port, c.port) << c.address;
        EXPECT_EQ(parts.tls, c.tls) << c.address;
        url_parts_free(&parts);
        EXPECT_EQ(parts.path, nullptr);
    }
}

TEST(UrlParse, NothingAfterHostEqualsTrailingSlash) {
    for (const char *base : {"http://a.b", "https://a.b:8443", "//x"}) {
        UrlParts bare{};
        UrlParts slashed{};
        ASSERT_EQ(url_parse(base, &bare), 1);
        // The joined string is gone after this statement while slashed is read below, so the parts
        // must not point into the address they were parsed from.
        ASSERT_EQ(url_parse((std::string(base) + "/").c_str(), &slashed), 1);
        EXPECT_STREQ(bare.host, slashed.host);
        EXPECT_STREQ(bare.path, slashed.path);
        EXPECT_EQ(bare.port, slashed.port);
        url_parts_free(&bare);
        url_parts_free(&slashed);
    }
}

TEST(UrlExtension, TakesTheLastDotAfterTheLastSlash) {
    // The query takes part in the search: in "a.jpg?v=1.5" the last dot is the one in 1.5, which
    // gives "5". In "a.jpg?x#y" the extension ends at the question mark.
    struct Case {
        const char *address;
        int max;
        const char *expected; // nullptr: no extension
    } cases[] = {
        {"http://h/pic.JPG?x=1", 8, "JPG"},
        {"http://h/pic", 8, nullptr},
        {"http://h/a.jpg?v=1.5", 8, "5"},
        {"http://h/a.png#frag", 8, "png"},
        {"http://h/dir.d/file", 8, nullptr},
        {"http://h/a.verylongext", 8, "verylong"},
        {"http://h/a.", 8, ""},
        {"nslash.jpg", 8, nullptr},
        {"http://h/a.jpg?x#y", 8, "jpg"},
        {"http://h/b.webp_.webp", 8, "webp"},
    };
    for (const Case &c : cases) {
        char out[9];
        // The filler shows that the helper itself empties the buffer when it returns null. Nine
        // bytes hold the longest result, eight characters such as "verylong", and its zero.
        memset(out, 'Z', sizeof out);
        char *result = url_get_extension(c.address, out, c.max);
        if (c.expected == nullptr) {
            EXPECT_EQ(result, nullptr) << c.address;
            EXPECT_STREQ(out, "");
        } else {
            EXPECT_EQ(result, out) << c.address;
            EXPECT_STREQ(out, c.expected) << c.address;
        }
    }
}

TEST(UrlDecode, PlusPercentAndIncompleteEscapes) {
    struct Case {
        std::string input;
        int length;
        std::string expected;
    } cases[] = {
        {"a%2fb+c%2", 9, "a/b c%2"},
        {"%D6%D0", 6, "\xD6\xD0"},
        {"%e7%BA%a2", 9, "\xE7\xBA\xA2"},
        {"%zz%", 4, "%zz%"},
        {"%41%4", 5, "A%4"},
        {"%41BC", 3, "A"}, // only the first length bytes are read
        {"%00x", 4, std::string("\0x", 2)},
    };
    for (Case &c : cases) {
        std::string buffer = c.input;
        // Decoding happens in place and ends with a zero. When nothing shrinks, as with the four
        // bytes of "%zz%", that zero lands at index 4, which this extra byte provides.
        buffer.push_back('\0');
        int length = url_decode(buffer.data(), c.length);
        EXPECT_EQ(length, static_cast<int>(c.expected.size())) << c.input;
        // Compared by length because "%00x" decodes to two bytes, the first of them zero, where a
        // C string would end.
        EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(length)), c.expected) << c.input;
        EXPECT_EQ(buffer[static_cast<size_t>(length)], '\0');
    }
}

} // namespace
