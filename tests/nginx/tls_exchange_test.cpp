// TLS on port 443 against a scripted OpenSSL peer with certificates from a test authority made at
// test time. The program loads its trust store once per process, so SSL_CERT_FILE is set before
// the first TLS connection of the process (ctest runs every test in a process of its own).
//
// The peer listens on a loopback address of its own (port 443 of 127.0.0.1 belongs to the nginx
// suite). Names reach it through the settings service's fallback address: every name of the test
// domain fails to resolve (a leading "-" is refused by the resolver itself) and is sent there, while
// the certificate is still checked against the name.
#include "net/connection.h"
#include "net/connection_pool.h"
#include "net/http_download.h"
#include "net/http_request.h"
#include "support/diag_capture.h"
#include "support/fixture_paths.h"
#include "support/scripted_server.h"
#include "support/test_tls_identities.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Result = std::unique_ptr<HttpResult, decltype(&http_result_free)>;

const char *const PEER_ADDRESS = "127.0.0.43";
const char *const HOST = "-files.tamberlow-tls-test";
const char *const OTHER_NAME = "-other.tamberlow-tls-test";

std::string https(const char *host, const std::string &path) {
    return std::string("https://") + host + path;
}

// The keep-alive connections the suite's requests share, as a task's fetches do.
ConnectionPool &pool() {
    static ConnectionPool shared;
    return shared;
}

Result get(const std::string &url, int keepAlive = 1) {
    return Result(http_request(url.c_str(), nullptr, nullptr, keepAlive, 0, nullptr, &pool()),
                  http_result_free);
}

std::string message(const Result &r) {
    return r->errorMessage != nullptr ? r->errorMessage : "(none)";
}

std::string with_length(const std::string &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Made once per process, like the trust store that must hold their authority.
const TestTlsIdentities &identities() {
    static ScratchDir folder;
    static const TestTlsIdentities made = [] {
        TestTlsIdentities m = make_test_tls_identities(folder.path(), {HOST, PEER_ADDRESS});
        setenv("SSL_CERT_FILE", m.caFile.c_str(), 1);
        return m;
    }();
    return made;
}

class TlsExchange : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        identities();
        setenv("TAMBERLOW_SETTINGS_DOMAIN", ".tamberlow-tls-test", 1);
        setenv("TAMBERLOW_SETTINGS_FALLBACK_IP", PEER_ADDRESS, 1);
    }
    static void TearDownTestSuite() {
        unsetenv("TAMBERLOW_SETTINGS_DOMAIN");
        unsetenv("TAMBERLOW_SETTINGS_FALLBACK_IP");
    }
};

TEST_F(TlsExchange, KeepAliveReusesOneVerifiedConnection) {
    ScriptedServer server(
        {ConnectionScript()
             .read_request()
             .send(with_length("first"))
             .read_request()
             .send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nsecond\r\n0\r\n\r\n")
             .await_close()},
        &identities().trusted, 443, PEER_ADDRESS);
    Result first = get(https(HOST, "/1"));
    Result second = get(std::string("http://") + HOST + ":443/2");
    ASSERT_TRUE(first->success) << message(first);
    ASSERT_TRUE(second->success) << message(second);
    EXPECT_STREQ(first->body, "first");
    EXPECT_STREQ(second->body, "second");
    EXPECT_EQ(server.connections(), 1);
    EXPECT_NE(server.request(0).find(std::string("\r\nHost: ") + HOST + "\r\n"), std::string::npos);
}

// The scheme chooses TLS, not the port: an https address on another port, or written in capitals, is
// verified TLS; an http address keeps plain TCP unless its port is 443.
TEST_F(TlsExchange, HttpsSpeaksVerifiedTlsOnAnyPortAndInAnyCase) {
    ScriptedServer tlsPeer({ConnectionScript().read_request().send(with_length("secret")).close()},
                           &identities().trusted, 0, PEER_ADDRESS);
    std::string port = ":" + std::to_string(tlsPeer.port());
    for (const std::string &url :
         {"https://" + std::string(HOST) + port + "/a", "HTTPS://" + std::string(HOST) + port + "/b"}) {
        Result r = get(url, 0);
        ASSERT_TRUE(r->success) << url << ": " << message(r);
        EXPECT_STREQ(r->body, "secret");
    }
    ASSERT_EQ(tlsPeer.requests().size(), 2u);
    EXPECT_EQ(tlsPeer.request(1).rfind("GET /b HTTP/1.0\r\n", 0), 0u);

    // The same peer's certificate is still checked against the name on that port.
    Result wrongName = get("https://" + std::string(OTHER_NAME) + port + "/c", 0);
    EXPECT_FALSE(wrongName->success);
    EXPECT_EQ(message(wrongName), "BIO_do_connect(ssl_bio) Error.");

    ScriptedServer plainPeer({ConnectionScript().read_request().send(with_length("plain")).close()}, nullptr,
                             0, PEER_ADDRESS);
    Result plain = get("http://" + std::string(HOST) + ":" + std::to_string(plainPeer.port()) + "/d", 0);
    ASSERT_TRUE(plain->success) << message(plain);
    EXPECT_STREQ(plain->body, "plain");
}

// A TLS connection and a plain one to the same host and port never stand in for each other in the
// keep-alive pools.
TEST_F(TlsExchange, PlainAndTlsConnectionsToOneHostAndPortArePooledApart) {
    ScriptedServer tlsPeer({ConnectionScript().read_request().send(with_length("tls")).await_close()},
                           &identities().trusted, 0, PEER_ADDRESS);
    std::string hostPort = std::string(HOST) + ":" + std::to_string(tlsPeer.port());
    Result first = get("https://" + hostPort + "/1");
    ASSERT_TRUE(first->success) << message(first);
    // The pooled TLS connection is not taken for the plain address: a new plain connection is made,
    // which the TLS peer cannot answer.
    Result plain = get("http://" + hostPort + "/2", 0);
    EXPECT_FALSE(plain->success);
    EXPECT_EQ(tlsPeer.connections(), 2);
}

// A redirect never takes an https address to plain http: the plain target is never contacted, and the
// refusal is not retried. A redirect to another https address is still followed.
TEST_F(TlsExchange, RedirectFromHttpsToHttpIsRefused) {
    ScriptedServer plainPeer({ConnectionScript().read_request().send(with_length("clear text")).close()});
    ScriptedServer tlsPeer({ConnectionScript()
                                .read_request()
                                .send("HTTP/1.1 302 Found\r\nLocation: " + plainPeer.url("/p.jpg") +
                                      "\r\nContent-Length: 0\r\n\r\n")
                                .close()},
                           &identities().trusted, 0, PEER_ADDRESS);
    std::string url = "https://" + std::string(HOST) + ":" + std::to_string(tlsPeer.port()) + "/x";
    Result r = get(url);
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->errorType, HTTP_ERR_RESPONSE);
    EXPECT_EQ(message(r), "拒绝从 https 网址跳转到非 https 网址:\n" + plainPeer.url("/p.jpg"));
    ScratchDir dir;
    std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> file(
        http_download(url.c_str(), nullptr, nullptr, 1, 0, dir.file("p.jpg").c_str(), &pool()),
        http_file_result_free);
    EXPECT_FALSE(file->success);
    EXPECT_EQ(std::string(file->errorMessage), message(r));
    EXPECT_EQ(plainPeer.connections(), 0);
    EXPECT_EQ(tlsPeer.connections(), 2); // one each, no retry
}

TEST_F(TlsExchange, RedirectBetweenHttpsAddressesIsFollowed) {
    ScriptedServer tlsPeer({ConnectionScript()
                                .read_request()
                                .send("HTTP/1.1 301 Moved\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n")
                                .close(),
                            ConnectionScript().read_request().send(with_length("moved")).close()},
                           &identities().trusted, 0, PEER_ADDRESS);
    Result r = get("https://" + std::string(HOST) + ":" + std::to_string(tlsPeer.port()) + "/first");
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_STREQ(r->body, "moved");
}

TEST_F(TlsExchange, AddressLiteralIsCheckedAgainstTheCertificateAddresses) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("by address")).close()},
                          &identities().trusted, 443, PEER_ADDRESS);
    Result r = get(https(PEER_ADDRESS, "/"), 0);
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_STREQ(r->body, "by address");
}

TEST_F(TlsExchange, BodyEndedByCloseWithoutTlsGoodbyeIsComplete) {
    ScriptedServer server({ConnectionScript().read_request().send("HTTP/1.0 200 OK\r\n\r\nunframed").close()},
                          &identities().trusted, 443, PEER_ADDRESS);
    Result r = get(https(HOST, "/u"), 0);
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_STREQ(r->body, "unframed");
}

TEST_F(TlsExchange, DownloadOverTlsWritesTheFile) {
    std::string body(300000, 'p');
    ScriptedServer server({ConnectionScript().read_request().send(with_length(body)).await_close()},
                          &identities().trusted, 443, PEER_ADDRESS);
    ScratchDir dir;
    std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> r(
        http_download(https(HOST, "/p.jpg").c_str(), nullptr, nullptr, 1, 0, dir.file("p.jpg").c_str(),
                      &pool()),
        http_file_result_free);
    ASSERT_TRUE(r->success) << r->errorMessage;
    std::ifstream in(dir.file("p.jpg"), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_TRUE(content.str() == body);
}

TEST_F(TlsExchange, FallbackAddressIsCheckedAgainstTheNameSentNotTheAddress) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("x")).close()},
                          &identities().trusted, 443, PEER_ADDRESS);
    // Same peer, same certificate, but the name asked for is not on it.
    Result r = get(https(OTHER_NAME, "/"), 0);
    EXPECT_FALSE(r->success);
    EXPECT_EQ(message(r), "BIO_do_connect(ssl_bio) Error.");
    EXPECT_EQ(server.connections(), 1);
}

struct Refusal {
    const char *name;
    TlsIdentity TestTlsIdentities::*identity;
};

// Test names and failure lines show the case by its name, not as raw bytes.
void PrintTo(const Refusal &c, std::ostream *out) {
    *out << c.name;
}

class TlsRefusals : public TlsExchange, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TlsRefusals, HandshakeFailsOnBothAttempts) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("never")).close()},
                          &(identities().*GetParam().identity), 443, PEER_ADDRESS);
    DiagCapture diagnostics;
    Result r = get(https(HOST, "/x"));
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->errorType, HTTP_ERR_CONNECT);
    EXPECT_EQ(message(r), "BIO_do_connect(ssl_bio) Error.");
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(server.requests().size(), 0u);
    // Each refused handshake is reported on the diagnostics sink, with the reason of the refusal.
    std::vector<std::string> texts = diagnostics.texts();
    ASSERT_EQ(texts.size(), 4u);
    for (size_t i = 0; i < texts.size(); i += 2) {
        EXPECT_EQ(texts[i], "BIO_do_connect(ssl_bio) 错误:\n");
        EXPECT_EQ(texts[i + 1].rfind("certificate refused: ", 0), 0u) << texts[i + 1];
    }
}

INSTANTIATE_TEST_SUITE_P(Certificates, TlsRefusals,
                         ::testing::Values(Refusal{"OtherHost", &TestTlsIdentities::otherHost},
                                           Refusal{"Expired", &TestTlsIdentities::expired},
                                           Refusal{"UnknownAuthority", &TestTlsIdentities::unknownAuthority}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
