// The translation between HTTP/1.1 heads and HTTP/2 fields: a stream must carry the header lines the
// HTTP/1.1 request carries, and its response must read as a head the HTTP/1.1 rules judge alike.
#include "net/h2_fields.h"
#include "net/http_head_parser.h"
#include "net/http_request_head.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A refused head comes back as the single pair "refused" and "", so tests compare success and
// refusal with the same EXPECT_EQ.
Fields fields_of(const char *head) {
    std::vector<H2Field> fields;
    if (!h2_request_fields(head, fields)) return {{"refused", ""}};
    Fields out;
    for (const H2Field &field : fields)
        out.emplace_back(field.name, field.value);
    return out;
}

TEST(H2Fields, TheRequestHeadOfTheExchangeBecomesItsFieldsWithoutHostAndConnection) {
    char head[4096];
    HttpRequestHeadParts parts{"pics.example", 8443, "/a/b.jpg?x=1", "https://item.example/", "k=v",
                               nullptr,        1};
    ASSERT_GT(http_request_head_build(head, sizeof head, &parts), 0);
    // The Host line becomes :authority, port included, and the Connection line goes because HTTP/2
    // forbids connection-specific fields. The comparison is ordered: pseudo fields must come
    // before the regular ones, and names must be lower case, as HTTP/2 requires.
    EXPECT_EQ(fields_of(head), (Fields{{":method", "GET"},
                                       {":scheme", "https"},
                                       {":authority", "pics.example:8443"},
                                       {":path", "/a/b.jpg?x=1"},
                                       {"accept", "*/*"},
                                       {"accept-language", "zh-cn"},
                                       {"user-agent", HTTP_DEFAULT_USER_AGENT},
                                       {"referer", "https://item.example/"},
                                       {"cookie", "k=v"}}));
}

TEST(H2Fields, HeadsOfAnotherShapeAreRefused) {
    // In turn: an empty text, a request line without a version, no Host line, a line without a
    // colon, and a head that lacks its closing blank line.
    for (const char *head : {"", "GET /\r\n\r\n", "GET / HTTP/1.1\r\nAccept: */*\r\n\r\n",
                             "GET / HTTP/1.1\r\nno colon\r\nHost: a\r\n\r\n", "GET / HTTP/1.1\r\nHost: a"})
        EXPECT_EQ(fields_of(head), (Fields{{"refused", ""}})) << head;
}

// Adds the fields; the head's text, or "refused" when a field was refused.
std::string response_head(const Fields &fields, size_t limit) {
    std::string head;
    for (const auto &[name, value] : fields) {
        if (!h2_response_head_add(head, name.data(), name.size(), value.data(), value.size(), limit))
            return "refused";
    }
    return h2_response_head_end(head, limit) ? head : "refused";
}

TEST(H2Fields, TheResponseReadsAsAHeadThatTheHeaderParserReads) {
    std::string head =
        response_head({{":status", "302"}, {"location", "/b.jpg"}, {"content-length", "0"}}, 8192);
    // HTTP/2 has no reason phrase, so the status line ends right after the number.
    EXPECT_EQ(head, "HTTP/2 302\r\nlocation: /b.jpg\r\ncontent-length: 0\r\n\r\n");
    HttpHeader header;
    http_header_clear(&header);
    http_header_parse(head.c_str(), "https://pics.example/a/a.jpg", &header);
    EXPECT_STREQ(header.location, "https://pics.example/b.jpg");
    // A length of 0 must stay distinct from -1, which stands for no length line.
    EXPECT_EQ(header.contentLength, 0);
}

TEST(H2Fields, AResponseHeadFitsItsLimitOrIsRefused) {
    // "HTTP/2 200\r\n" (12) + "a: " + value + "\r\n" + the closing "\r\n".
    std::string value(100, 'v');
    // Here 12 + 3 + 100 + 2 + 2 = 119 bytes: a limit of 119 is accepted and 118 refused, so the
    // closing blank line counts towards the limit.
    size_t exact = 12 + 3 + value.size() + 2 + 2;
    EXPECT_NE(response_head({{":status", "200"}, {"a", value}}, exact), "refused");
    EXPECT_EQ(response_head({{":status", "200"}, {"a", value}}, exact - 1), "refused");
    EXPECT_EQ(response_head({{"a", "b"}}, 8192), "refused") << "the status comes first";
    // Without fields only h2_response_head_end runs, so this refusal must come from there.
    EXPECT_EQ(response_head({}, 8192), "refused");
    // A pseudo field other than the status is dropped without refusing the head.
    EXPECT_EQ(response_head({{":status", "200"}, {":other", "x"}}, 8192), "HTTP/2 200\r\n\r\n");
}

} // namespace
