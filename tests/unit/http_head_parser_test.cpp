/*
 * Checks how a response head is cut out of incoming bytes and how its lines are then read. frame
 * drives an HttpHeadParser over the input piece by piece and records where it stopped; parse skips
 * that step and fills an HttpHeader straight from a finished head and the request address. The
 * status tests pass both the head and its parsed header to http_status_kind, because a redirect
 * also depends on the location found.
 */
#include "net/http_head_parser.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <string>

namespace {

// What one parser run left behind: consumed adds up the bytes taken over the feeds, and head stays
// empty unless the state is HTTP_HEAD_DONE.
struct Framed {
    HttpHeadState state;
    size_t consumed = 0;
    std::string head;
};

// A piece of 0 feeds the whole input in one call.
Framed frame(const std::string &input, size_t piece) {
    HttpHeadParser parser;
    http_head_parser_init(&parser);
    Framed out;
    if (piece == 0) piece = input.size();
    // The step is the piece size, not the count returned, which relies on the parser taking a
    // whole piece while it is still reading. Once the head is done or failed the loop ends, so
    // later pieces are not fed.
    for (size_t at = 0; at < input.size() && parser.state == HTTP_HEAD_READING; at += piece) {
        std::string part = input.substr(at, piece);
        out.consumed += http_head_parser_feed(&parser, part.data(), part.size());
    }
    out.state = parser.state;
    if (parser.state == HTTP_HEAD_DONE) out.head.assign(parser.head, static_cast<size_t>(parser.length));
    return out;
}

// A head of exactly total bytes, blank line included.
std::string head_of_size(size_t total) {
    // The 4 is the closing "\r\n\r\n". For 8192 bytes the fill is 8192 - 25 - 4 = 8163; a total
    // below 29 would wrap the unsigned subtraction.
    std::string start = "HTTP/1.1 200 OK\r\nX-Fill: ";
    return start + std::string(total - start.size() - 4, 'f') + "\r\n\r\n";
}

struct FrameCase {
    const char *name;
    std::string input;
    HttpHeadState state;
    std::string head;
    size_t consumed;
};

// Test names and failure lines show the case by its name, not as raw bytes.
void PrintTo(const FrameCase &c, std::ostream *out) {
    *out << c.name;
}

// The expected head leaves out the closing "\r\n\r\n", but consumed includes it: in the first case
// 17 + 4 + 4 = 25, with "body" left to the caller. The limit of 8192 also covers those four bytes,
// so the longest text is 8188.
const FrameCase FRAMES[] = {
    {"HeadThenBody", "HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody", HTTP_HEAD_DONE, "HTTP/1.1 200 OK\r\nA: b", 25},
    {"LoneCrAndLfDoNotEndIt", "HTTP/1.1 200\r\r\n\n\r\n\r\nX", HTTP_HEAD_DONE, "HTTP/1.1 200\r\r\n\n", 20},
    {"StatusLineOnly", "HTTP/1.0 404 Not Found\r\n\r\n", HTTP_HEAD_DONE, "HTTP/1.0 404 Not Found", 26},
    {"Incomplete", "HTTP/1.1 200 OK\r\nA: b\r\n", HTTP_HEAD_READING, "", 23},
    {"LongestHead", head_of_size(8192) + "body", HTTP_HEAD_DONE, head_of_size(8192).substr(0, 8188), 8192},
    {"OneByteTooLong", head_of_size(8193), HTTP_HEAD_FAILED, "", 8192},
};

class HeadFraming : public ::testing::TestWithParam<FrameCase> {};

TEST_P(HeadFraming, SameOutcomeWholeInPiecesAndByteByByte) {
    const FrameCase &c = GetParam();
    // Small pieces can split the closing "\r\n\r\n" between feeds, so the parser has to remember
    // how much of it has matched.
    for (size_t piece : {size_t{0}, size_t{5}, size_t{1}}) {
        SCOPED_TRACE("piece size " + std::to_string(piece));
        Framed f = frame(c.input, piece);
        EXPECT_EQ(f.state, c.state);
        EXPECT_EQ(f.head, c.head);
        EXPECT_EQ(f.consumed, c.consumed);
    }
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, HeadFraming, ::testing::ValuesIn(FRAMES),
                         [](const auto &info) { return std::string(info.param.name); });

HttpHeader parse(const std::string &head, const char *url = "http://h.example/dir/a.html") {
    HttpHeader header;
    http_header_clear(&header);
    http_header_parse(head.c_str(), url, &header);
    return header;
}

// Field names match in any case, but the space after the colon is required: without it the length
// stays -1. Digits are read up to the first other character, and 4294967297, which would wrap to 1
// in 32 bits, becomes INT_MAX. A negative value is passed on, so -1 is not the only negative
// result.
TEST(HeaderFields, ContentLengthIsMatchedExactlyAndSaturates) {
    struct {
        const char *line;
        int expected;
    } cases[] = {
        {"Content-Length: 5", 5},
        {"content-LENGTH: 17", 17},
        {"Content-Length:5", -1},
        {"Content-Length: 0", 0},
        {"Content-Length: -7", -7},
        {"Content-Length: 12abc", 12},
        {"Content-Length: 4294967297", INT_MAX},
        {"X-Content-Length: 9", -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parse(std::string("HTTP/1.1 200 OK\r\n") + c.line).contentLength, c.expected) << c.line;
    }
}

TEST(HeaderFields, ChunkedOnlyWhenTheWholeLineMatches) {
    EXPECT_EQ(parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked").isChunked, 1);
    EXPECT_EQ(parse("HTTP/1.1 200 OK\r\ntransfer-encoding: CHUNKED\r\nA: b").isChunked, 1);
    // A trailing space or a second coding is enough to leave isChunked at 0.
    EXPECT_EQ(parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked ").isChunked, 0);
    EXPECT_EQ(parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked").isChunked, 0);
}

TEST(HeaderFields, LastRepeatWinsAndTextsAreCutToFit) {
    HttpHeader h = parse("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nconnection: close\r\n"
                         "Content-Length: 3\r\nContent-Length: 9\r\n"
                         "Content-Encoding: " +
                         std::string(40, 'e') + "\r\nConnection: 0123456789abcdefXYZ");
    // The last Connection value has 19 characters and keeps 15; the encoding below keeps 31 of its
    // 40.
    EXPECT_STREQ(h.connection, "0123456789abcde");
    EXPECT_EQ(h.contentLength, 9);
    EXPECT_EQ(std::string(h.contentEncoding), std::string(31, 'e'));
    EXPECT_STREQ(parse("HTTP/1.1 200 OK\r\nContent-Encoding: gzip").contentEncoding, "gzip");
    EXPECT_STREQ(parse("HTTP/1.1 200 OK\r\nConnection: close").connection, "close");
}

TEST(HeaderFields, LocationIsResolvedAgainstTheRequestAddress) {
    // A value with a leading slash keeps only the scheme and host of the url; another relative one
    // replaces what follows the last slash, so /dir/a.html with b.html gives /dir/b.html.
    struct {
        const char *url;
        const char *value;
        const char *expected;
    } cases[] = {
        {"http://h.example/dir/a.html", "b.html", "http://h.example/dir/b.html"},
        {"http://h.example/dir/a.html", "/x", "http://h.example/x"},
        {"http://h.example/dir/a.html", "HTTPS://o.example/p", "HTTPS://o.example/p"},
        {"http://h.example/dir/a.html", "http:relative", "http:relative"},
        {"https://h.example:8443/a/b?q=/c", "d", "https://h.example:8443/a/b?q=/d"},
        {"http://h.example", "/x", "http://h.example/x"},
        {"http://h.example", "y", "http://h.example/y"},
        {"http://", "y", "http:///y"},
        {"http:/", "/y", "http://y"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(parse(std::string("HTTP/1.1 302 Found\r\nLocation: ") + c.value, c.url).location,
                     c.expected)
            << c.url << " + " << c.value;
    }
    HttpHeader cut = parse("HTTP/1.1 302 Found\r\nLocation: /" + std::string(600, 'p'));
    // The cut comes after joining: 17 + 600 = 617 characters become 511.
    EXPECT_EQ(std::string(cut.location), ("http://h.example/" + std::string(600, 'p')).substr(0, 511));
}

TEST(StatusKinds, OnlyTheKnownPrefixesCount) {
    // 301 and 302 count as redirects only with a location; 303 and 307 are HTTP_STATUS_OTHER even
    // with one.
    struct {
        const char *head;
        HttpStatusKind kind;
    } cases[] = {
        {"HTTP/1.1 200 OK", HTTP_STATUS_OK},
        {"http/1.0 200 ok", HTTP_STATUS_OK},
        {"HTTP/1.1 301 Moved\r\nLocation: /n", HTTP_STATUS_REDIRECT},
        {"HTTP/1.0 302 Found\r\nLocation: http://o/", HTTP_STATUS_REDIRECT},
        {"HTTP/1.1 302 Found", HTTP_STATUS_OTHER},
        {"HTTP/1.1 303 See Other\r\nLocation: /n", HTTP_STATUS_OTHER},
        {"HTTP/1.1 307 Temporary\r\nLocation: /n", HTTP_STATUS_OTHER},
        {"HTTP/1.1 404 Not Found", HTTP_STATUS_NOT_FOUND},
        {"HTTP/1.1 204 No Content", HTTP_STATUS_OTHER},
        {"HTTP/2 200", HTTP_STATUS_OTHER},
        {"", HTTP_STATUS_OTHER},
    };
    for (const auto &c : cases) {
        HttpHeader h = parse(c.head);
        EXPECT_EQ(http_status_kind(c.head, &h), c.kind) << c.head;
    }
    EXPECT_TRUE(http_head_is_continue("HTTP/1.1 100 continue"));
    EXPECT_FALSE(http_head_is_continue("HTTP/1.0 100 Continue"));
    EXPECT_FALSE(http_head_is_continue("HTTP/1.1 100 OK"));
}

} // namespace
