/*
 * Runs http_request against scripted servers on the loopback address and checks both ends of the
 * exchange: the bytes the server recorded and the HttpResult the caller gets back. get and pooled
 * wrap the raw result in a Result, so http_result_free runs however a test ends; pooled also
 * passes the fixture's ConnectionPool, which the reuse tests depend on. Checks move from the
 * request head through body framings to connection reuse, where server.connections() tells a
 * reused connection from a new one.
 */
#include "http_cases.h"
#include "net/connection_pool.h"
#include "net/http_request.h"
#include "net/http_request_head.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Result = std::unique_ptr<HttpResult, decltype(&http_result_free)>;

Result get(const std::string &url, int keepAlive = 1, int depth = 0, const char *cookie = nullptr,
           const char *referer = nullptr, const char *post = nullptr) {
    return Result(http_request(url.c_str(), cookie, referer, keepAlive, depth, post), http_result_free);
}

// errorMessage is null after a success, and building a std::string from a null pointer is
// undefined, so null is swapped for a printable text.
std::string message(const Result &r) {
    return r->errorMessage != nullptr ? r->errorMessage : "(none)";
}

class HttpRequest : public ::testing::Test {
  protected:
    // A keep-alive GET through the test's own pool.
    Result pooled(const std::string &url) {
        return Result(http_request(url.c_str(), nullptr, nullptr, 1, 0, nullptr, &pool), http_result_free);
    }
    // GoogleTest builds a new fixture for each test, so the pool starts empty and no idle
    // connection from an earlier test can change the connection counts.
    ConnectionPool pool;
};

// ---- the request head ----

TEST_F(HttpRequest, SendsTheHeadInItsFixedOrder) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("x")).await_close()});
    // The empty referer must leave no Referer line at all, just like a null one.
    Result r = get(server.url("/dir/a.html?q=1"), 1, 0, "a=1", "");
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_EQ(server.request(0), "GET /dir/a.html?q=1 HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                                 "User-Agent: " +
                                     std::string(HTTP_DEFAULT_USER_AGENT) +
                                     "\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                     "\r\nConnection: keep-alive\r\nCookie: a=1\r\n\r\n");
}

TEST_F(HttpRequest, PostInCloseModeSendsRefererFormHeadersAndBody) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("done")).close()});
    // keepAlive 0 switches the head to HTTP/1.0 with Connection: close, and a post body turns GET
    // into POST. Content-Length counts the 7 bytes of x=1&y=2.
    Result r = get(server.url("/form"), 0, 0, "", "http://r.example/", "x=1&y=2");
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_EQ(server.request(0),
              "POST /form HTTP/1.0\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
              "User-Agent: " +
                  std::string(HTTP_DEFAULT_USER_AGENT) +
                  "\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                  "\r\nReferer: http://r.example/"
                  "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 7"
                  "\r\nConnection: close\r\n\r\nx=1&y=2");
}

TEST_F(HttpRequest, HeadThatDoesNotFitIsRefusedBeforeConnecting) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("x")).close()});
    // The cookie alone, at 8200 bytes, passes the 8191-byte limit before any other line is
    // counted.
    std::string cookie(8200, 'c');
    Result r = get(server.url("/"), 1, 0, cookie.c_str());
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->errorType, HTTP_ERR_CONNECT);
    EXPECT_EQ(message(r), "HTTP 请求头超过 8191 字节, 请求没有发送");
    Result broken = get(server.url("/"), 1, 0, "a=1\r\nX-Injected: 1");
    EXPECT_EQ(message(broken), "Cookie 或 Referer 含有换行符, 请求没有发送");
    // Both refusals come before a connection is opened, although the error type is
    // HTTP_ERR_CONNECT.
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(HttpRequest, UnacceptableAddressesFailAtOnceWithoutRetry) {
    // In order: the ftp scheme, no scheme, port 70000 (above 65535), port 0, and a line break in
    // the path.
    for (const char *url :
         {"ftp://h/x", "h/x", "http://127.0.0.1:70000/x", "http://127.0.0.1:0/", "http://h/a\r\nb"}) {
        Result r = get(url);
        EXPECT_FALSE(r->success) << url;
        EXPECT_EQ(r->errorType, HTTP_ERR_CONNECT) << url;
        EXPECT_EQ(message(r), "网址不符合规范") << url;
        EXPECT_EQ(r->header, nullptr);
    }
}

// ---- framings ----

class RequestFramings : public ::testing::TestWithParam<std::tuple<FramingCase, DeliveryKind>> {};

// One read may end in the middle of a head or a body, so each framing must give the same result
// however its bytes are split.
TEST_P(RequestFramings, BodyArrivesWholeInPiecesAndByteByByte) {
    const auto &[c, kind] = GetParam();
    ScriptedServer server({serve_once(c, delivery_of(kind, c.response.size()))});
    Result r = get(server.url("/f"), c.keepAlive);
    ASSERT_TRUE(r->success) << message(r);
    ASSERT_NE(r->body, nullptr);
    // Taking the length from bodyLength keeps any zero bytes inside a body in the comparison.
    EXPECT_EQ(std::string(r->body, static_cast<size_t>(r->bodyLength)), c.body);
    EXPECT_EQ(r->body[r->bodyLength], '\0');
    EXPECT_EQ(r->errorMessage, nullptr);
    // header stops before the blank line, and the last field's own line break is left out too.
    EXPECT_EQ(std::string(r->header), c.response.substr(0, c.response.find("\r\n\r\n")));
    EXPECT_EQ(server.connections(), 1);
}

// Combine pairs each framing case with three deliveries. GoogleTest needs unique test names, so
// two cases with the same name would clash.
INSTANTIATE_TEST_SUITE_P(Cases, RequestFramings,
                         ::testing::Combine(::testing::ValuesIn(framing_cases()),
                                            ::testing::Values(DELIVER_WHOLE, DELIVER_PIECES,
                                                              DELIVER_BYTEWISE)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    delivery_name(std::get<1>(info.param));
                         });

TEST_F(HttpRequest, ContinueHeadsArePassedOver) {
    std::string response =
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 continue\r\nX: y\r\n\r\n" + with_length("ok");
    // Whole delivery can put all three heads into one read, so the bytes behind a skipped head
    // must be kept.
    for (Delivery delivery : {WHOLE, BYTEWISE}) {
        ScriptedServer server({ConnectionScript().read_request().send(response, delivery).close()});
        Result r = get(server.url("/c"), 0);
        ASSERT_TRUE(r->success) << message(r);
        EXPECT_STREQ(r->body, "ok");
        EXPECT_STREQ(r->header, "HTTP/1.1 200 OK\r\nContent-Length: 2");
    }
}

TEST_F(HttpRequest, ContentLengthOfExactlyTenMegabytesIsAccepted) {
    std::string body = pattern(10485760);
    ScriptedServer server({ConnectionScript().read_request().send(with_length(body)).await_close()});
    Result r = get(server.url("/big"));
    ASSERT_TRUE(r->success) << message(r);
    // The length is asserted first because the next line reads that many bytes. EXPECT_TRUE with
    // == keeps a failure from printing two ten-megabyte strings.
    ASSERT_EQ(r->bodyLength, 10485760);
    EXPECT_TRUE(std::string(r->body, 10485760) == body);
}

// ---- keep-alive ----

TEST_F(HttpRequest, KeepAliveReusesTheConnectionUnlessTheServerSaysClose) {
    // The second reply says Close with a capital C, which must still keep connection 0 from being
    // reused, so the third request lands on connection 1.
    ScriptedServer server({ConnectionScript()
                               .read_request()
                               .send(with_length("one"))
                               .read_request()
                               .send(with_length("two", "Connection: Close\r\n"))
                               .await_close(),
                           ConnectionScript().read_request().send(with_length("three")).await_close()});
    Result one = pooled(server.url("/1"));
    Result two = pooled(server.url("/2"));
    Result three = pooled(server.url("/3"));
    EXPECT_STREQ(one->body, "one");
    EXPECT_STREQ(two->body, "two");
    EXPECT_STREQ(three->body, "three");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].connection, 0);
    EXPECT_EQ(requests[1].connection, 0);
    EXPECT_EQ(requests[2].connection, 1);
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(HttpRequest, ThreadsShareThePoolWithoutSharingAConnection) {
    ConnectionScript script;
    // Four threads with 25 requests each make 100; a single connection that happened to carry them
    // all would need every one of these replies.
    for (int i = 0; i < 100; i++)
        script.read_request().send(with_length("r"));
    ScriptedServer server({script.await_close()});
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; i++) {
                if (pooled(server.url("/t"))->success) succeeded++;
            }
        });
    }
    // The threads use the pool, the server and the counter by reference, so they must end before
    // the counts are read.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(succeeded.load(), 100);
    // Every request was answered on a connection no other request was using at the time: a shared
    // one would have mixed two requests into one read and failed.
    EXPECT_EQ(server.requests().size(), 100u);
    // Each thread has at most one request in flight, so four connections are enough.
    EXPECT_LE(server.connections(), 4);
}

TEST_F(HttpRequest, CloseModeNeverPoolsItsConnection) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("a")).await_close()});
    Result first = get(server.url("/1"), 0);
    Result second = get(server.url("/2"), 0);
    EXPECT_TRUE(first->success);
    EXPECT_TRUE(second->success);
    EXPECT_EQ(server.connections(), 2);
}

} // namespace
