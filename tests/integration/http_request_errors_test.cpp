/*
 * Drives http_request against scripted local servers and checks how it fails, when it repeats an
 * attempt and how it follows redirects. A table pairs a server script and a calling mode with the
 * expected error type, message and number of connections, and one parameterised test runs every
 * row. Separate tests then look at the recorded requests to tell a keep-alive attempt (HTTP/1.1)
 * from a close-mode one (HTTP/1.0). The servers must be listening before the call, since their
 * port is part of the address, and they record what arrives for the checks afterwards.
 */
#include "http_cases.h"
#include "net/connection_pool.h"
#include "net/http_request.h"
#include "support/test_socket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Result = std::unique_ptr<HttpResult, decltype(&http_result_free)>;

// Leaves out the pool unless a test passes one, so connection reuse can affect only a test that
// asks for it. The returned pointer owns the result and releases it with http_result_free, also
// when an ASSERT leaves the test early.
Result get(const std::string &url, int keepAlive, int depth, const char *post = nullptr,
           ConnectionPool *pool = nullptr) {
    return Result(http_request(url.c_str(), nullptr, nullptr, keepAlive, depth, post, pool),
                  http_result_free);
}

// The null check matters because a std::string must not be built from a null pointer; a success
// that was expected to fail then shows up as "(none)" instead of crashing the test.
std::string message(const Result &r) {
    return r->errorMessage != nullptr ? r->errorMessage : "(none)";
}

// How the exchange is called: keep-alive with its close-mode retry (the usual call), keep-alive
// alone (depth 8 allows no retry, so the keep-alive attempt's own result shows), or close mode.
enum Mode { USUAL, KEEP_ALIVE_ONLY, CLOSE_ONLY };

// One row of the table, filled by position, so the order of the fields is part of every row. Only
// post has a default, which lets the GET rows stop after connections.
struct ErrorCase {
    const char *name;
    Mode mode;
    ConnectionScript script; // every connection follows it
    int errorType;
    std::string message;
    int connections;       // attempts made
    std::string post = {}; // the form body of a POST; empty: GET
};

// A head with no blank line, longer than the client's buffer: 9000 filler bytes against the 8192
// that the LastLineEndCut row reports as bufferSize.
std::string head_without_end() {
    return "HTTP/1.1 200 OK\r\nX-Long: " + std::string(9000, 'l');
}

// Closing after the bytes is what ends an unframed body and what cuts a truncated one short. It
// also means that a retry or a redirect has to open a new connection, so connections can be
// counted as attempts.
ConnectionScript answer(const std::string &bytes) {
    return ConnectionScript().read_request().send(bytes).close();
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrorCase; a failing row is then printed by name.
void PrintTo(const ErrorCase &c, std::ostream *os) {
    *os << c.name;
}

// Cut positions and numbers in the rows are exact. The head from with_length("0123456789") takes
// 39 bytes, so a cut at 43 leaves 4 body bytes, the readTotal:4 expected. "HTTP/1.1 503 " takes 13
// bytes, so 499 of the 600 letters fit into 512. A length of -5 is reported as 2^32 - 5 =
// 4294967291, one beyond 32 bits as 2147483647, and the chunk size 80000000 (hex) as -2147483648.
std::vector<ErrorCase> error_cases() {
    // One byte more than 10 * 1024 * 1024 = 10485760, so the body fails by the smallest possible
    // excess.
    std::string big(10485761, 'u');
    // More than the socket buffers of both ends hold, so the send is still going when the reset comes.
    std::string largeForm = "f=";
    largeForm.append(16 * 1024 * 1024, 'p');
    return {
        // The pause lets the client finish connecting first: a reset that arrives while the connect is
        // still being checked fails the connect instead, with another message.
        {"PeerResetsWhileTheRequestIsSent", USUAL, ConnectionScript().stall(300).reset(), 1,
         "socket send() failed", 2, largeForm},
        {"NotFound", USUAL, answer("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"), 2,
         "404 Not Found - 文件不存在", 2},
        {"ServerError", USUAL, answer("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\nbody"), 2,
         "返回错误的http状态码:\nHTTP/1.1 500 Oops", 2}, // the status line alone
        {"RedirectWithoutLocation", CLOSE_ONLY, answer("HTTP/1.1 302 Found\r\nServer: s\r\n\r\n"), 2,
         "返回错误的http状态码:\nHTTP/1.1 302 Found", 1},
        // A status line cannot steer the terminal or the log pane it is shown in.
        {"StatusLineWithControlBytes", CLOSE_ONLY,
         answer("HTTP/1.1 500 \x1b]0;owned\x07\x1b[31mred\x7f\r\nX-Evil: \x1b[2J\r\n\r\n"), 2,
         "返回错误的http状态码:\nHTTP/1.1 500 \\x1b]0;owned\\x07\\x1b[31mred\\x7f", 1},
        {"StatusTextCutAt512", CLOSE_ONLY, answer("HTTP/1.1 503 " + std::string(600, 's') + "\r\n\r\n"), 2,
         "返回错误的http状态码:\nHTTP/1.1 503 " + std::string(499, 's'), 1},
        {"ContentEncoding", USUAL,
         answer("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 1\r\n\r\nz"), 2,
         "暂不支持处理 header.contentEncoding:gzip", 2},
        {"LengthAboveTenMegabytes", CLOSE_ONLY, answer("HTTP/1.1 200 OK\r\nContent-Length: 10485761\r\n\r\n"),
         2, "header.contentLength: 10485761, 大于10M", 1},
        {"NegativeLength", CLOSE_ONLY, answer("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"), 2,
         "header.contentLength: 4294967291, 大于10M", 1},
        {"LengthBeyond32Bits", CLOSE_ONLY, answer("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n"),
         2, "header.contentLength: 2147483647, 大于10M", 1},
        {"MoreThanLengthWithHead", CLOSE_ONLY, answer("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcde"), 2,
         "读取的数据大小:5, http header 返回的 Content-Length:3", 1},
        {"HeadWithoutEnd", CLOSE_ONLY, answer(head_without_end()), 2,
         "读取 HTTP_BUFFER_SIZE 字节, 还没有读取完整个 HTTP Head.", 1},
        {"NegativeChunkSize", CLOSE_ONLY, answer(chunked("80000000\r\n")), 2,
         "不正常: 这里就有问题了, chunksize:-2147483648", 1},
        {"ChunkSizeLineCut", CLOSE_ONLY, answer(chunked("5\r\nhello\r\n1")), 2,
         "读取失败3: body大小:4294967295, 实际接收到的body大小:1, ret:0, errno:0", 1},
        {"LastLineEndCut", CLOSE_ONLY, answer(chunked("5\r\nhello\r\n0\r\n")), 2,
         "读取chunk最后的结束符时出错: syCount:0, bufferSize:8192, ret:0, errno:0", 1},
        {"TrailerTooLong", CLOSE_ONLY, answer(chunked("0\r\n" + std::string(9000, 't'))), 2,
         "读取完 HTTP_BUFFER_SIZE 长度, 也没有找到 chunk 最后一个结束符", 1},
        {"HeadCutKeepAlive", KEEP_ALIVE_ONLY, answer("HTTP/1.1 200 OK\r\nCont"), 2,
         "(fileSize:未定义, readTotal:21), (header.isChunked:0, isChunkReceiveCompleted:0)", 1},
        {"HeadCutCloseMode", USUAL, answer("HTTP/1.1 200 OK\r\nCont"), 2,
         "文件大小:-1, 实际接收到的文件大小:21, ret:0, errno:0", 2},
        {"NothingAtAll", USUAL, ConnectionScript().read_request().close(), 2,
         "文件大小:-1, 实际接收到的文件大小:0, ret:0, errno:0", 2},
        {"LengthBodyCutKeepAlive", KEEP_ALIVE_ONLY, answer(with_length("0123456789").substr(0, 43)), 2,
         "(fileSize:10, readTotal:4), (header.isChunked:0, isChunkReceiveCompleted:0)", 1},
        {"LengthBodyCutCloseMode", USUAL, answer(with_length("0123456789").substr(0, 43)), 2,
         "文件大小:10, 实际接收到的文件大小:4, ret:0, errno:0", 2},
        {"ChunkCutKeepAlive", KEEP_ALIVE_ONLY, answer(chunked("5\r\nhel")), 2,
         "(fileSize:未定义, readTotal:3), (header.isChunked:1, isChunkReceiveCompleted:0)", 1},
        {"ChunkCutCloseMode", CLOSE_ONLY, answer(chunked("5\r\nhel")), 2,
         "文件大小:-1, 实际接收到的文件大小:3, ret:0, errno:0", 1},
        {"EmptyChunkedBodyCloseMode", CLOSE_ONLY, answer(chunked("0\r\n\r\n")), 2,
         "文件大小:-1, 实际接收到的文件大小:0, ret:0, errno:0", 1},
        {"EmptyUnframedBodyCloseMode", CLOSE_ONLY, answer("HTTP/1.0 200 OK\r\n\r\n"), 2,
         "文件大小:-1, 实际接收到的文件大小:0, ret:0, errno:0", 1},
        {"UnframedAboveTenMegabytes", CLOSE_ONLY, answer("HTTP/1.0 200 OK\r\n\r\n" + big), 2,
         "header.contentLength: -1, readTotal:10485761 > 10M", 1},
    };
}

class RequestErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RequestErrors, FailWithTheirMessage) {
    const ErrorCase &c = GetParam();
    // The single script serves the retry as well, so both attempts of a USUAL row meet the same
    // behaviour and the message checked is the one from the close-mode attempt.
    ScriptedServer server({c.script});
    const char *post = c.post.empty() ? nullptr : c.post.c_str();
    Result r = c.mode == USUAL             ? get(server.url("/e"), 1, 0, post)
               : c.mode == KEEP_ALIVE_ONLY ? get(server.url("/e"), 1, 8, post)
                                           : get(server.url("/e"), 0, 0, post);
    EXPECT_FALSE(r->success);
    // Holds even where part of a body had arrived, as in the ChunkCut rows with 3 bytes read: a
    // failure hands out no partial body.
    EXPECT_EQ(r->body, nullptr);
    EXPECT_EQ(r->bodyLength, 0);
    EXPECT_EQ(r->errorType, c.errorType);
    EXPECT_EQ(message(r), c.message);
    // Catches a missing retry as well as an unwanted one: USUAL rows expect 2, the other two modes
    // 1.
    EXPECT_EQ(server.connections(), c.connections);
}

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, RequestErrors, ::testing::ValuesIn(error_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

class RequestRetries : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no pooled connection carries over from one
    // test to the next. The pool also outlives the servers and results local to a test body.
    ConnectionPool pool;
};

TEST_F(RequestRetries, FailureIsRepeatedOnceInCloseMode) {
    ScriptedServer server({answer("HTTP/1.1 404 Not Found\r\n\r\n")});
    Result r = get(server.url("/missing"), 1, 0);
    EXPECT_EQ(message(r), "404 Not Found - 文件不存在");
    // The stored head ends before the blank line that closes it.
    EXPECT_STREQ(r->header, "HTTP/1.1 404 Not Found");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(request_line(server.request(0)), "GET /missing HTTP/1.1");
    EXPECT_NE(server.request(0).find("\r\nConnection: keep-alive\r\n"), std::string::npos);
    EXPECT_EQ(request_line(server.request(1)), "GET /missing HTTP/1.0");
    EXPECT_NE(server.request(1).find("\r\nConnection: close\r\n"), std::string::npos);
}

// With neither a length nor chunks, only the end of the connection marks the end of the body. The
// keep-alive attempt does not accept that as complete; the HTTP/1.0 retry does.
TEST_F(RequestRetries, UnframedKeepAliveBodySucceedsOnTheCloseModeRetry) {
    ScriptedServer server({answer("HTTP/1.1 200 OK\r\n\r\nuntil the end")});
    Result r = get(server.url("/u"), 1, 0);
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_STREQ(r->body, "until the end");
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(RequestRetries, FailedConnectIsRetriedAndKeepsItsMessage) {
    int port;
    {
        // Started only to obtain a port number; leaving the block destroys the server, so nothing
        // listens there when the request is made.
        ScriptedServer gone({ConnectionScript()});
        port = gone.port();
    }
    Result r = get("http://127.0.0.1:" + std::to_string(port) + "/", 1, 0);
    EXPECT_EQ(r->errorType, HTTP_ERR_CONNECT);
    EXPECT_EQ(message(r), std::string("连接服务器失败(被拒绝或不可达), 错误码:") + REFUSED_CODE);
    // No response was received, so there is no head to report.
    EXPECT_EQ(r->header, nullptr);
}

TEST_F(RequestRetries, DeadPooledConnectionIsReplacedByTheRetry) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("first")).close(),
                           ConnectionScript().read_request().send(with_length("second")).close()});
    Result first = get(server.url("/1"), 1, 0, nullptr, &pool);
    ASSERT_TRUE(first->success) << message(first);
    // The server closed the pooled connection after the first answer; the second request finds it
    // dead, and its close-mode retry opens a new one.
    Result second = get(server.url("/2"), 1, 0, nullptr, &pool);
    ASSERT_TRUE(second->success) << message(second);
    EXPECT_STREQ(second->body, "second");
    // One connection for the first answer and one for the retry; the attempt on the dead pooled
    // connection adds none.
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(RequestRetries, AnswerThatNeverComesFailsAfterTheReceiveTimeOut) {
    // The stall has to outlast the client's receive time-out, so that the read ends with ret:-1
    // and the time-out code rather than the ret:0 of a closed connection.
    ScriptedServer server({ConnectionScript().read_request().stall(30000)});
    // Close mode allows no second attempt, so the time-out is waited for only once.
    Result r = get(server.url("/slow"), 0, 0);
    EXPECT_EQ(message(r),
              std::string("文件大小:-1, 实际接收到的文件大小:0, ret:-1, errno:") + TIMED_OUT_CODE);
}

// ---- redirects ----

class RequestRedirects : public ::testing::Test {};

// "b.html" replaces the last part of /dir/a.html and gives /dir/b.html, while "/x?y=1" replaces
// the whole path and brings its own query.
TEST_F(RequestRedirects, RelativeAndRootLocationsResolveOnTheSameHost) {
    ScriptedServer server({answer("HTTP/1.1 302 Found\r\nLocation: b.html\r\n\r\n"),
                           answer("HTTP/1.0 301 Moved\r\nLocation: /x?y=1\r\n\r\n"),
                           answer(with_length("here"))});
    Result r = get(server.url("/dir/a.html"), 0, 0, "p=1");
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_STREQ(r->body, "here");
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(request_line(server.request(0)), "POST /dir/a.html HTTP/1.0");
    // The redirected request is a GET in keep-alive mode, whatever the first one was.
    EXPECT_EQ(request_line(server.request(1)), "GET /dir/b.html HTTP/1.1");
    // No Content-Length shows that the form "p=1" was not carried over to the redirected request.
    EXPECT_EQ(server.request(1).find("Content-Length"), std::string::npos);
    EXPECT_EQ(request_line(server.request(2)), "GET /x?y=1 HTTP/1.1");
}

TEST_F(RequestRedirects, EighthRedirectIsFollowedAndTheNinthFailsWithoutRetry) {
    ScriptedServer endless({answer("HTTP/1.1 301 Moved\r\nLocation: /again\r\n\r\n")});
    Result r = get(endless.url("/start"), 1, 0);
    EXPECT_EQ(r->errorType, HTTP_ERR_RESPONSE);
    EXPECT_EQ(message(r), "HTTP连继跳转已超过允许的次数。");
    EXPECT_STREQ(r->header, "HTTP/1.1 301 Moved\r\nLocation: /again");
    // The first request plus eight followed redirects. The ninth redirect answer is refused, and a
    // close-mode retry would have made the count larger.
    EXPECT_EQ(endless.requests().size(), 9u);

    // The boundary from the other side: /1 to /9 takes exactly eight redirects, and the ninth
    // request gets the body.
    ScriptedServer eight({answer("HTTP/1.1 302 Found\r\nLocation: /2\r\n\r\n"),
                          answer("HTTP/1.1 302 Found\r\nLocation: /3\r\n\r\n"),
                          answer("HTTP/1.1 302 Found\r\nLocation: /4\r\n\r\n"),
                          answer("HTTP/1.1 302 Found\r\nLocation: /5\r\n\r\n"),
                          answer("HTTP/1.1 302 Found\r\nLocation: /6\r\n\r\n"),
                          answer("HTTP/1.1 302 Found\r\nLocation: /7\r\n\r\n"),
                          answer("HTTP/1.1 302 Found\r\nLocation: /8\r\n\r\n"),
                          answer("HTTP/1.1 302 Found\r\nLocation: /9\r\n\r\n"),
                          answer(with_length("arrived"))});
    Result ok = get(eight.url("/1"), 1, 0);
    ASSERT_TRUE(ok->success) << message(ok);
    EXPECT_STREQ(ok->body, "arrived");
    EXPECT_EQ(eight.requests().size(), 9u);
}

TEST_F(RequestRedirects, AbsoluteLocationLeavesForAnotherServer) {
    // Has to start before origin, whose Location header contains this server's port.
    ScriptedServer target({answer(with_length("moved here"))});
    ScriptedServer origin({answer("HTTP/1.1 302 Found\r\nLocation: " + target.url("/t") + "\r\n\r\n")});
    Result r = get(origin.url("/o"), 1, 0);
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_STREQ(r->body, "moved here");
    EXPECT_EQ(request_line(target.request(0)), "GET /t HTTP/1.1");
}

} // namespace
