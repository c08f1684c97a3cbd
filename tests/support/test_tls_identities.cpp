/*
 * Builds X.509 certificates in memory and writes them out as PEM files for TLS tests. Two
 * self-signed authorities are made on the first call and kept for the life of the process; each
 * call then issues four server certificates from them, writes these with their keys, and frees
 * them. Only the first authority's certificate reaches a file, so a client trusting that file
 * rejects what the second one signed. A key, extension or file that cannot be made ends the call
 * with std::runtime_error.
 */
#include "support/test_tls_identities.h"

#include "platform/socket.h"

#include <cstdio>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// A certificate with its private key, also used as the issuer of others. These are plain pointers:
// copies share them, and nothing is freed until release() is called, once per pair.
struct Issued {
    EVP_PKEY *key;
    X509 *certificate;
};

EVP_PKEY *new_key() {
    EVP_PKEY *key = EVP_EC_gen("P-256");
    if (key == nullptr) throw std::runtime_error("cannot make a test key");
    return key;
}

// The value is in the syntax of OpenSSL's configuration files, such as "critical,CA:TRUE". The
// context gives OpenSSL the certificate and its issuer, from which values like "hash" are worked
// out. X509_add_ext stores a copy, so the extension is freed here.
void add_extension(X509 *certificate, X509 *issuer, int nid, const std::string &value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension == nullptr) throw std::runtime_error("cannot make extension " + value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

std::string alt_names(const std::vector<std::string> &names) {
    std::string text;
    for (const auto &name : names) {
        uint32_t ignored;
        if (!text.empty()) text += ",";
        text += (platform_parse_ipv4(name.c_str(), &ignored) ? "IP:" : "DNS:") + name;
    }
    return text;
}

// A certificate for names (or, with names empty, an authority named commonName), signed by issuer
// (or by itself), valid from validFromDays to validToDays around now.
Issued issue(const std::string &commonName, const std::vector<std::string> &names, const Issued *issuer,
             long validFromDays, long validToDays) {
    // Shared by both authorities, so no serial repeats within a process: the authorities take 1
    // and 2, and the first call's server certificates 3 to 6.
    static long serial = 1;
    Issued made{new_key(), X509_new()};
    X509 *c = made.certificate;
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial++);
    X509_gmtime_adj(X509_getm_notBefore(c), validFromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(c), validToDays * 86400);
    X509_NAME *subject = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1, 0);
    // The subject must be filled in by now, since a self-signed certificate copies it as its
    // issuer.
    X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer->certificate) : subject);
    X509_set_pubkey(c, made.key);
    X509 *issuerCertificate = issuer != nullptr ? issuer->certificate : c;
    // Empty names choose an authority. Verifiers accept a certificate as an issuer only with
    // CA:TRUE and, where key usage is present, keyCertSign.
    if (names.empty()) {
        add_extension(c, issuerCertificate, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(c, issuerCertificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(c, issuerCertificate, NID_basic_constraints, "CA:FALSE");
        add_extension(c, issuerCertificate, NID_subject_alt_name, alt_names(names));
    }
    // Hashes the certificate's public key, so X509_set_pubkey has to come first.
    add_extension(c, issuerCertificate, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field and extension set above; a later
    // change would make it invalid.
    X509_sign(c, issuer != nullptr ? issuer->key : made.key, EVP_sha256());
    return made;
}

void write_certificate(const std::string &path, X509 *certificate) {
    FILE *f = fopen(path.c_str(), "w");
    if (f == nullptr || PEM_write_X509(f, certificate) != 1) throw std::runtime_error("cannot write " + path);
    fclose(f);
}

TlsIdentity write_identity(const std::string &folder, const std::string &name, const Issued &issued) {
    TlsIdentity identity{folder + "/" + name + ".crt", folder + "/" + name + ".key", false};
    write_certificate(identity.certificateFile, issued.certificate);
    FILE *f = fopen(identity.keyFile.c_str(), "w");
    // No cipher and no passphrase are given, so the key is written unencrypted and a server can
    // load it without a prompt.
    if (f == nullptr || PEM_write_PrivateKey(f, issued.key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write " + identity.keyFile);
    fclose(f);
    return identity;
}

void release(Issued &issued) {
    X509_free(issued.certificate);
    EVP_PKEY_free(issued.key);
}

} // namespace

TestTlsIdentities make_test_tls_identities(const std::string &folder,
                                           const std::vector<std::string> &trustedNames) {
    // One pair of authorities per process: the program loads its trust store once, so every
    // identity a test process makes must chain to the authority it trusted first.
    // Names of their own: an authority of an earlier run left in a system store under the same name
    // would be taken for this one's issuer.
    static const std::string tag = std::to_string(std::random_device{}());
    // Being static, this runs on the first call only, after tag is ready; no issuer means it signs
    // itself.
    static const Issued authority = issue("Tamberlow Test Authority " + tag, {}, nullptr, -1, 30);
    static const Issued stranger = issue("Unknown Test Authority " + tag, {}, nullptr, -1, 30);
    // "trusted" is only the common name; the hosts go into the alternative names. trustedNames
    // must not be empty, or issue() would make an authority instead.
    Issued trusted = issue("trusted", trustedNames, &authority, -1, 30);
    Issued other = issue("other", {"other.example"}, &authority, -1, 30);
    // Valid from 30 days ago until one day ago, with the same names and issuer as trusted, so that
    // only the dates can make it fail.
    Issued expired = issue("expired", trustedNames, &authority, -30, -1);
    Issued unknown = issue("unknown", trustedNames, &stranger, -1, 30);

    TestTlsIdentities made;
    made.caFile = folder + "/test-authority.crt";
    // Written on each call, always with the same certificate, so every folder gets its own copy.
    write_certificate(made.caFile, authority.certificate);
    made.trusted = write_identity(folder, "trusted", trusted);
    made.otherHost = write_identity(folder, "other", other);
    made.expired = write_identity(folder, "expired", expired);
    made.unknownAuthority = write_identity(folder, "unknown", unknown);
    // The authorities are left out on purpose: the next call signs with them again.
    for (Issued *issued : {&trusted, &other, &expired, &unknown})
        release(*issued);
    return made;
}
