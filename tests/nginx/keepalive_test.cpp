// Keep-alive against a real nginx, judged from nginx's own access log: the connection serial number
// shows which requests shared a connection, and the request count on it shows their order.
#include "nginx/nginx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NginxKeepAlive : public ::testing::TestWithParam<Scheme> {
  protected:
    NginxServer &server() { return nginx_fixture().server(); }
    std::string url(const std::string &path) { return nginx_fixture().url(GetParam(), path); }
};

TEST_P(NginxKeepAlive, RequestsAndDownloadsToOneHostAndPortShareOneConnection) {
    ScratchDir out;
    size_t mark = server().log_mark();
    EXPECT_EQ(body_of(get(url("/files/small.txt"))), "small file\n");
    EXPECT_EQ(body_of(get(url("/files/small.txt"))), "small file\n");
    DownloadResult downloaded = download(url("/files/small.txt"), out.file("small.txt"));
    ASSERT_EQ(downloaded->success, 1) << message_of(downloaded->errorMessage);

    std::vector<NginxLogEntry> log = server().log_since(mark);
    ASSERT_EQ(log.size(), 3u);
    for (size_t i = 0; i < log.size(); i++) {
        EXPECT_EQ(log[i].request, "GET /files/small.txt HTTP/1.1");
        EXPECT_EQ(log[i].connection, log[0].connection) << "request " << i << " opened a new connection";
        EXPECT_EQ(log[i].connectionRequests, log[0].connectionRequests + static_cast<long>(i));
    }
}

TEST_P(NginxKeepAlive, CloseModeOpensAFreshConnectionForEveryRequest) {
    size_t mark = server().log_mark();
    EXPECT_EQ(body_of(get(url("/files/small.txt"), 0)), "small file\n");
    EXPECT_EQ(body_of(get(url("/files/small.txt"), 0)), "small file\n");

    std::vector<NginxLogEntry> log = server().log_since(mark);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].connection, log[1].connection);
    for (const NginxLogEntry &entry : log) {
        EXPECT_EQ(entry.request, "GET /files/small.txt HTTP/1.0");
        EXPECT_EQ(entry.connectionRequests, 1);
    }
}

TEST_P(NginxKeepAlive, AnAnswerWithConnectionCloseIsNotPooled) {
    size_t mark = server().log_mark();
    RequestResult last = get(url("/last/small.txt"));
    ASSERT_EQ(last->success, 1) << message_of(last->errorMessage);
    ASSERT_NE(last->header, nullptr);
    EXPECT_NE(std::string(last->header).find("Connection: close"), std::string::npos) << last->header;
    EXPECT_EQ(body_of(get(url("/files/small.txt"))), "small file\n");

    // Had the closed connection gone back to the pool, the second request would have failed on it and
    // been repeated in close mode (HTTP/1.0).
    std::vector<NginxLogEntry> log = server().log_since(mark);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].request, "GET /last/small.txt HTTP/1.1");
    EXPECT_EQ(log[1].request, "GET /files/small.txt HTTP/1.1");
    EXPECT_NE(log[1].connection, log[0].connection);
}

TEST_P(NginxKeepAlive, APooledConnectionTheServerClosedIsReplacedByAFreshOne) {
    size_t mark = server().log_mark();
    EXPECT_EQ(body_of(get(url("/idle/small.txt"))), "small file\n");
    sleep_milliseconds(2500); // nginx closes the idle connection after one second
    RequestResult again = get(url("/files/small.txt"));
    ASSERT_EQ(again->success, 1) << message_of(again->errorMessage);
    EXPECT_EQ(body_of(again), "small file\n");

    // The closed connection was noticed in the pool: the request went on a fresh keep-alive
    // connection at the first try, not as a repeat in close mode.
    std::vector<NginxLogEntry> log = server().log_since(mark);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].request, "GET /idle/small.txt HTTP/1.1");
    EXPECT_EQ(log[1].request, "GET /files/small.txt HTTP/1.1");
    EXPECT_NE(log[1].connection, log[0].connection);
}

INSTANTIATE_TEST_SUITE_P(Schemes, NginxKeepAlive, ::testing::Values(Scheme::http, Scheme::https), param_name);

TEST(NginxKeepAlivePorts, EachPortHasItsOwnPooledConnections) {
    NginxFixture &nginx = nginx_fixture();
    size_t mark = nginx.server().log_mark();
    for (const std::string &url :
         {nginx.http_url("/files/small.txt"), nginx.second_http_url("/files/small.txt"),
          nginx.http_url("/files/small.txt"), nginx.second_http_url("/files/small.txt")}) {
        EXPECT_EQ(body_of(get(url)), "small file\n") << url;
    }
    std::vector<NginxLogEntry> log = nginx.server().log_since(mark);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NE(log[0].connection, log[1].connection);
    EXPECT_EQ(log[2].connection, log[0].connection);
    EXPECT_EQ(log[3].connection, log[1].connection);
    EXPECT_NE(log[0].server, log[1].server);
}

} // namespace
