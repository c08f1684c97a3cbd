#include "net/http_request.h"
#include "net/http_request_head.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

std::string build(const HttpRequestHeadParts &parts, size_t capacity = 8192) {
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
    size_t exact = whole.size() + 1;
    EXPECT_EQ(build(parts, exact), whole);
    EXPECT_EQ(build(parts, exact - 1), "refused -1");
    parts.cookie = "a=1\nb";
    EXPECT_EQ(build(parts), "refused -2");
    parts.cookie = nullptr;
    parts.referer = "http://r/\r";
    EXPECT_EQ(build(parts), "refused -2");
}

TEST(RequestHead, UserAgentIsNeverReadHalfWritten) {
    const std::string first(255, 'A');
    const std::string second(255, 'B');
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; i++)
            http_set_user_agent((i % 2 ? first : second).c_str());
        done = true;
    });
    int torn = 0;
    char copy[HTTP_USER_AGENT_SIZE];
    while (!done) {
        http_user_agent_copy(copy);
        std::string seen = copy;
        if (seen != first && seen != second && seen != HTTP_DEFAULT_USER_AGENT) torn++;
    }
    writer.join();
    http_set_user_agent(HTTP_DEFAULT_USER_AGENT);
    EXPECT_EQ(torn, 0);
}

} // namespace
