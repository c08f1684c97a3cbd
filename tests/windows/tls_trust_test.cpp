// TLS in the Windows build: the same OpenSSL code as on Linux, trusting what a Windows user's system
// trusts (its ROOT certificate store) and the file SSL_CERT_FILE names. The program loads its trust
// store once a process, so ctest runs each suite here in a process of its own (--gtest_filter).
#include "net/connection.h"
#include "platform/env.h"
#include "platform/trust_store.h"
#include "support/fixture_paths.h"
#include "support/scripted_server.h"
#include "support/test_tls_identities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <string>
#include <vector>
// windows.h before wincrypt.h, which needs its types.
#include <windows.h>

#include <wincrypt.h>

namespace {

// "" when a TLS connection to a loopback server presenting identity, under the name host, is made
// and its certificate accepted; otherwise the connect's error text.
std::string handshake(const TlsIdentity &identity, const char *host) {
    ScriptedServer server({ConnectionScript().await_close()}, &identity);
    char error[CONNECT_ERROR_SIZE] = {};
    SslSocket *connection = ssl_connect(host, static_cast<unsigned short>(server.port()), nullptr, error);
    if (connection == nullptr) return error[0] != '\0' ? error : "failed without a message";
    ssl_socket_close(connection);
    return "";
}

// Each trust path must accept the authority's certificate for the right name and refuse the others.
void expect_only_the_trusted_identity_accepted(const TestTlsIdentities &ids) {
    EXPECT_EQ(handshake(ids.trusted, "127.0.0.1"), "");
    EXPECT_NE(handshake(ids.otherHost, "127.0.0.1"), "") << "a certificate for another name";
    EXPECT_NE(handshake(ids.expired, "127.0.0.1"), "") << "an expired certificate";
    EXPECT_NE(handshake(ids.unknownAuthority, "127.0.0.1"), "") << "an authority nobody trusts";
}

std::vector<unsigned char> der_of_pem_file(const std::string &path) {
    std::vector<unsigned char> der;
    FILE *file = fopen(path.c_str(), "r");
    if (file == nullptr) return der;
    X509 *certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    fclose(file);
    if (certificate == nullptr) return der;
    int length = i2d_X509(certificate, nullptr);
    der.resize(static_cast<size_t>(length > 0 ? length : 0));
    unsigned char *out = der.data();
    i2d_X509(certificate, &out);
    X509_free(certificate);
    return der;
}

// A certificate in the current user's ROOT store for as long as the object lives. The change goes to
// the store's registry part (which the ROOT store the program reads includes); a store writes an
// addition through only when it is closed, so each step opens a store of its own.
class RootStoreEntry {
  public:
    explicit RootStoreEntry(const std::vector<unsigned char> &der) : der_(der) {
        HCERTSTORE store = open_user_root();
        if (store == nullptr) return;
        added_ = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der_.data(),
                                                  static_cast<DWORD>(der_.size()),
                                                  CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != 0;
        CertCloseStore(store, 0);
    }
    ~RootStoreEntry() {
        if (!added_) return;
        HCERTSTORE store = open_user_root();
        PCCERT_CONTEXT wanted =
            CertCreateCertificateContext(X509_ASN_ENCODING, der_.data(), static_cast<DWORD>(der_.size()));
        PCCERT_CONTEXT found =
            store != nullptr && wanted != nullptr
                ? CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr)
                : nullptr;
        if (found != nullptr) CertDeleteCertificateFromStore(found); // frees found
        if (wanted != nullptr) CertFreeCertificateContext(wanted);
        if (store != nullptr) CertCloseStore(store, 0);
    }
    RootStoreEntry(const RootStoreEntry &) = delete;
    RootStoreEntry &operator=(const RootStoreEntry &) = delete;
    bool added() const { return added_; }

  private:
    static HCERTSTORE open_user_root() {
        return CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER,
                             L"Root");
    }
    std::vector<unsigned char> der_;
    bool added_ = false;
};

TEST(TlsFromCertFile, TheAuthorityInSslCertFileIsTrusted) {
    ScratchDir dir;
    TestTlsIdentities ids = make_test_tls_identities(dir.path(), {"127.0.0.1"});
    ASSERT_EQ(platform_setenv("SSL_CERT_FILE", ids.caFile.c_str()), 1);
    expect_only_the_trusted_identity_accepted(ids);
}

// The test authority goes into the current user's ROOT store (under Wine no dialog asks first), the
// program's first TLS connection copies that store into OpenSSL, and the authority comes out again.
TEST(TlsFromRootStore, AnAuthorityInTheSystemRootStoreIsTrusted) {
    ScratchDir dir;
    TestTlsIdentities ids = make_test_tls_identities(dir.path(), {"127.0.0.1"});
    std::vector<unsigned char> der = der_of_pem_file(ids.caFile);
    ASSERT_FALSE(der.empty());
    ASSERT_EQ(platform_setenv("SSL_CERT_FILE", nullptr), 1);

    RootStoreEntry entry(der);
    ASSERT_TRUE(entry.added());

    struct Seen {
        const std::vector<unsigned char> *wanted;
        bool found = false;
    } seen{&der};
    int offered = platform_for_each_root_certificate(
        [](const unsigned char *bytes, size_t length, void *context) {
            auto *s = static_cast<Seen *>(context);
            if (length == s->wanted->size() && std::equal(bytes, bytes + length, s->wanted->begin()))
                s->found = true;
        },
        &seen);
    EXPECT_GE(offered, 1);
    EXPECT_TRUE(seen.found) << "the store's enumeration misses the authority just added";

    expect_only_the_trusted_identity_accepted(ids);
}

} // namespace
