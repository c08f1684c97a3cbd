/*
 * Makes a throwaway certificate authority and server certificates signed by it, written as PEM
 * files for TLS tests. The constructor creates the self-signed root and keeps its key and
 * certificate in memory; issue() then uses both for each server certificate. Every certificate
 * goes through the same order: create, add extensions, sign, write. Failed checks throw
 * std::runtime_error naming the step.
 */
#include "support/test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr long SECONDS_PER_DAY = 24L * 60 * 60;

void require(bool ok, const char *what) {
    if (!ok) throw std::runtime_error(std::string("test CA: ") + what + " failed");
}

// Tests only the characters, so "1.2" passes as well; it serves to decide whether a name also gets
// an IP entry.
bool looks_like_ipv4(const std::string &name) {
    return !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
}

// The caller owns the key.
EVP_PKEY *new_key() {
    EVP_PKEY *key = EVP_EC_gen("P-256");
    require(key != nullptr, "EVP_EC_gen");
    return key;
}

void add_extension(X509 *cert, X509 *issuer, int nid, const std::string &value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context gives the extension code both certificates, which values such as "hash" and
    // "keyid:always" need to compute key identifiers. For the root, issuer and cert are the same
    // object.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    require(ext != nullptr, "X509V3_EXT_conf_nid");
    require(X509_add_ext(cert, ext, -1) == 1, "X509_add_ext");
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// A certificate for subject key, valid between the two day offsets, issued by issuerName. The caller
// adds extensions and signs it.
X509 *new_certificate(EVP_PKEY *key, const std::string &commonName, const X509_NAME *issuerName, long serial,
                      int notBeforeDays, int notAfterDays) {
    X509 *cert = X509_new();
    require(cert != nullptr, "X509_new");
    // Version numbers count from 0, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Offsets count from now and may be negative: -1 day is -86400 seconds, a start yesterday. Two
    // negative offsets give a certificate that has already expired.
    X509_gmtime_adj(X509_getm_notBefore(cert), notBeforeDays * SECONDS_PER_DAY);
    X509_gmtime_adj(X509_getm_notAfter(cert), notAfterDays * SECONDS_PER_DAY);
    require(X509_set_pubkey(cert, key) == 1, "X509_set_pubkey");
    X509_NAME *subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Tamberlow tests"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1, 0);
    // The issuer name is copied, so a self-signed certificate can use its own subject here only
    // after the subject has been filled in.
    require(X509_set_issuer_name(cert, issuerName ? issuerName : subject) == 1, "X509_set_issuer_name");
    return cert;
}

// Writes the certificate when there is one, otherwise the key, unencrypted.
void write_pem(const std::string &path, X509 *cert, EVP_PKEY *key) {
    FILE *file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "fopen of a PEM file");
    bool ok = cert ? PEM_write_X509(file, cert) == 1
                   : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result counts because buffered bytes may reach the disk only then.
    ok = std::fclose(file) == 0 && ok;
    require(ok, "writing a PEM file");
}

} // namespace

TestCa::TestCa(const std::string &folder, const std::string &stem)
    : folder_(folder), caPath_(folder + "/" + stem + "-ca.pem") {
    caKey_ = new_key();
    caCert_ = new_certificate(caKey_, stem + " test CA", nullptr, 1, -1, 3650);
    add_extension(caCert_, caCert_, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(caCert_, caCert_, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Has to be present before issue() is called: the authority key identifier of each server
    // certificate is taken from it.
    add_extension(caCert_, caCert_, NID_subject_key_identifier, "hash");
    // The signature covers the extensions, so it comes after the last of them.
    require(X509_sign(caCert_, caKey_, EVP_sha256()) > 0, "X509_sign of the CA");
    write_pem(caPath_, caCert_, nullptr);
}

// Frees the key and certificate in memory; the PEM files stay in the folder.
TestCa::~TestCa() {
    X509_free(caCert_);
    EVP_PKEY_free(caKey_);
}

TestCertificate TestCa::issue(const std::string &fileStem, const std::vector<std::string> &names,
                              int notBeforeDays, int notAfterDays) {
    require(!names.empty(), "a certificate without names");
    // Held by unique_ptr because each require below may throw.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(new_key(), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(
        new_certificate(key.get(), names.front(), X509_get_subject_name(caCert_), nextSerial_++, notBeforeDays,
                        notAfterDays),
        X509_free);
    std::string altNames;
    for (const std::string &name : names) {
        if (!altNames.empty()) altNames += ",";
        altNames += "DNS:" + name;
        if (looks_like_ipv4(name)) altNames += ",IP:" + name;
    }
    add_extension(cert.get(), caCert_, NID_subject_alt_name, altNames);
    add_extension(cert.get(), caCert_, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert.get(), caCert_, NID_ext_key_usage, "serverAuth");
    add_extension(cert.get(), caCert_, NID_authority_key_identifier, "keyid:always");
    // Signed with the authority's key, not the certificate's own, so a client that trusts the root
    // file accepts the chain.
    require(X509_sign(cert.get(), caKey_, EVP_sha256()) > 0, "X509_sign of a server certificate");

    TestCertificate out{folder_ + "/" + fileStem + ".pem", folder_ + "/" + fileStem + ".key"};
    write_pem(out.certPath, cert.get(), nullptr);
    write_pem(out.keyPath, nullptr, key.get());
    return out;
}
