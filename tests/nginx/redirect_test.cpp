// Redirects as nginx writes them: a relative path, an absolute address, a "_.webp" target, a switch
// from http to https, and chains at and past the limit of eight.
#include "nginx/nginx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows redirects through the shared get and download helpers and judges them from nginx's
// access log. Each check takes a log mark, makes its calls, then reads the entries written since,
// so the mark has to come before the first call. The entries show which addresses were asked, in
// what order and on which connection, which the result alone cannot tell. The parameterised tests
// run once over http and once over https.
class NginxRedirects : public ::testing::TestWithParam<Scheme> {
  protected:
    std::string url(const std::string &path) { return nginx_fixture().url(GetParam(), path); }
    NginxServer &server() { return nginx_fixture().server(); }
};

TEST_P(NginxRedirects, RelativeAndAbsoluteLocationsAreFollowedOnANewConnection) {
    // The list holds C strings; copying each into a std::string is what lets "GET " + path below
    // concatenate.
    for (const std::string path : {"/redirect/301-path", "/redirect/302-full"}) {
        size_t mark = server().log_mark();
        RequestResult result = get(url(path));
        ASSERT_EQ(result->success, 1) << path << ": " << message_of(result->errorMessage);
        EXPECT_EQ(body_of(result), "small file\n");

        std::vector<NginxLogEntry> log = server().log_since(mark);
        ASSERT_EQ(log.size(), 2u) << path;
        EXPECT_EQ(log[0].request, "GET " + path + " HTTP/1.1");
        EXPECT_EQ(log[1].request, "GET /files/small.txt HTTP/1.1");
        // The target is reached on the address and port that sent the redirect, so in the https
        // run the absolute address has to lead back to https.
        EXPECT_EQ(log[1].server, log[0].server);
        // The connection that carried the redirect is closed, never pooled.
        EXPECT_NE(log[1].connection, log[0].connection) << path;
    }
}

TEST_P(NginxRedirects, ADownloadDropsAWebpEndingFromTheTargetAndARequestDoesNot) {
    ScratchDir out;
    // One mark covers both calls, so the list expected below depends on the download running
    // before the request.
    size_t mark = server().log_mark();
    DownloadResult downloaded = download(url("/redirect/webp"), out.file("picture.jpg"));
    ASSERT_EQ(downloaded->success, 1) << message_of(downloaded->errorMessage);
    EXPECT_EQ(file_bytes(out.file("picture.jpg")), "small file\n");
    RequestResult requested = get(url("/redirect/webp"));
    EXPECT_EQ(message_of(requested->errorMessage), "404 Not Found - 文件不存在");

    // The request's 404 at the target is repeated in close mode, at the target.
    std::vector<NginxLogEntry> log = server().log_since(mark);
    std::vector<std::string> requests;
    for (const NginxLogEntry &entry : log)
        requests.push_back(entry.request + " " + std::to_string(entry.status));
    // The download accounts for the first two entries and the request for the last three.
    // Comparing whole lists also catches an extra or missing fetch.
    EXPECT_EQ(requests, (std::vector<std::string>{
                            "GET /redirect/webp HTTP/1.1 302",
                            "GET /files/small.txt HTTP/1.1 200",
                            "GET /redirect/webp HTTP/1.1 302",
                            "GET /files/small.txt_.webp HTTP/1.1 404",
                            "GET /files/small.txt_.webp HTTP/1.0 404",
                        }));
}

TEST_P(NginxRedirects, EightRedirectsAreFollowedAndTheNinthIsRefusedWithoutARepeat) {
    size_t mark = server().log_mark();
    RequestResult eight = get(url("/hop/8"));
    ASSERT_EQ(eight->success, 1) << message_of(eight->errorMessage);
    EXPECT_EQ(body_of(eight), "arrived");
    // Eight redirect answers, /hop/8 down to /hop/1, plus the final page make nine log entries.
    EXPECT_EQ(server().log_since(mark).size(), 9u);

    mark = server().log_mark();
    RequestResult nine = get(url("/hop/9"));
    EXPECT_EQ(nine->success, 0);
    EXPECT_EQ(nine->errorType, HTTP_ERR_RESPONSE);
    EXPECT_EQ(message_of(nine->errorMessage), "HTTP连继跳转已超过允许的次数。");
    std::vector<NginxLogEntry> log = server().log_since(mark);
    // This has to stop the test on a wrong count: with more than ten entries, the unsigned 9 - i
    // below would wrap around.
    ASSERT_EQ(log.size(), 9u) << "the refused ninth redirect must not be asked again";
    for (size_t i = 0; i < log.size(); i++) {
        // Entry 0 is /hop/9 and entry 8 is /hop/1, whose 302 is the ninth redirect; its target is
        // never requested.
        EXPECT_EQ(log[i].request, "GET /hop/" + std::to_string(9 - i) + " HTTP/1.1");
        EXPECT_EQ(log[i].status, 302);
    }

    ScratchDir out;
    DownloadResult nineDownloaded = download(url("/hop/9"), out.file("hop.txt"));
    EXPECT_EQ(message_of(nineDownloaded->errorMessage), "HTTP连继跳转已超过允许的次数。");
    EXPECT_TRUE(folder_is_empty(out.path()));
}

INSTANTIATE_TEST_SUITE_P(Schemes, NginxRedirects, ::testing::Values(Scheme::http, Scheme::https), param_name);

// Not parameterised, because the starting address has to be http.
TEST(NginxRedirectAcrossSchemes, AnHttpAddressRedirectedToHttpsIsFetchedOverTls) {
    NginxFixture &nginx = nginx_fixture();
    size_t mark = nginx.server().log_mark();
    RequestResult result = get(nginx.http_url("/redirect/to-https"));
    ASSERT_EQ(result->success, 1) << message_of(result->errorMessage);
    EXPECT_EQ(body_of(result), "small file\n");
    std::vector<NginxLogEntry> log = nginx.server().log_since(mark);
    ASSERT_EQ(log.size(), 2u);
    // The port in the second entry proves the switch; the body would be the same over plain http.
    EXPECT_EQ(log[1].server, "127.0.0.1:443");
    EXPECT_EQ(log[1].request, "GET /files/small.txt HTTP/1.1");
}

} // namespace
