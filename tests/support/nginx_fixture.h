// The nginx the transport tests talk to: one per test process, started on first use and stopped when
// the process ends. It serves:
//   - plain HTTP on two free ports of 127.0.0.1 (http_url, second_http_url);
//   - TLS on port 443 of loopback addresses, with certificates from a test authority made for this
//     process (make_test_tls_identities), which the process trusts through SSL_CERT_FILE (set before
//     any TLS connection is made). The good certificate names every host below but other.example.
//       https://localhost/         good certificate (https_url)
//       https://127.0.0.5/         good certificate (TlsSite::good_by_address)
//       https://127.0.0.2/         the authority's certificate for "other.example" (TlsSite::wrong_name)
//       https://127.0.0.3/         for the right names, expired yesterday (TlsSite::expired)
//       https://127.0.0.4/         for the right names, from an authority nobody trusts (TlsSite::unknown_ca)
//       https://127.0.0.6/         good certificate, and HTTP/2 offered by ALPN (TlsSite::http2)
//       https://svc<SETTINGS_TEST_DOMAIN>/
//                                  good certificate, on 127.0.0.1 and chosen by SNI; the name does not
//                                  resolve, so the client reaches it only through the settings
//                                  service's fallback address
// (An address literal is checked against the certificate's IP entries and sent without SNI.)
// Every server block has the same locations:
//   /files/NAME           static files under www()/files/, with Content-Length
//   /chunked/NAME         the same files through a body filter, so nginx sends them chunked (HTTP/1.1)
//   /last/NAME            the same files with "Connection: close" (nginx closes after the response)
//   /idle/NAME            the same files; nginx closes the connection after one idle second
//   /redirect/301-path    301 with the relative Location "/files/small.txt"
//   /redirect/302-full    302 with an absolute Location to /files/small.txt on the same server
//   /redirect/webp        302 to "/files/small.txt_.webp"
//   /redirect/to-https    301 to https://localhost/files/small.txt
//   /redirect/to-http     301 to http://127.0.0.1:9/files/small.txt (out of TLS)
//   /hop/N                302 to /hop/N-1 for N = 1..9; /hop/0 answers "arrived" (text)
// The file www()/files/small.txt holds "small file\n".
#pragma once

#include "support/fixture_paths.h"
#include "support/nginx_server.h"
#include "support/test_tls_identities.h"

#include <memory>
#include <string>

// A domain under the reserved .test top-level domain: no name in it resolves.
inline constexpr const char *SETTINGS_TEST_DOMAIN = ".tamberlow-settings.test";

enum class TlsSite { good_by_address, wrong_name, expired, unknown_ca, http2 };

// For tests that run once over plain HTTP and once over TLS.
enum class Scheme { http, https };
const char *scheme_name(Scheme scheme);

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
    // http_url or https_url.
    std::string url(Scheme scheme, const std::string &path) const {
        return scheme == Scheme::http ? http_url(path) : https_url(path);
    }

    // Writes content to www()/files/name and returns the path of the file.
    std::string put_file(const std::string &name, const std::string &content);
    // A scratch folder for the tests' own files (downloads).
    const ScratchDir &scratch() const { return scratch_; }

  private:
    ScratchDir prefix_;
    ScratchDir scratch_;
    std::unique_ptr<NginxServer> server_;
};

// The process's fixture (started on the first call).
NginxFixture &nginx_fixture();
