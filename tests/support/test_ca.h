// A throw-away certificate authority for TLS tests, made with the OpenSSL API: a self-signed CA and
// server certificates it signs, written as PEM files into a folder the caller owns. Keys are P-256.
// Nothing here is secret or kept: every test process makes its own.
#pragma once

#include <openssl/types.h>

#include <string>
#include <vector>

struct TestCertificate {
    std::string certPath; // PEM certificate of the server
    std::string keyPath;  // PEM private key (unencrypted)
};

class TestCa {
public:
    // Creates the CA's key and self-signed certificate in folder (which must exist); files are named
    // after stem ("<stem>-ca.pem").
    TestCa(const std::string &folder, const std::string &stem);
    ~TestCa();
    TestCa(const TestCa &) = delete;
    TestCa &operator=(const TestCa &) = delete;

    // The CA certificate: what a client trusts (SSL_CERT_FILE).
    const std::string &ca_path() const { return caPath_; }

    // Issues a server certificate for names (the first is also the common name; a name made of digits
    // and dots is listed both as a DNS name and as an IP address). It is valid from now + notBeforeDays
    // until now + notAfterDays (negative values lie in the past). Files: "<fileStem>.pem", ".key".
    TestCertificate issue(const std::string &fileStem, const std::vector<std::string> &names,
                          int notBeforeDays = -1, int notAfterDays = 30);

private:
    std::string folder_;
    std::string caPath_;
    EVP_PKEY *caKey_ = nullptr;
    X509 *caCert_ = nullptr;
    long nextSerial_ = 2;
};
