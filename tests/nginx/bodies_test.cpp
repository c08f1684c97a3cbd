// Bodies as a real nginx frames them: with Content-Length (static files, up to and past the 10 MiB
// limit), chunked (a body filter hides the length from nginx), and until the end of the connection
// (the same filter answering an HTTP/1.0 request); plus a missing file.
#include "nginx/nginx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test here runs once over http and once over https. A test puts a patterned file on the
// shared nginx fixture, fetches it through download() into a file and mostly through get() into
// memory as well, then compares the bytes or the exact failure. The URL prefix picks the framing:
// /files/ keeps the length, /chunked/ hides it. Where the number of attempts matters, a log mark
// is taken before the requests, and the entries after it show how often and with which HTTP
// version nginx was asked.
constexpr size_t MIB = 1024 * 1024;
constexpr size_t LIMIT = 10 * MIB; // largest body with a Content-Length that is accepted

// A null text counts as not containing the part, since a std::string must not be built from a null
// pointer.
bool contains(const char *text, const std::string &part) {
    return text && std::string(text).find(part) != std::string::npos;
}

// GoogleTest builds a new fixture object for each test and scheme, so out starts as a folder of
// its own, while files put on nginx go through the shared nginx_fixture(). That is why the tests
// give their served files distinct names.
class NginxBodies : public ::testing::TestWithParam<Scheme> {
  protected:
    std::string url(const std::string &path) { return nginx_fixture().url(GetParam(), path); }
    NginxServer &server() { return nginx_fixture().server(); }
    ScratchDir out;
};

TEST_P(NginxBodies, DownloadsWriteEveryByteOfFilesAroundTheBufferSizes) {
    // The sizes sit one below, on and one above 8192, on and one above 65536, and one above
    // 262144, where a loop reading in blocks would lose or repeat a byte. Zero covers the empty
    // body, and 8 MiB stays under LIMIT.
    const size_t sizes[] = {0, 1, 8191, 8192, 8193, 65536, 65537, 262145, 8 * MIB};
    for (size_t size : sizes) {
        std::string name = "sized-" + std::to_string(size) + ".bin";
        std::string content = pattern_bytes(size, static_cast<uint32_t>(size));
        nginx_fixture().put_file(name, content);
        DownloadResult result = download(url("/files/" + name), out.file(name));
        ASSERT_EQ(result->success, 1) << size << ": " << message_of(result->errorMessage);
        EXPECT_EQ(result->fileSize, size);
        EXPECT_TRUE(contains(result->header, "Content-Length: " + std::to_string(size))) << result->header;
        EXPECT_TRUE(same_bytes(content, file_bytes(out.file(name)))) << size;
    }
}

TEST_P(NginxBodies, ALargeBodyArrivesWholeInMemory) {
    std::string content = pattern_bytes(8 * MIB, 81);
    nginx_fixture().put_file("large-memory.bin", content);
    RequestResult result = get(url("/files/large-memory.bin"));
    ASSERT_EQ(result->success, 1) << message_of(result->errorMessage);
    EXPECT_TRUE(same_bytes(content, body_of(result)));
    // The index is one past the last body byte: the buffer holds a terminator that bodyLength does
    // not count.
    EXPECT_EQ(result->body[result->bodyLength], '\0');
}

TEST_P(NginxBodies, ContentLengthUpToTenMebibytesIsAcceptedAndOneByteMoreRefused) {
    std::string content = pattern_bytes(LIMIT + 1, 10);
    // Both files share their first 10485760 bytes, so the single extra byte is all that separates
    // acceptance from refusal.
    nginx_fixture().put_file("limit.bin", content.substr(0, LIMIT));
    nginx_fixture().put_file("over-limit.bin", content);

    DownloadResult atLimit = download(url("/files/limit.bin"), out.file("limit.bin"));
    ASSERT_EQ(atLimit->success, 1) << message_of(atLimit->errorMessage);
    EXPECT_TRUE(same_bytes(content.substr(0, LIMIT), file_bytes(out.file("limit.bin"))));
    EXPECT_EQ(get(url("/files/limit.bin"))->success, 1);

    // Taken after the accepted requests, so that the log below holds the refused ones only.
    size_t mark = server().log_mark();
    // The folder out already holds limit.bin, so only a fresh folder can show that a refused
    // download leaves nothing behind.
    ScratchDir refused;
    DownloadResult over = download(url("/files/over-limit.bin"), refused.file("over-limit.bin"));
    EXPECT_EQ(over->success, 0);
    EXPECT_EQ(over->errorType, HTTP_ERR_RESPONSE);
    // The number is LIMIT + 1, the declared length. The in-memory call below words its refusal
    // differently, so the two texts are checked apart.
    EXPECT_EQ(message_of(over->errorMessage), "header.contentLength: 10485761, >允许的最大值: 10485760");
    EXPECT_TRUE(folder_is_empty(refused.path()));
    RequestResult overInMemory = get(url("/files/over-limit.bin"));
    EXPECT_EQ(overInMemory->success, 0);
    EXPECT_EQ(message_of(overInMemory->errorMessage), "header.contentLength: 10485761, 大于10M");

    // Each refusal is repeated once on a fresh connection in close mode.
    std::vector<NginxLogEntry> log = server().log_since(mark);
    // Two calls with two attempts each.
    ASSERT_EQ(log.size(), 4u);
    for (size_t i = 0; i < log.size(); i++) {
        // Even entries are first attempts and odd ones their retries: 0 and 2 end in HTTP/1.1, 1
        // and 3 in HTTP/1.0.
        EXPECT_EQ(log[i].request, std::string("GET /files/over-limit.bin HTTP/1.") + (i % 2 ? "0" : "1"));
    }
}

TEST_P(NginxBodies, ChunkedBodiesStopAtTenMebibytes) {
    std::string fits = pattern_bytes(LIMIT, 20);
    nginx_fixture().put_file("chunked-fits.bin", fits);
    DownloadResult result = download(url("/chunked/chunked-fits.bin"), out.file("chunked.bin"));
    ASSERT_EQ(result->success, 1) << message_of(result->errorMessage);
    EXPECT_TRUE(contains(result->header, "Transfer-Encoding: chunked")) << result->header;
    EXPECT_TRUE(same_bytes(fits, file_bytes(out.file("chunked.bin"))));
    RequestResult inMemory = get(url("/chunked/chunked-fits.bin"));
    ASSERT_EQ(inMemory->success, 1) << message_of(inMemory->errorMessage);
    EXPECT_TRUE(same_bytes(fits, body_of(inMemory)));

    nginx_fixture().put_file("chunked-large.bin", pattern_bytes(20 * MIB + 123, 21));
    ScratchDir refused;
    DownloadResult tooLong = download(url("/chunked/chunked-large.bin"), refused.file("large.bin"));
    EXPECT_EQ(tooLong->success, 0);
    EXPECT_EQ(tooLong->errorType, HTTP_ERR_RESPONSE);
    EXPECT_TRUE(folder_is_empty(refused.path()));
    RequestResult tooLongInMemory = get(url("/chunked/chunked-large.bin"));
    EXPECT_EQ(tooLongInMemory->success, 0);
    // The chunked keep-alive attempt stops at the limit; its close-mode retry gets the body without
    // framing from nginx and stops there as well.
    for (const char *message : {tooLong->errorMessage, tooLongInMemory->errorMessage}) {
        std::string text = message_of(message);
        // With fewer than six characters, size() - 6 would wrap around and substr would throw
        // instead of failing the test.
        ASSERT_GE(text.size(), 6u) << text;
        EXPECT_EQ(text.substr(text.size() - 6), " > 10M") << text;
    }
}

TEST_P(NginxBodies, ABodyThatEndsWithTheConnectionIsCutAtTenMebibytes) {
    // An HTTP/1.0 request (close mode) gets the filtered file without length or chunks.
    std::string small = pattern_bytes(300000, 3);
    nginx_fixture().put_file("unframed-small.bin", small);
    // The last argument, 0, selects close mode, so the very first request is already HTTP/1.0.
    DownloadResult fits = download(url("/chunked/unframed-small.bin"), out.file("small.bin"), 0);
    ASSERT_EQ(fits->success, 1) << message_of(fits->errorMessage);
    // With neither a length nor chunks announced, only the closing connection marks the end of the
    // body.
    EXPECT_FALSE(contains(fits->header, "Content-Length")) << fits->header;
    EXPECT_FALSE(contains(fits->header, "chunked")) << fits->header;
    EXPECT_TRUE(same_bytes(small, file_bytes(out.file("small.bin"))));
    EXPECT_TRUE(same_bytes(small, body_of(get(url("/chunked/unframed-small.bin"), 0))));

    nginx_fixture().put_file("unframed-large.bin", pattern_bytes(LIMIT + 100000, 4));
    ScratchDir refused;
    DownloadResult tooLong = download(url("/chunked/unframed-large.bin"), refused.file("large.bin"), 0);
    EXPECT_EQ(tooLong->success, 0);
    EXPECT_EQ(tooLong->errorType, HTTP_ERR_RESPONSE);
    EXPECT_TRUE(folder_is_empty(refused.path()));
    RequestResult tooLongInMemory = get(url("/chunked/unframed-large.bin"), 0);
    EXPECT_EQ(tooLongInMemory->success, 0);
    for (const char *message : {tooLong->errorMessage, tooLongInMemory->errorMessage}) {
        // "header.contentLength: -1, readTotal:N > 10M" with N the count after the read that passed the
        // limit.
        std::string text = message_of(message);
        const std::string head = "header.contentLength: -1, readTotal:";
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The -1 stands where a declared length would be.
        ASSERT_EQ(text.rfind(head, 0), 0u) << text;
        ASSERT_GE(text.size(), head.size() + 6);
        EXPECT_EQ(text.substr(text.size() - 6), " > 10M") << text;
        // stol stops at the first character that is no digit, so "10490000 > 10M" would give
        // 10490000.
        long readTotal = std::stol(text.substr(head.size()));
        EXPECT_GT(readTotal, static_cast<long>(LIMIT)) << text;
        // The file has 10585760 bytes, so the count can never exceed that, however the reads
        // happen to fall.
        EXPECT_LE(readTotal, static_cast<long>(LIMIT + 100000)) << text;
    }
}

TEST_P(NginxBodies, AMissingFileIsANotFoundErrorAskedTwice) {
    size_t mark = server().log_mark();
    RequestResult missing = get(url("/files/no-such-file.bin"));
    EXPECT_EQ(missing->success, 0);
    EXPECT_EQ(missing->errorType, HTTP_ERR_RESPONSE);
    EXPECT_EQ(message_of(missing->errorMessage), "404 Not Found - 文件不存在");
    // The error page nginx sends with a 404 is not handed to the caller as a body.
    EXPECT_EQ(missing->body, nullptr);

    DownloadResult missingFile = download(url("/files/no-such-file.bin"), out.file("missing.bin"));
    EXPECT_EQ(missingFile->success, 0);
    EXPECT_EQ(missingFile->errorType, HTTP_ERR_RESPONSE);
    EXPECT_EQ(message_of(missingFile->errorMessage), "404 Not Found - 文件不存在");
    // Nothing else in this test writes to out, so even a leftover temporary file would show here.
    EXPECT_TRUE(folder_is_empty(out.path()));

    std::vector<NginxLogEntry> log = server().log_since(mark);
    // The in-memory call and the download each ask twice, so a 404 is retried in close mode like
    // the refusals above.
    ASSERT_EQ(log.size(), 4u);
    for (size_t i = 0; i < log.size(); i++) {
        EXPECT_EQ(log[i].status, 404);
        EXPECT_EQ(log[i].request, std::string("GET /files/no-such-file.bin HTTP/1.") + (i % 2 ? "0" : "1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, NginxBodies, ::testing::Values(Scheme::http, Scheme::https), param_name);

} // namespace
