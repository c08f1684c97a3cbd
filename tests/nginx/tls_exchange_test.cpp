// TLS on port 443 against a scripted OpenSSL peer with certificates from a test authority made at
// test time. The program loads its trust store once per process, so SSL_CERT_FILE is set before
// the first TLS connection of the process (ctest runs every test in a process of its own).
#include "net/connection.h"
#include "net/http_download.h"
#include "net/http_request.h"
#include "support/fixture_paths.h"
#include "support/scripted_server.h"
#include "support/test_tls_identities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using Result = std::unique_ptr<HttpResult, decltype(&http_result_free)>;

const char *const SETTINGS_HOST = "-settings.tamberlow-tls-test";

Result get(const std::string &url, int keepAlive = 1) {
    return Result(http_request(url.c_str(), nullptr, nullptr, keepAlive, 0, nullptr), http_result_free);
}

std::string message(const Result &r) { return r->errorMessage != nullptr ? r->errorMessage : "(none)"; }

std::string with_length(const std::string &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class TlsExchange : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchDir();
        identities_ = new TestTlsIdentities(
            make_test_tls_identities(folder_->path(), {"localhost", "127.0.0.1", SETTINGS_HOST}));
        setenv("SSL_CERT_FILE", identities_->caFile.c_str(), 1);
        socket_pool_init();
        ssl_socket_pool_init();
    }
    static void TearDownTestSuite() {
        delete identities_;
        delete folder_;
    }
    static ScratchDir *folder_;
    static TestTlsIdentities *identities_;
};

ScratchDir *TlsExchange::folder_ = nullptr;
TestTlsIdentities *TlsExchange::identities_ = nullptr;

TEST_F(TlsExchange, KeepAliveReusesOneVerifiedConnection) {
    ScriptedServer server({ConnectionScript()
                               .read_request()
                               .send(with_length("first"))
                               .read_request()
                               .send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nsecond\r\n0\r\n\r\n")
                               .await_close()},
                          &identities_->trusted, 443);
    Result first = get("https://localhost/1");
    Result second = get("http://localhost:443/2");
    ASSERT_TRUE(first->success) << message(first);
    ASSERT_TRUE(second->success) << message(second);
    EXPECT_STREQ(first->body, "first");
    EXPECT_STREQ(second->body, "second");
    EXPECT_EQ(server.connections(), 1);
    EXPECT_NE(server.request(0).find("\r\nHost: localhost\r\n"), std::string::npos);
}

TEST_F(TlsExchange, AddressLiteralIsCheckedAgainstTheCertificateAddresses) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("by address")).close()},
                          &identities_->trusted, 443);
    Result r = get("https://127.0.0.1/", 0);
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_STREQ(r->body, "by address");
}

TEST_F(TlsExchange, BodyEndedByCloseWithoutTlsGoodbyeIsComplete) {
    ScriptedServer server({ConnectionScript().read_request().send("HTTP/1.0 200 OK\r\n\r\nunframed").close()},
                          &identities_->trusted, 443);
    Result r = get("https://localhost/u", 0);
    ASSERT_TRUE(r->success) << message(r);
    EXPECT_STREQ(r->body, "unframed");
}

TEST_F(TlsExchange, DownloadOverTlsWritesTheFile) {
    std::string body(300000, 'p');
    ScriptedServer server({ConnectionScript().read_request().send(with_length(body)).await_close()},
                          &identities_->trusted, 443);
    ScratchDir dir;
    std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> r(
        http_download("https://localhost/p.jpg", nullptr, nullptr, 1, 0, dir.file("p.jpg").c_str()),
        http_file_result_free);
    ASSERT_TRUE(r->success) << r->errorMessage;
    std::ifstream in(dir.file("p.jpg"), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_TRUE(content.str() == body);
}

TEST_F(TlsExchange, SettingsServiceFallbackAddressIsCheckedAgainstTheNameSent) {
    setenv("TAMBERLOW_SETTINGS_DOMAIN", ".tamberlow-tls-test", 1);
    setenv("TAMBERLOW_SETTINGS_FALLBACK_IP", "127.0.0.1", 1);
    ScriptedServer good({ConnectionScript().read_request().send(with_length("settings")).close()},
                        &identities_->trusted, 443);
    Result r = get(std::string("https://") + SETTINGS_HOST + "/list", 0);
    EXPECT_TRUE(r->success) << message(r);
    EXPECT_NE(good.request(0).find(std::string("\r\nHost: ") + SETTINGS_HOST + "\r\n"), std::string::npos);
    unsetenv("TAMBERLOW_SETTINGS_DOMAIN");
    unsetenv("TAMBERLOW_SETTINGS_FALLBACK_IP");
}

struct Refusal {
    const char *name;
    TlsIdentity TestTlsIdentities::*identity;
};

class TlsRefusals : public TlsExchange, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TlsRefusals, HandshakeFailsOnBothAttempts) {
    ScriptedServer server({ConnectionScript().read_request().send(with_length("never")).close()},
                          &(identities_->*GetParam().identity), 443);
    Result r = get("https://localhost/x");
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->errorType, HTTP_ERR_CONNECT);
    EXPECT_EQ(message(r), "BIO_do_connect(ssl_bio) Error.");
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(server.requests().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Certificates, TlsRefusals,
                         ::testing::Values(Refusal{"OtherHost", &TestTlsIdentities::otherHost},
                                           Refusal{"Expired", &TestTlsIdentities::expired},
                                           Refusal{"UnknownAuthority", &TestTlsIdentities::unknownAuthority}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
