// A test certificate authority and server certificates made at test time with OpenSSL, for TLS
// peers on loopback. Trust the authority by pointing SSL_CERT_FILE at caFile before the process's
// first TLS connection (the program loads its trust store once).
#pragma once

#include "support/scripted_server.h"

#include <string>
#include <vector>

struct TestTlsIdentities {
    std::string caFile;           // the test authority's certificate (PEM)
    TlsIdentity trusted;          // issued by the test authority for every name in trustedNames
    TlsIdentity otherHost;        // issued by the test authority for "other.example" only
    TlsIdentity expired;          // issued by the test authority for the trusted names, expired yesterday
    TlsIdentity unknownAuthority; // for the trusted names, issued by an authority nobody trusts
};

// Writes the files into folder (which must exist). Names are DNS names or IPv4 addresses. Every call
// in one process issues from the same two authorities, so one trusted authority file serves them all.
TestTlsIdentities make_test_tls_identities(const std::string &folder,
                                           const std::vector<std::string> &trustedNames);
