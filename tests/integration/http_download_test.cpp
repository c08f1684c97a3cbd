#include "http_cases.h"
#include "net/http_download.h"
#include "platform/clock.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <thread>
#include <tuple>

namespace {

using Result = std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)>;

Result download(const std::string &url, const std::string &path, int keepAlive = 1, int depth = 0) {
    return Result(http_download(url.c_str(), nullptr, nullptr, keepAlive, depth, path.c_str()),
                  http_file_result_free);
}

std::string message(const Result &r) {
    return r->errorMessage != nullptr ? r->errorMessage : "(none)";
}

std::string read_file(const std::string &utf8Path) {
    std::ifstream in(std::filesystem::u8path(utf8Path), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
        names.push_back(entry.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// std::string of n copies of a text.
std::string repeated(const std::string &text, int n) {
    std::string out;
    for (int i = 0; i < n; i++)
        out += text;
    return out;
}

class DownloadFramings : public ::testing::TestWithParam<std::tuple<FramingCase, DeliveryKind>> {};

TEST_P(DownloadFramings, BodyIsWrittenCompletelyAndOnce) {
    const auto &[c, kind] = GetParam();
    ScriptedServer server({serve_once(c, delivery_of(kind, c.response.size()))});
    ScratchDir dir;
    Result r = download(server.url("/f.jpg"), dir.file("out.jpg"), c.keepAlive);
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_EQ(r->fileSize, c.body.size());
    EXPECT_EQ(read_file(dir.file("out.jpg")), c.body);
    EXPECT_EQ(names_in(dir.path()), Names{"out.jpg"});
    EXPECT_EQ(r->errorType, 0);
    EXPECT_EQ(r->errorMessage, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFramings,
                         ::testing::Combine(::testing::ValuesIn(framing_cases()),
                                            ::testing::Values(DELIVER_WHOLE, DELIVER_PIECES,
                                                              DELIVER_BYTEWISE)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    delivery_name(std::get<1>(info.param));
                         });

struct FailureCase {
    const char *name;
    int keepAlive;
    int depth;
    std::string response;
    int errorType;
    std::string message;
};

void PrintTo(const FailureCase &c, std::ostream *os) {
    *os << c.name;
}

std::vector<FailureCase> failure_cases() {
    std::string length10 = with_length("0123456789");
    return {
        {"NotFound", 1, 0, "HTTP/1.1 404 Not Found\r\n\r\n", 2, "404 Not Found - 文件不存在"},
        {"Continue", 0, 0, "HTTP/1.1 100 Continue\r\n\r\n" + with_length("x"), 2,
         "返回错误的http状态码:\nHTTP/1.1 100 Continue"},
        {"ContentEncoding", 0, 0, "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n\r\nz", 2,
         "暂不支持处理 header.contentEncoding:br"},
        {"LengthAboveLimit", 1, 0, "HTTP/1.1 200 OK\r\nContent-Length: 10485761\r\n\r\n", 2,
         "header.contentLength: 10485761, >允许的最大值: 10485760"},
        {"MoreThanLengthWithHead", 0, 0, "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nab", 2,
         "读取的数据大小:2, http header 返回的 Content-Length:1"},
        {"LengthBodyCutKeepAlive", 1, 8, length10.substr(0, 45), 2,
         "(fileSize:10, readTotal:6), (header.isChunked:0, isChunkReceiveCompleted:0)"},
        {"LengthBodyCut", 1, 0, length10.substr(0, 45), 2,
         "文件大小:10, 实际接收到的文件大小:6, ret:0, errno:0"},
        {"NegativeChunkSize", 0, 0, chunked("3\r\nabc\r\nfffffffe\r\n"), 2,
         "不正常: 这里就有问题了, chunksize:-2"},
        // A chunk cut by the end of the connection is a truncated picture, never a success.
        {"ChunkCutCloseMode", 0, 0, chunked("5\r\nhel"), 2,
         "文件大小:-1, 实际接收到的文件大小:3, ret:0, errno:0"},
        {"ChunkCutKeepAlive", 1, 8, chunked("5\r\nhel"), 2,
         "(fileSize:未定义, readTotal:3), (header.isChunked:1, isChunkReceiveCompleted:0)"},
        {"UnframedAboveLimit", 0, 0, "HTTP/1.0 200 OK\r\n\r\n" + pattern(10485761 + 70000), 2,
         "header.contentLength: -1, readTotal:10485761 > 10M"},
        {"HeadCut", 0, 0, "HTTP/1.1 20", 2, "文件大小:-1, 实际接收到的文件大小:11, ret:0, errno:0"},
    };
}

class DownloadFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DownloadFailures, LeaveNoFileBehind) {
    const FailureCase &c = GetParam();
    ScriptedServer server({ConnectionScript()
                               .read_request()
                               .send(c.response, delivery_of(DELIVER_PIECES, c.response.size()))
                               .close()});
    ScratchDir dir;
    Result r = download(server.url("/p.jpg"), dir.file("p.jpg"), c.keepAlive, c.depth);
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->errorType, c.errorType);
    EXPECT_EQ(message(r), c.message);
    EXPECT_EQ(r->fileSize, 0u);
    EXPECT_EQ(names_in(dir.path()), Names{});
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFailures, ::testing::ValuesIn(failure_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

class HttpDownload : public ::testing::Test {};

TEST_F(HttpDownload, GbkNameIsWrittenAsItsUtf8FileName) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("picture")).await_close()});
    ScratchDir dir;
    Result r = download(server.url("/a.jpg"), dir.path() + "/主图-1.jpg");
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_EQ(names_in(dir.path()), Names{u8"主图-1.jpg"});
    EXPECT_EQ(read_file(dir.path() + u8"/主图-1.jpg"), "picture");
}

TEST_F(HttpDownload, FailureKeepsAnOlderFileAndSuccessReplacesIt) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("new").substr(0, 40)).close(),
                           ConnectionScript().read_request().send(with_length("new").substr(0, 40)).close(),
                           ConnectionScript().read_request().send(with_length("new")).await_close()});
    ScratchDir dir;
    std::ofstream(dir.file("p.jpg")) << "old picture";
    Result failed = download(server.url("/p.jpg"), dir.file("p.jpg"));
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(read_file(dir.file("p.jpg")), "old picture");
    Result replaced = download(server.url("/p.jpg"), dir.file("p.jpg"));
    ASSERT_TRUE(replaced->success) << message(replaced);
    EXPECT_EQ(read_file(dir.file("p.jpg")), "new");
    EXPECT_EQ(names_in(dir.path()), Names{"p.jpg"});
}

// A kept download leaves the complete body in a temporary file of its own in the near path's folder
// and names nothing; a failed one leaves nothing at all.
TEST_F(HttpDownload, AKeptDownloadLeavesTheBodyInATemporaryFileAndAFailureLeavesNothing) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("picture")).await_close()});
    ScratchDir dir;
    std::string near = dir.path() + "/near.jpg";
    Result kept(http_download_kept(server.url("/a.jpg").c_str(), near.c_str(), nullptr),
                http_file_result_free);
    ASSERT_TRUE(kept->success) << message(kept);
    ASSERT_NE(kept->keptPath, nullptr);
    std::string temporary = kept->keptPath;
    EXPECT_EQ(temporary.rfind(dir.path() + "/", 0), 0u) << temporary;
    EXPECT_EQ(read_file(temporary), "picture");
    EXPECT_EQ(names_in(dir.path()).size(), 1u) << "only the temporary file, nothing under the near name";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(near)));

    ScriptedServer cut(
        {ConnectionScript().read_request().send(with_length("picture").substr(0, 40)).close()});
    std::filesystem::remove(std::filesystem::u8path(temporary));
    Result failed(http_download_kept(cut.url("/b.jpg").c_str(), near.c_str(), nullptr),
                  http_file_result_free);
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(failed->keptPath, nullptr);
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST_F(HttpDownload, OutputNamesUpToTheFileSystemLimitAreWritten) {
    const struct {
        std::string gbkName;
        std::string diskName; // UTF-8
        bool belowMaxPath;    // Windows limits the whole path to 259 UTF-16 units, folder included
    } cases[] = {
        {std::string(247, 'n') + ".jpg", std::string(247, 'n') + ".jpg", false},
        {std::string(251, 'n') + ".jpg", std::string(251, 'n') + ".jpg", false},
        // 172 GBK bytes, 255 bytes on disk: the limit applies to the disk's form of the name.
        {repeated("红", 83) + "-1.jpg", repeated(u8"红", 83) + "-1.jpg", true},
    };
    for (const auto &c : cases) {
#ifdef _WIN32
        if (!c.belowMaxPath) continue;
#endif
        ScriptedServer server({ConnectionScript().read_request().send(with_length("long")).await_close()});
        ScratchDir dir;
        Result r = download(server.url("/n.jpg"), dir.file(c.gbkName));
        ASSERT_TRUE(r->success) << c.diskName.size() << ": " << message(r);
        EXPECT_EQ(names_in(dir.path()), Names{c.diskName});
        EXPECT_EQ(read_file(dir.path() + "/" + c.diskName), "long");
    }
}

TEST_F(HttpDownload, WebpEndingOfARedirectIsCut) {
    ScriptedServer server(
        {ConnectionScript().read_request().send("HTTP/1.1 302 Found\r\nLocation: /i/pic.jpg_.WebP\r\n\r\n"),
         ConnectionScript().read_request().send(with_length("jpeg bytes")).await_close()});
    ScratchDir dir;
    Result r = download(server.url("/i/start.jpg"), dir.file("pic.jpg"));
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_EQ(request_line(server.request(1)), "GET /i/pic.jpg HTTP/1.1");
    EXPECT_EQ(read_file(dir.file("pic.jpg")), "jpeg bytes");
    EXPECT_EQ(names_in(dir.path()), Names{"pic.jpg"});
}

TEST_F(HttpDownload, NameThatCannotTakeAFileFailsBeforeAnyRequest) {
    const struct {
        const char *label;
        std::string name; // in the scratch folder, which holds the folder "sub" and the file "f"
        bool onWindows;   // a name's limit there is 255 UTF-16 units, not 255 UTF-8 bytes
    } cases[] = {
        {"missing folder", "no/such/folder/x.jpg", true},
        {"an existing folder", "sub", true},
        {"an existing folder, written with a closing separator", "sub/", true},
        {"folder part that is a file", "f/x.jpg", true},
        {"name one byte too long", std::string(252, 'n') + ".jpg", true},
        {"GBK name whose disk form is one byte too long", repeated("红", 84) + ".jpg", false},
    };
    for (const auto &c : cases) {
#ifdef _WIN32
        if (!c.onWindows) continue;
#endif
        ScriptedServer server({ConnectionScript().read_request().send(with_length("x")).close()});
        ScratchDir dir;
        std::filesystem::create_directory(dir.file("sub"));
        std::ofstream(dir.file("f")) << "file";
        Result r = download(server.url("/x.jpg"), dir.file(c.name));
        EXPECT_EQ(r->errorType, HTTP_ERR_FILE_OPEN) << c.label;
        EXPECT_EQ(message(r), "fopen() failed") << c.label;
        EXPECT_EQ(r->header, nullptr) << c.label;
        EXPECT_EQ(server.connections(), 0) << c.label;
        EXPECT_EQ(names_in(dir.path()), (Names{"f", "sub"})) << c.label;
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("sub"))) << c.label;
    }
}

// Chunks bring no more than any other framing: 10 MB are taken, one byte more fails the picture (and
// its close-mode retry) with nothing left on disk, in memory alike.
TEST_F(HttpDownload, ChunkedBodyStopsAtTheBodyLimit) {
    for (size_t size : {static_cast<size_t>(HTTP_MAX_BODY), static_cast<size_t>(HTTP_MAX_BODY) + 1}) {
        std::string body = pattern(size);
        std::string chunks;
        for (size_t at = 0; at < body.size(); at += 1000000) {
            std::string piece = body.substr(at, 1000000);
            char line[16];
            snprintf(line, sizeof line, "%zx", piece.size());
            chunks += std::string(line) + "\r\n" + piece + "\r\n";
        }
        ScriptedServer server(
            {ConnectionScript().read_request().send(chunked(chunks + "0\r\n\r\n")).await_close()});
        ScratchDir dir;
        Result r = download(server.url("/big.jpg"), dir.file("big.jpg"));
        std::unique_ptr<HttpResult, decltype(&http_result_free)> inMemory(
            http_request(server.url("/big").c_str(), nullptr, nullptr, 0, 0, nullptr), http_result_free);
        if (size == static_cast<size_t>(HTTP_MAX_BODY)) {
            ASSERT_TRUE(r->success) << message(r);
            EXPECT_EQ(r->fileSize, body.size());
            EXPECT_TRUE(read_file(dir.file("big.jpg")) == body);
            ASSERT_TRUE(inMemory->success) << inMemory->errorMessage;
            EXPECT_EQ(inMemory->bodyLength, HTTP_MAX_BODY);
            continue;
        }
        EXPECT_FALSE(r->success);
        EXPECT_EQ(r->errorType, HTTP_ERR_RESPONSE);
        EXPECT_EQ(message(r).rfind("header.isChunked: 1, readTotal:", 0), 0u) << message(r);
        EXPECT_EQ(names_in(dir.path()), Names{});
        EXPECT_EQ(server.connections(), 3); // the download, its retry, the request in memory
        EXPECT_FALSE(inMemory->success);
        EXPECT_EQ(std::string(inMemory->errorMessage).rfind("header.isChunked: 1, readTotal:", 0), 0u);
    }
}

// When the watches of stop_watch saw a stop: -1 for none.
long long stopAt = -1;

// A started watch; stopped: a stop was asked for just before its grace runs out (700 ms from now).
TransferWatch stop_watch(bool stopped) {
    TransferWatch watch{};
    watch.stopRequestedAt = [](void *) { return stopAt; };
    long long now = platform_monotonic_ms();
    transfer_watch_start(&watch, now);
    stopAt = stopped ? now - (TRANSFER_STOP_GRACE_MS - 700) : -1;
    return watch;
}

// A server that sends a byte now and then cannot hold a picture: once the watch's grace after a stop
// runs out, or it sees too little progress, the download ends at once with its message, is not
// retried, and leaves no file. The limits are made short here; their values live in one place.
TEST_F(HttpDownload, WatchedDownloadEndsAStoppedOrTricklingTransfer) {
    struct Case {
        const char *name;
        bool stopped;      // a stop was asked for just before the grace ran out; else no progress
        bool headTrickles; // the head itself comes byte by byte; else the body does
        const char *message;
    } cases[] = {
        {"stop during the body", true, false, "任务已停止：这张图片在停止后 10 秒内没有下载完，已放弃"},
        {"stop during the head", true, true, "任务已停止：这张图片在停止后 10 秒内没有下载完，已放弃"},
        {"stall in the body", false, false,
         "1 秒内收到的数据不足 1024 字节，服务器几乎没有响应，已放弃这张图片"},
        {"stall in the head", false, true,
         "1 秒内收到的数据不足 1024 字节，服务器几乎没有响应，已放弃这张图片"},
    };
    for (const Case &c : cases) {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n";
        std::string body(200, 'b');
        Delivery trickle{1, 100000}; // 200 bytes: 20 seconds
        ConnectionScript script = ConnectionScript().read_request();
        if (c.headTrickles) {
            script.send(head + body, trickle);
        } else {
            script.send(head).send(body, trickle);
        }
        ScriptedServer server({script.await_close()});
        ScratchDir dir;
        TransferWatch watch = stop_watch(c.stopped);
        if (!c.stopped) watch.stallMs = 1000;
        Result r(http_download_watched(server.url("/slow.jpg").c_str(), nullptr, nullptr, 1, 0,
                                       dir.file("slow.jpg").c_str(), &watch),
                 http_file_result_free);
        EXPECT_FALSE(r->success) << c.name;
        EXPECT_EQ(r->errorType, HTTP_ERR_RESPONSE) << c.name;
        EXPECT_EQ(message(r), c.message) << c.name;
        EXPECT_EQ(names_in(dir.path()), Names{}) << c.name;
        EXPECT_EQ(server.connections(), 1) << c.name;
    }
}

// A picture host that drips its TLS handshake (a ServerHello record that never completes) is held to
// the same watch as a body: a stop ends it within the grace, too little data ends it by the stall
// rule, and a handshake that trickles fast enough for that rule still ends at its total limit (and is
// tried once more on a fresh connection, as a failed connect is).
TEST_F(HttpDownload, WatchedDownloadEndsADrippedTlsHandshake) {
    struct Case {
        const char *name;
        bool stopped;
        int stallMs;
        long long stallMinBytes;
        int handshakeMs;
        int errorType;
        int connections;
        const char *message;
    } cases[] = {
        {"stop", true, TRANSFER_STALL_MS, TRANSFER_STALL_MIN_BYTES, TLS_HANDSHAKE_LIMIT_MS, HTTP_ERR_RESPONSE,
         1, "任务已停止：这张图片在停止后 10 秒内没有下载完，已放弃"},
        {"stall", false, 1000, TRANSFER_STALL_MIN_BYTES, TLS_HANDSHAKE_LIMIT_MS, HTTP_ERR_RESPONSE, 1,
         "1 秒内收到的数据不足 1024 字节，服务器几乎没有响应，已放弃这张图片"},
        {"total limit", false, TRANSFER_STALL_MS, 1, 1000, HTTP_ERR_CONNECT, 2,
         "TLS 握手 1 秒内没有完成，服务器几乎没有响应，已放弃"},
    };
    for (const Case &c : cases) {
        // A handshake record announcing 16 KB, of which 200 bytes come, one every 100 ms.
        std::string record = std::string("\x16\x03\x03\x40\x00", 5) + std::string(195, '\x02');
        ScriptedServer server({ConnectionScript().send(record, Delivery{1, 100000}).await_close()});
        ScratchDir dir;
        TransferWatch watch = stop_watch(c.stopped);
        watch.stallMs = c.stallMs;
        watch.stallMinBytes = c.stallMinBytes;
        watch.handshakeMs = c.handshakeMs;
        std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/p.jpg";
        Result r(
            http_download_watched(url.c_str(), nullptr, nullptr, 1, 0, dir.file("p.jpg").c_str(), &watch),
            http_file_result_free);
        EXPECT_FALSE(r->success) << c.name;
        EXPECT_EQ(r->errorType, c.errorType) << c.name;
        EXPECT_EQ(message(r), c.message) << c.name;
        EXPECT_EQ(server.connections(), c.connections) << c.name;
        EXPECT_EQ(names_in(dir.path()), Names{}) << c.name;
    }
}

TEST_F(HttpDownload, AddressTooLongForTheHeadIsRefused) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("x")).close()});
    ScratchDir dir;
    std::string path = "/";
    path.append(4000, 'p');
    Result r = download(server.url(path), dir.file("x.jpg"));
    EXPECT_EQ(r->errorType, HTTP_ERR_CONNECT);
    EXPECT_EQ(message(r), "HTTP 请求头超过 4095 字节, 请求没有发送");
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(names_in(dir.path()), Names{});
}

TEST_F(HttpDownload, FailedWriteIsReportedAndTheFileRemoved) {
#ifdef _WIN32
    GTEST_SKIP() << "a file size limit (RLIMIT_FSIZE) is a POSIX facility";
#else
    // A file-size limit makes the disk refuse bytes past it, as a full disk would.
    const struct {
        const char *label;
        rlim_t limit;
        size_t bodySize;
    } cases[] = {
        {"a write of the body fails", 65536, 300000},
        // The whole body fits in the file's write buffer: only closing the file writes it.
        {"the last buffered bytes fail when the file is closed", 1000, 5000},
    };
    signal(SIGXFSZ, SIG_IGN);
    for (const auto &c : cases) {
        ScriptedServer server(
            {ConnectionScript().read_request().send(with_length(pattern(c.bodySize))).close()});
        ScratchDir dir;
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = c.limit;
        setrlimit(RLIMIT_FSIZE, &small);
        Result r = download(server.url("/w.jpg"), dir.file("w.jpg"));
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(r->errorType, HTTP_ERR_FILE_WRITE) << c.label;
        EXPECT_EQ(message(r), "fwrite() fail") << c.label;
        EXPECT_EQ(names_in(dir.path()), Names{}) << c.label;
    }
    signal(SIGXFSZ, SIG_DFL);
#endif
}

TEST_F(HttpDownload, FailedRenameIsReportedAndTheTemporaryFileRemoved) {
    // The body stops half-way long enough for a folder to take the output name.
    std::string response = with_length(pattern(20000));
    ScriptedServer server({ConnectionScript()
                               .read_request()
                               .send(response.substr(0, 10000))
                               .stall(500)
                               .send(response.substr(10000))
                               .close()});
    ScratchDir dir;
    std::string output = dir.file("p.jpg");
    std::thread creator([&] {
        server.await_requests(1);
        std::filesystem::create_directory(output);
        std::ofstream(output + "/inside") << "keeps the folder from being replaced";
    });
    Result r = download(server.url("/p.jpg"), output, /*keepAlive*/ 0);
    creator.join();
    EXPECT_EQ(r->errorType, HTTP_ERR_FILE_OPEN);
    EXPECT_EQ(message(r), "rename() failed");
    EXPECT_EQ(names_in(dir.path()), Names{"p.jpg"});
    EXPECT_EQ(names_in(output), Names{"inside"});
}

} // namespace
