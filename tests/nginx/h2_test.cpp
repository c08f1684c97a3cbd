// HTTP/2 against nginx: a download over an h2 stream ends exactly as the same download over HTTP/1.1
// (the same file, or the same failure and message), whether a thread waits for it or it was begun on
// the session without waiting; many downloads at once share one connection, and downloads one after
// another each go out at once.
#include "nginx/nginx_test.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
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

// The end of a kept download begun on a stream, told on the session's thread.
struct BegunEnd {
    std::mutex mutex;
    std::condition_variable told;
    bool ended = false;
    HttpFileResult *result = nullptr;
    std::unique_ptr<HttpKeptAttempt> next;

    static void tell(void *context, HttpFileResult *result, const HttpKeptAttempt *next) {
        auto *end = static_cast<BegunEnd *>(context);
        std::lock_guard lock(end->mutex);
        end->result = result;
        end->next = next != nullptr ? std::make_unique<HttpKeptAttempt>(*next) : nullptr;
        end->ended = true;
        end->told.notify_all();
    }

    // The result, or null when the download goes on from next; ready for the next attempt.
    HttpFileResult *wait() {
        std::unique_lock lock(mutex);
        told.wait(lock, [this] { return ended; });
        ended = false;
        return result;
    }
};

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

    // Downloads the path from the HTTP/2 site as a kept download begun on a stream of a session made
    // by a download before it; a redirect or a retry begins on a stream again, or goes on here where
    // it cannot (an address out of TLS), as the task's pool does.
    static Ended fetch_begun(const std::string &path, const ScratchDir &out) {
        ConnectionPool pool;
        DownloadResult first(
            http_download(nginx_fixture().https_url(TlsSite::http2, "/files/small.txt").c_str(), nullptr,
                          nullptr, 1, 0, out.file("first").c_str(), &pool),
            http_file_result_free);
        EXPECT_EQ(first->success, 1);
        BegunEnd end;
        HttpKeptAttempt attempt{nginx_fixture().https_url(TlsSite::http2, path), 1, 0};
        std::string near = out.file("near");
        HttpFileResult *ended = nullptr;
        for (int begun = 0; ended == nullptr; begun++) {
            if (!http_download_kept_begin(attempt, near.c_str(), nullptr, &pool, nullptr, BegunEnd::tell,
                                          &end)) {
                EXPECT_GT(begun, 0) << "the download did not begin on the session";
                ended = http_download_kept_from(attempt, near.c_str(), nullptr, &pool);
                break;
            }
            ended = end.wait();
            if (ended == nullptr) attempt = *end.next;
        }
        DownloadResult result(ended, http_file_result_free);
        std::string bytes = "(none)";
        if (result->keptPath != nullptr) {
            bytes = file_bytes(result->keptPath);
            std::filesystem::remove(result->keptPath);
        }
        return {result->success, result->errorType, message_of(result->errorMessage), bytes};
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
    Ended begun = fetch_begun(c.path, out);
    std::vector<NginxLogEntry> log = server.log_since(mark);

    EXPECT_EQ(over1.success, c.saved ? 1 : 0) << over1.message;
    EXPECT_EQ(over2.success, over1.success);
    EXPECT_EQ(over2.errorType, over1.errorType);
    EXPECT_EQ(over2.message, over1.message);
    EXPECT_TRUE(same_bytes(over1.bytes, over2.bytes));
    EXPECT_EQ(begun.success, over1.success);
    EXPECT_EQ(begun.errorType, over1.errorType);
    EXPECT_EQ(begun.message, over1.message);
    EXPECT_TRUE(same_bytes(over1.bytes, begun.bytes));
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

// A download begins on a stream only where a session is made already: never on a fresh pool, for a
// plain address, or for a server that chose HTTP/1.1 (those go to a fetch thread), and nothing is
// sent for them.
TEST(NginxH2Streams, ADownloadBeginsOnlyOnASessionMadeAlready) {
    NginxFixture &nginx = nginx_fixture();
    ConnectionPool pool;
    ScratchDir out, beside;
    std::string near = beside.file("near");
    DownloadResult first(http_download(nginx.https_url(TlsSite::good_by_address, "/files/small.txt").c_str(),
                                       nullptr, nullptr, 1, 0, out.file("first").c_str(), &pool),
                         http_file_result_free);
    ASSERT_EQ(first->success, 1) << message_of(first->errorMessage);
    size_t mark = nginx.server().log_mark();
    BegunEnd end;
    for (const std::string &url :
         {nginx.https_url(TlsSite::http2, "/files/small.txt"), nginx.http_url("/files/small.txt"),
          nginx.https_url(TlsSite::good_by_address, "/files/small.txt")}) {
        EXPECT_FALSE(http_download_kept_begin({url, 1, 0}, near.c_str(), nullptr, &pool, nullptr,
                                              BegunEnd::tell, &end))
            << url;
    }
    EXPECT_TRUE(nginx.server().log_since(mark).empty());
    EXPECT_TRUE(std::filesystem::is_empty(beside.path())) << "a begin that did not begin left a file";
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
