// The nginx the transport tests talk to: one per test process, started on first use and stopped when
// the process ends. It serves:
//   - plain HTTP on two free ports of 127.0.0.1 (http_url, second_http_url);
//   - TLS on port 443 of loopback addresses, with certificates from a CA made for this process, which
//     the process trusts through SSL_CERT_FILE (set before any TLS connection is made):
//       https://localhost/          good certificate for "localhost"          (https_url)
//       https://127.0.0.5/          good certificate for "127.0.0.5"          (TlsSite::good_by_address)
//       https://127.0.0.2/          good certificate, but for "localhost"     (TlsSite::wrong_name)
//       https://127.0.0.3/          certificate for "127.0.0.3" that expired  (TlsSite::expired)
//       https://127.0.0.4/          certificate for "127.0.0.4" from a CA nobody trusts (TlsSite::unknown_ca)
// Every server block has the same locations:
//   /files/NAME           static files under www()/files/, with Content-Length
//   /chunked/NAME         the same files through a body filter, so nginx sends them chunked (HTTP/1.1)
//   /redirect/301-path    301 with the relative Location "/files/small.txt"
//   /redirect/302-full    302 with an absolute Location to /files/small.txt on the same server
//   /redirect/webp        302 to "/files/small.txt_.webp"
//   /redirect/to-https    301 to https://localhost/files/small.txt
//   /hop/N                302 to /hop/N-1 for N = 1..9; /hop/0 answers "arrived" (text)
// The file www()/files/small.txt holds "small file\n".
#pragma once

#include "support/fixture_paths.h"
#include "support/nginx_server.h"
#include "support/test_ca.h"

#include <memory>
#include <string>

enum class TlsSite { good_by_address, wrong_name, expired, unknown_ca };

class NginxFixture {
public:
    NginxFixture();

    NginxServer &server() { return *server_; }
    // "http://127.0.0.1:PORT" + path on the first or the second HTTP listener.
    std::string http_url(const std::string &path) const;
    std::string second_http_url(const std::string &path) const;
    // "https://localhost" + path.
    std::string https_url(const std::string &path) const { return "https://localhost" + path; }
    std::string https_url(TlsSite site, const std::string &path) const;

    // Writes content to www()/files/name and returns the path of the file.
    std::string put_file(const std::string &name, const std::string &content);
    // A scratch folder for the tests' own files (downloads).
    const ScratchDir &scratch() const { return scratch_; }

private:
    ScratchDir prefix_;
    ScratchDir scratch_;
    TestCa ca_;
    TestCa stranger_;
    std::unique_ptr<NginxServer> server_;
};

// The process's fixture (started on the first call).
NginxFixture &nginx_fixture();
