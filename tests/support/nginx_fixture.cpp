#include "support/nginx_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

const char *site_address(TlsSite site) {
    switch (site) {
    case TlsSite::wrong_name:
        return "127.0.0.2";
    case TlsSite::expired:
        return "127.0.0.3";
    case TlsSite::unknown_ca:
        return "127.0.0.4";
    case TlsSite::good_by_address:
        return "127.0.0.5";
    case TlsSite::http2:
        return "127.0.0.6";
    }
    return "";
}

std::string locations(const std::string &www) {
    std::string text =
        "    location /files/ { }\n"
        // The body filter cannot know the length it will produce, so nginx drops Content-Length and
        // sends the file chunked to HTTP/1.1 clients (and until the end of the connection to HTTP/1.0).
        "    location /chunked/ { alias " +
        www +
        "/files/; sub_filter_types *; "
        "sub_filter 'text that never occurs' ''; }\n"
        // nginx answers "Connection: close" here and closes the connection after the response.
        "    location /last/ { alias " +
        www +
        "/files/; keepalive_requests 1; }\n"
        // nginx closes a connection that stays idle for one second after a response from here.
        "    location /idle/ { alias " +
        www +
        "/files/; keepalive_timeout 1s; }\n"
        // nginx sends each response from here at 400 KB a second (each stream's on its own).
        "    location /slow/ { alias " +
        www +
        "/files/; limit_rate 400k; }\n"
        "    location = /redirect/301-path { absolute_redirect off; return 301 /files/small.txt; }\n"
        "    location = /redirect/302-full { return 302 /files/small.txt; }\n"
        "    location = /redirect/webp { return 302 /files/small.txt_.webp; }\n"
        "    location = /redirect/to-https { return 301 https://localhost/files/small.txt; }\n"
        "    location = /redirect/to-http { return 301 http://127.0.0.1:9/files/small.txt; }\n"
        "    location = /hop/0 { default_type text/plain; return 200 \"arrived\"; }\n";
    for (int hop = 1; hop <= 9; hop++) {
        text += "    location = /hop/" + std::to_string(hop) + " { return 302 /hop/" +
                std::to_string(hop - 1) + "; }\n";
    }
    return text;
}

} // namespace

const char *scheme_name(Scheme scheme) {
    return scheme == Scheme::http ? "http" : "https";
}

NginxFixture::NginxFixture() {
    std::string settingsHost = std::string("svc") + SETTINGS_TEST_DOMAIN;
    const TlsSite addressed[] = {TlsSite::good_by_address, TlsSite::wrong_name, TlsSite::expired,
                                 TlsSite::unknown_ca, TlsSite::http2};
    std::vector<std::string> names = {"localhost", settingsHost};
    for (TlsSite site : addressed)
        names.push_back(site_address(site));
    TestTlsIdentities tls = make_test_tls_identities(prefix_.path(), names);
    // The transport builds its one TLS context, with the trust store named here, on its first TLS
    // connection: this must happen before any test makes one.
    setenv("SSL_CERT_FILE", tls.caFile.c_str(), 1);

    NginxOptions options;
    options.httpListeners = 2;
    auto site = [](const std::string &address, const std::string &name, const TlsIdentity &identity,
                   bool http2 = false) {
        return NginxTlsSite{address, name, identity.certificateFile, identity.keyFile, http2};
    };
    options.tlsSites = {
        site("127.0.0.1", "localhost", tls.trusted), // the default site of 127.0.0.1
        site("127.0.0.1", settingsHost, tls.trusted),
        site(site_address(TlsSite::good_by_address), "_", tls.trusted),
        site(site_address(TlsSite::wrong_name), "_", tls.otherHost),
        site(site_address(TlsSite::expired), "_", tls.expired),
        site(site_address(TlsSite::unknown_ca), "_", tls.unknownAuthority),
        site(site_address(TlsSite::http2), "_", tls.trusted, true),
    };
    std::string serverPrefix = prefix_.file("nginx");
    std::filesystem::create_directories(serverPrefix + "/www/files");
    options.locations = locations(serverPrefix + "/www");
    server_ = std::make_unique<NginxServer>(serverPrefix, options);
    put_file("small.txt", "small file\n");
}

std::string NginxFixture::http_url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(server_->http_port(0)) + path;
}

std::string NginxFixture::second_http_url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(server_->http_port(1)) + path;
}

std::string NginxFixture::https_url(TlsSite site, const std::string &path) const {
    return std::string("https://") + site_address(site) + path;
}

std::string NginxFixture::put_file(const std::string &name, const std::string &content) {
    std::string path = server_->www() + "/files/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
    return path;
}

NginxFixture &nginx_fixture() {
    // Destroyed at exit: the server stops, then its folders go.
    static NginxFixture fixture;
    return fixture;
}
