/*
 * Checks the exact text http_request_head_build writes and when it refuses. build turns either
 * outcome into one string, so tests compare a head and a refusal alike: "refused -1" when the
 * buffer is too small, "refused -2" when the cookie or referer holds a line break.
 */
#include "net/http_request.h"
#include "net/http_request_head.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string build(const HttpRequestHeadParts &parts, size_t capacity = 8192) {
    // The filler does not occur in these heads, so a returned length beyond the written text shows
    // up in the comparison.
    std::string out(capacity, '\x7f');
    int length = http_request_head_build(out.data(), capacity, &parts);
    return length < 0 ? "refused " + std::to_string(length) : out.substr(0, static_cast<size_t>(length));
}

TEST(RequestHead, HostCarriesThePortOnlyWhenItIsNotAWebDefault) {
    HttpRequestHeadParts parts{"h.example", 80, "/p", nullptr, nullptr, nullptr, 1};
    std::string ua = HTTP_DEFAULT_USER_AGENT;
    EXPECT_EQ(build(parts), "GET /p HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nUser-Agent: " + ua +
                                "\r\nHost: h.example\r\nConnection: keep-alive\r\n\r\n");
    parts.port = 443;
    EXPECT_NE(build(parts).find("\r\nHost: h.example\r\n"), std::string::npos);
    parts.port = 8080;
    EXPECT_NE(build(parts).find("\r\nHost: h.example:8080\r\n"), std::string::npos);
}

TEST(RequestHead, MustFitWithItsTerminatingZero) {
    HttpRequestHeadParts parts{"h", 80, "/", nullptr, nullptr, nullptr, 0};
    std::string whole = build(parts);
    // The returned length leaves out the terminating zero, yet the buffer must have room for it.
    size_t exact = whole.size() + 1;
    EXPECT_EQ(build(parts, exact), whole);
    EXPECT_EQ(build(parts, exact - 1), "refused -1");
    parts.cookie = "a=1\nb";
    EXPECT_EQ(build(parts), "refused -2");
    // Cleared so that the next refusal can only come from the referer.
    parts.cookie = nullptr;
    parts.referer = "http://r/\r";
    EXPECT_EQ(build(parts), "refused -2");
}

// The caller's text is sent as it stands within limits: a line break would start a header line of its
// own, so it ends the value, and the value is cut to 255 bytes.
TEST(RequestHead, UserAgentIsTheCallersTextCutAndEndedByALineBreak) {
    const std::string ua = HTTP_DEFAULT_USER_AGENT;
    const struct {
        const char *label;
        std::string given; // "(null)": none given
        std::string sent;
    } cases[] = {
        {"none", "(null)", ua},
        {"empty", "", ua},
        {"its own", "Agent/1 (x)", "Agent/1 (x)"},
        {"a line feed ends it", "Agent/2\nX-Injected: 1", "Agent/2"},
        {"cut to 255 bytes before its line break", std::string(300, 'u') + "\r\nX-Injected: 1",
         std::string(255, 'u')},
    };
    for (const auto &c : cases) {
        HttpRequestHeadParts parts{"h",     80,      "/", nullptr,
                                   nullptr, nullptr, 1,   c.given == "(null)" ? nullptr : c.given.c_str()};
        std::string head = build(parts);
        // Matching from the line break before the name to the Host line after it proves that
        // nothing follows the value; a search for c.sent alone would also accept a longer one.
        EXPECT_NE(head.find("\r\nUser-Agent: " + c.sent + "\r\nHost: h\r\n"), std::string::npos)
            << c.label << ": " << head;
        EXPECT_EQ(head.find("X-Injected"), std::string::npos) << c.label;
    }
}

} // namespace
