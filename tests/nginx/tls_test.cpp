// TLS against a real nginx on port 443 with certificates from the fixture's CA: a good certificate is
// accepted by name and by address; a certificate for another name, an expired one and one from an
// authority the client does not trust are refused during the handshake, before any request.
#include "nginx/nginx_test.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(NginxTls, AGoodCertificateIsAcceptedForItsNameAndForItsAddress) {
    NginxFixture &nginx = nginx_fixture();
    ScratchDir out;
    for (const std::string &url : {nginx.https_url("/files/small.txt"),
                                   nginx.https_url(TlsSite::good_by_address, "/files/small.txt")}) {
        RequestResult requested = get(url);
        ASSERT_EQ(requested->success, 1) << url << ": " << message_of(requested->errorMessage);
        EXPECT_EQ(body_of(requested), "small file\n");
        DownloadResult downloaded = download(url, out.file("small.txt"));
        ASSERT_EQ(downloaded->success, 1) << url << ": " << message_of(downloaded->errorMessage);
        EXPECT_EQ(file_bytes(out.file("small.txt")), "small file\n");
    }
}

TEST(NginxTls, PortFourFourThreeMeansTlsWhateverTheScheme) {
    nginx_fixture(); // started, and its CA trusted
    RequestResult result = get("http://localhost:443/files/small.txt");
    ASSERT_EQ(result->success, 1) << message_of(result->errorMessage);
    EXPECT_EQ(body_of(result), "small file\n");
}

TEST(NginxTls, TheSettingsFallbackAddressStillHasToProveTheNameSent) {
    NginxFixture &nginx = nginx_fixture();
    setenv("TAMBERLOW_SETTINGS_DOMAIN", SETTINGS_TEST_DOMAIN, 1);
    setenv("TAMBERLOW_SETTINGS_FALLBACK_IP", "127.0.0.1", 1);
    size_t mark = nginx.server().log_mark();

    // nginx picks the certificate by the name the client sends: the service's own name has its own.
    RequestResult service = get(std::string("https://svc") + SETTINGS_TEST_DOMAIN + "/files/small.txt");
    ASSERT_EQ(service->success, 1) << message_of(service->errorMessage);
    EXPECT_EQ(body_of(service), "small file\n");
    // Another name of the domain reaches the same address but gets the default certificate (localhost).
    RequestResult other = get(std::string("https://other") + SETTINGS_TEST_DOMAIN + "/files/small.txt");
    EXPECT_EQ(other->success, 0);
    EXPECT_EQ(message_of(other->errorMessage), "BIO_do_connect(ssl_bio) Error.");

    std::vector<NginxLogEntry> log = nginx.server().log_since(mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].server, "127.0.0.1:443");
    unsetenv("TAMBERLOW_SETTINGS_DOMAIN");
    unsetenv("TAMBERLOW_SETTINGS_FALLBACK_IP");
}

struct Refusal {
    const char *name;
    TlsSite site;
};

void PrintTo(const Refusal &refusal, std::ostream *out) {
    *out << refusal.name;
}

class NginxTlsRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(NginxTlsRefusal, TheHandshakeFailsAndNoRequestIsSent) {
    NginxFixture &nginx = nginx_fixture();
    std::string url = nginx.https_url(GetParam().site, "/files/small.txt");
    ScratchDir out;
    size_t mark = nginx.server().log_mark();

    RequestResult requested = get(url);
    EXPECT_EQ(requested->success, 0);
    EXPECT_EQ(requested->errorType, HTTP_ERR_CONNECT);
    EXPECT_EQ(message_of(requested->errorMessage), "BIO_do_connect(ssl_bio) Error.");
    EXPECT_EQ(requested->header, nullptr);

    DownloadResult downloaded = download(url, out.file("small.txt"));
    EXPECT_EQ(downloaded->success, 0);
    EXPECT_EQ(downloaded->errorType, HTTP_ERR_CONNECT);
    EXPECT_EQ(message_of(downloaded->errorMessage), "BIO_do_connect(ssl_bio) Error.");
    EXPECT_TRUE(folder_is_empty(out.path()));

    EXPECT_TRUE(nginx.server().log_since(mark).empty());
}

INSTANTIATE_TEST_SUITE_P(Certificates, NginxTlsRefusal,
                         ::testing::Values(Refusal{"wrong_name", TlsSite::wrong_name},
                                           Refusal{"expired", TlsSite::expired},
                                           Refusal{"unknown_ca", TlsSite::unknown_ca}),
                         [](const ::testing::TestParamInfo<Refusal> &info) { return info.param.name; });

} // namespace

namespace {

// A new TLS connection to localhost:443 that has carried one request and read its answer (a TLS 1.3
// server sends its session tickets after the handshake; they are read with the answer).
SslSocket *connect_and_fetch(const char *host) {
    char error[CONNECT_ERROR_SIZE] = {};
    SslSocket *connection = ssl_connect(host, 443, nullptr, error);
    if (connection == nullptr) {
        ADD_FAILURE() << host << ": " << error;
        return nullptr;
    }
    std::string request =
        std::string("GET /files/small.txt HTTP/1.1\r\nHost: ") + host + "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(ssl_socket_send_all(connection, request.data(), request.size()), 1);
    char buffer[4096];
    int code = 0;
    while (ssl_socket_recv(connection, buffer, sizeof buffer, &code) > 0) {
    }
    return connection;
}

// Eight connections to one server cost one full handshake: the later ones resume the session of an
// earlier connection to the same host and port, and the session of one host is never offered to
// another.
TEST(NginxTls, ALaterConnectionToTheSameServerResumesTheSession) {
    nginx_fixture();
    SslSocket *first = connect_and_fetch("localhost");
    ASSERT_NE(first, nullptr);
    ssl_socket_close(first);
    SslSocket *second = connect_and_fetch("localhost");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SSL_session_reused(second->ssl), 1);
    ssl_socket_close(second);

    SslSocket *byAddress = connect_and_fetch("127.0.0.5"); // the good certificate, by address
    ASSERT_NE(byAddress, nullptr);
    EXPECT_EQ(SSL_session_reused(byAddress->ssl), 0) << "a session is kept per host name and port";
    ssl_socket_close(byAddress);
}

} // namespace
