// HTTP/2 against nginx: a download over an h2 stream ends exactly as the same download over HTTP/1.1
// (the same file, or the same failure and message), many downloads at once share one connection, and
// downloads one after another each go out at once.
#include "nginx/nginx_test.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct H2Case {
    const char *name;
    const char *path;
    bool saved;
};

void PrintTo(const H2Case &c, std::ostream *out) {
    *out << c.name;
}

class NginxH2 : public ::testing::TestWithParam<H2Case> {
  protected:
    static void SetUpTestSuite() {
        NginxFixture &nginx = nginx_fixture();
        nginx.put_file("h2-large.bin", pattern_bytes(3 * 1024 * 1024 + 17, 27));
        nginx.put_file("h2-too-large.bin", pattern_bytes(HTTP_MAX_BODY + 1, 28));
        nginx.put_file("h2-empty.bin", "");
    }

    struct Ended {
        int success;
        int errorType;
        std::string message;
        std::string bytes;
    };

    // Downloads the path from one of the two sites on a pool of its own.
    static Ended fetch(TlsSite site, const std::string &path, const ScratchDir &out) {
        ConnectionPool pool;
        std::string file = out.file(site == TlsSite::http2 ? "h2" : "h1");
        DownloadResult result(http_download(nginx_fixture().https_url(site, path).c_str(), nullptr, nullptr,
                                            1, 0, file.c_str(), &pool),
                              http_file_result_free);
        std::string message = message_of(result->errorMessage);
        // The sites differ by address only; a message that names one names the other just so.
        for (size_t at; (at = message.find("127.0.0.6")) != std::string::npos;)
            message.replace(at, 9, "127.0.0.5");
        return {result->success, result->errorType, message, file_exists(file) ? file_bytes(file) : "(none)"};
    }
};

const H2Case CASES[] = {
    {"small", "/files/small.txt", true},
    {"large", "/files/h2-large.bin", true},
    {"empty", "/files/h2-empty.bin", true},
    {"without_length", "/chunked/small.txt", true},
    {"relative_redirect", "/redirect/301-path", true},
    {"absolute_redirect", "/redirect/302-full", true},
    {"webp_redirect", "/redirect/webp", true},
    {"eight_redirects", "/hop/8", true},
    {"nine_redirects", "/hop/9", false},
    {"redirect_out_of_tls", "/redirect/to-http", false},
    {"not_found", "/files/h2-missing.bin", false},
    {"over_the_body_limit", "/files/h2-too-large.bin", false},
};

TEST_P(NginxH2, AStreamEndsAsTheSameDownloadOverHttp11) {
    const H2Case &c = GetParam();
    NginxServer &server = nginx_fixture().server();
    ScratchDir out;
    Ended over1 = fetch(TlsSite::good_by_address, c.path, out);
    size_t mark = server.log_mark();
    Ended over2 = fetch(TlsSite::http2, c.path, out);
    std::vector<NginxLogEntry> log = server.log_since(mark);

    EXPECT_EQ(over1.success, c.saved ? 1 : 0) << over1.message;
    EXPECT_EQ(over2.success, over1.success);
    EXPECT_EQ(over2.errorType, over1.errorType);
    EXPECT_EQ(over2.message, over1.message);
    EXPECT_TRUE(same_bytes(over1.bytes, over2.bytes));
    ASSERT_FALSE(log.empty());
    for (const NginxLogEntry &entry : log)
        EXPECT_TRUE(entry.request.ends_with(" HTTP/2.0")) << entry.request;
}

INSTANTIATE_TEST_SUITE_P(Cases, NginxH2, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<H2Case> &info) { return info.param.name; });

TEST(NginxH2Streams, ManyDownloadsAtOnceShareOneConnection) {
    NginxFixture &nginx = nginx_fixture();
    constexpr int COUNT = 40;
    for (int i = 0; i < COUNT; i++)
        nginx.put_file("h2-many-" + std::to_string(i),
                       pattern_bytes(20000 + 3000 * static_cast<size_t>(i), i));
    ConnectionPool pool;
    ScratchDir out;
    size_t mark = nginx.server().log_mark();
    std::vector<int> saved(COUNT, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < COUNT; i++) {
        threads.emplace_back([&, i] {
            std::string name = "h2-many-" + std::to_string(i);
            DownloadResult result(http_download(nginx.https_url(TlsSite::http2, "/files/" + name).c_str(),
                                                nullptr, nullptr, 1, 0, out.file(name).c_str(), &pool),
                                  http_file_result_free);
            saved[static_cast<size_t>(i)] = result->success;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::vector<NginxLogEntry> log = nginx.server().log_since(mark);

    for (int i = 0; i < COUNT; i++) {
        std::string name = "h2-many-" + std::to_string(i);
        ASSERT_EQ(saved[static_cast<size_t>(i)], 1) << name;
        EXPECT_TRUE(
            same_bytes(pattern_bytes(20000 + 3000 * static_cast<size_t>(i), i), file_bytes(out.file(name))))
            << name;
    }
    ASSERT_EQ(log.size(), static_cast<size_t>(COUNT));
    for (const NginxLogEntry &entry : log) {
        EXPECT_EQ(entry.connection, log[0].connection) << entry.request;
        EXPECT_TRUE(entry.request.ends_with(" HTTP/2.0")) << entry.request;
    }
    EXPECT_GT(pool.stream_limit(), 1);
}

// Between two downloads the session's thread waits in poll for the connection, so each request has
// to wake it; a missed wake-up would hold every request until the thread's idle look (a second).
TEST(NginxH2Streams, DownloadsOneAfterAnotherWakeTheSessionEachTime) {
    NginxFixture &nginx = nginx_fixture();
    constexpr int COUNT = 12;
    ConnectionPool pool;
    ScratchDir out;
    size_t mark = nginx.server().log_mark();
    long long began = platform_monotonic_ms();
    for (int i = 0; i < COUNT; i++) {
        std::string name = "one-after-another-" + std::to_string(i);
        DownloadResult result(http_download(nginx.https_url(TlsSite::http2, "/files/small.txt").c_str(),
                                            nullptr, nullptr, 1, 0, out.file(name).c_str(), &pool),
                              http_file_result_free);
        ASSERT_EQ(result->success, 1) << message_of(result->errorMessage);
    }
    long long took = platform_monotonic_ms() - began;
    std::vector<NginxLogEntry> log = nginx.server().log_since(mark);

    ASSERT_EQ(log.size(), static_cast<size_t>(COUNT));
    for (const NginxLogEntry &entry : log)
        EXPECT_EQ(entry.connection, log[0].connection) << entry.request;
    EXPECT_LT(took, COUNT * 1000 / 2) << "requests waited for the session's idle look";
}

TEST(NginxH2Streams, APoolWithoutHttp2AsksForHttp11Only) {
    ConnectionPool pool;
    pool.set_http2(false);
    NginxServer &server = nginx_fixture().server();
    ScratchDir out;
    size_t mark = server.log_mark();
    DownloadResult result(http_download(nginx_fixture().https_url(TlsSite::http2, "/files/small.txt").c_str(),
                                        nullptr, nullptr, 1, 0, out.file("small").c_str(), &pool),
                          http_file_result_free);
    ASSERT_EQ(result->success, 1) << message_of(result->errorMessage);
    std::vector<NginxLogEntry> log = server.log_since(mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].request, "GET /files/small.txt HTTP/1.1");
}

} // namespace
