// HTTP/2 servers that misbehave: a scripted TLS peer that chooses h2 and then sends frames written
// here byte for byte. Each download ends, with a failure that says what went wrong and no file left
// behind, however long the server would go on; a stop ends even a stream that never ends. The same
// scripted peer also shows that the stream limit a server sets reaches the pool.
#include "net/connection_pool.h"
#include "net/http_download.h"
#include "platform/clock.h"
#include "support/fixture_paths.h"
#include "support/scripted_server.h"
#include "support/test_tls_identities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const char *const PEER_ADDRESS = "127.0.0.44";

const TlsIdentity &h2_identity() {
    static ScratchDir folder;
    static const TlsIdentity made = [] {
        TestTlsIdentities m = make_test_tls_identities(folder.path(), {PEER_ADDRESS});
        setenv("SSL_CERT_FILE", m.caFile.c_str(), 1);
        TlsIdentity identity = m.trusted;
        identity.chooseH2 = true;
        return identity;
    }();
    return made;
}

enum FrameType : uint8_t { DATA = 0, HEADERS = 1, RST_STREAM = 3, SETTINGS = 4, PING = 6, CONTINUATION = 9 };
constexpr uint8_t END_STREAM = 1;
constexpr uint8_t PING_ACK = 1;
constexpr uint8_t END_HEADERS = 4;

std::string frame(FrameType type, uint8_t flags, uint32_t stream, const std::string &payload) {
    std::string out;
    size_t length = payload.size();
    out += static_cast<char>(length >> 16);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length);
    out += static_cast<char>(type);
    out += static_cast<char>(flags);
    out += static_cast<char>((stream >> 24) & 0x7f); // the reserved bit stays clear
    out += static_cast<char>(stream >> 16);
    out += static_cast<char>(stream >> 8);
    out += static_cast<char>(stream);
    return out + payload;
}

// An HPACK integer of the prefix's bits, the prefix's other bits taken from first.
std::string hpack_integer(uint8_t first, int prefixBits, size_t value) {
    size_t max = (1u << prefixBits) - 1;
    std::string out;
    if (value < max) return std::string(1, static_cast<char>(first | value));
    out += static_cast<char>(first | max);
    for (value -= max; value >= 128; value /= 128)
        out += static_cast<char>(value % 128 + 128);
    return out + static_cast<char>(value);
}

// A field "name: value" as a literal without indexing, with a literal name.
std::string literal(const std::string &name, const std::string &value) {
    return hpack_integer(0, 4, 0) + hpack_integer(0, 7, name.size()) + name +
           hpack_integer(0, 7, value.size()) + value;
}

// The frames go to stream 1 once the client has opened it: after its preface ("PRI * HTTP/2.0" and
// a blank line) a moment for its SETTINGS and HEADERS, which it sends right behind.
ConnectionScript after_request() {
    ConnectionScript script;
    script.read_request().stall(300);
    return script;
}

const std::string STATUS_200 = "\x88"; // :status 200 from the static table
const std::string SERVER_SETTINGS = frame(SETTINGS, 0, 0, "");

struct Hostile {
    const char *name;
    std::string frames; // sent after the server's SETTINGS
};

void PrintTo(const Hostile &h, std::ostream *out) {
    *out << h.name;
}

std::string repeated(const std::string &piece, int count) {
    std::string out;
    for (int i = 0; i < count; i++)
        out += piece;
    return out;
}

std::string settings_flood() {
    return repeated(frame(SETTINGS, 0, 0, std::string("\x00\x03\x00\x00\x00\x64", 6)), 20000);
}

std::string rst_flood() {
    std::string out;
    for (uint32_t stream = 1; stream < 20000; stream += 2)
        out += frame(RST_STREAM, 0, stream, std::string("\x00\x00\x00\x08", 4));
    return out;
}

const Hostile CASES[] = {
    {"head_over_the_limit",
     frame(HEADERS, END_HEADERS, 1, STATUS_200 + literal("x-big", std::string(9000, 'a'))) +
         frame(DATA, END_STREAM, 1, "late")},
    {"endless_continuation",
     frame(HEADERS, 0, 1, STATUS_200) +
         repeated(frame(CONTINUATION, 0, 1, literal("x-more", std::string(900, 'c'))), 3000)},
    {"settings_flood", settings_flood()},
    {"rst_flood", rst_flood()},
    {"reset_stream", frame(HEADERS, END_HEADERS, 1, STATUS_200) +
                         frame(RST_STREAM, 0, 1, std::string("\x00\x00\x00\x02", 4))},
    {"length_and_data_differ", frame(HEADERS, END_HEADERS, 1, STATUS_200 + literal("content-length", "10")) +
                                   frame(DATA, END_STREAM, 1, "short")},
};

class H2Hostile : public ::testing::TestWithParam<Hostile> {};

TEST_P(H2Hostile, TheDownloadFailsClearlyAndLeavesNoFile) {
    const Hostile &h = GetParam();
    ScriptedServer server({ConnectionScript().send(SERVER_SETTINGS + h.frames).stall(20000)}, &h2_identity(),
                          0, PEER_ADDRESS);
    ScratchDir out;
    ConnectionPool pool;
    std::string url = "https://" + std::string(PEER_ADDRESS) + ":" + std::to_string(server.port()) + "/p.jpg";
    long long began = platform_monotonic_ms();
    // Close mode: no second attempt, so the failure is the one this server caused.
    std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> result(
        http_download(url.c_str(), nullptr, nullptr, 0, 0, out.file("p.jpg").c_str(), &pool),
        http_file_result_free);
    EXPECT_EQ(result->success, 0);
    ASSERT_NE(result->errorMessage, nullptr);
    EXPECT_NE(std::string(result->errorMessage), "");
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    EXPECT_LT(platform_monotonic_ms() - began, 15000) << "ended by its own rules, not by the server";
}

INSTANTIATE_TEST_SUITE_P(Servers, H2Hostile, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Hostile> &info) { return info.param.name; });

long long stopped_at_start(void *began) {
    return *static_cast<long long *>(began);
}

TEST(H2HostileStop, AStopEndsAStreamThatNeverEndsAfterItsGrace) {
    ConnectionScript endless = after_request();
    endless.send(SERVER_SETTINGS + frame(HEADERS, END_HEADERS, 1, STATUS_200));
    for (int i = 0; i < 400; i++)
        endless.send(frame(DATA, 0, 1, std::string(2000, 'd'))).stall(50);
    ScriptedServer server({endless}, &h2_identity(), 0, PEER_ADDRESS);
    ScratchDir out;
    ConnectionPool pool;
    std::string url = "https://" + std::string(PEER_ADDRESS) + ":" + std::to_string(server.port()) + "/p.jpg";
    long long began = platform_monotonic_ms();
    TransferWatch watch{};
    watch.stopRequestedAt = stopped_at_start;
    watch.context = &began;
    transfer_watch_start(&watch, began);
    watch.graceMs = 500;
    std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> result(
        http_download_watched(url.c_str(), nullptr, nullptr, 1, 0, out.file("p.jpg").c_str(), &watch, &pool),
        http_file_result_free);
    long long took = platform_monotonic_ms() - began;
    EXPECT_EQ(result->success, 0);
    EXPECT_EQ(watch.verdict, TRANSFER_STOPPED);
    char expected[256];
    transfer_watch_message(&watch, expected, sizeof expected);
    EXPECT_STREQ(result->errorMessage, expected);
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    EXPECT_GE(took, 500);
    EXPECT_LT(took, 5000);
}

// The server's SETTINGS_MAX_CONCURRENT_STREAMS reaches the pool. Its streams count as worth carrying
// at once only once the session's PING showed a long round trip: not while it has not come back.
TEST(H2ServerSettings, TheServersStreamLimitReachesThePoolAndCountsForAFarServer) {
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "PING answered after 300 ms" : "PING not answered");
        ConnectionScript script = after_request(); // the answer comes 300 ms after the PING
        script
            .send(frame(SETTINGS, 0, 0, std::string("\x00\x03\x00\x00\x00\x03", 6)) +
                  (answered ? frame(PING, PING_ACK, 0, std::string(8, '\0')) : std::string()) +
                  frame(HEADERS, END_HEADERS, 1, STATUS_200) +
                  frame(DATA, END_STREAM, 1, "\xff\xd8\xff picture"))
            .stall(20000);
        ScriptedServer server({script}, &h2_identity(), 0, PEER_ADDRESS);
        ScratchDir out;
        ConnectionPool pool;
        std::string url =
            "https://" + std::string(PEER_ADDRESS) + ":" + std::to_string(server.port()) + "/p.jpg";
        std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> result(
            http_download(url.c_str(), nullptr, nullptr, 1, 0, out.file("p.jpg").c_str(), &pool),
            http_file_result_free);
        ASSERT_EQ(result->success, 1) << (result->errorMessage != nullptr ? result->errorMessage : "");
        EXPECT_EQ(pool.stream_limit(), 3);
        EXPECT_EQ(pool.multiplex_streams(), answered ? 3 : 0);
    }
}

// A new session is told to the pool's owner at once, while its first stream is still under way, so
// the owner can start carrying more pictures before any has ended; the same session used again is
// not told again.
TEST(H2ServerSettings, ANewSessionIsToldBeforeItsFirstStreamEnds) {
    // The second request goes out as soon as the first download has ended, well within the pause.
    ConnectionScript script = after_request();
    script
        .send(frame(SETTINGS, 0, 0, "") + frame(HEADERS, END_HEADERS, 1, STATUS_200) +
              frame(DATA, END_STREAM, 1, "\xff\xd8\xff a"))
        .stall(500)
        .send(frame(HEADERS, END_HEADERS, 3, STATUS_200) + frame(DATA, END_STREAM, 3, "\xff\xd8\xff b"))
        .stall(20000);
    ScriptedServer server({script}, &h2_identity(), 0, PEER_ADDRESS);
    ScratchDir out;
    ConnectionPool pool;
    struct Told {
        std::string firstFile; // in place once the first download has ended
        int calls = 0;
        int streams = 0;
        bool firstFileThen = true;
    } told;
    told.firstFile = out.file("a.jpg");
    pool.set_session_listener(
        [](void *context, int streams) {
            auto *t = static_cast<Told *>(context);
            t->calls++;
            t->streams = streams;
            t->firstFileThen = std::filesystem::exists(t->firstFile);
        },
        &told);
    std::string base = "https://" + std::string(PEER_ADDRESS) + ":" + std::to_string(server.port());
    for (const char *name : {"a.jpg", "b.jpg"}) {
        std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> result(
            http_download((base + "/" + name).c_str(), nullptr, nullptr, 1, 0, out.file(name).c_str(), &pool),
            http_file_result_free);
        ASSERT_EQ(result->success, 1)
            << name << ": " << (result->errorMessage != nullptr ? result->errorMessage : "");
    }
    EXPECT_EQ(told.calls, 1);
    EXPECT_FALSE(told.firstFileThen);
    EXPECT_GT(told.streams, 0);
}

} // namespace
