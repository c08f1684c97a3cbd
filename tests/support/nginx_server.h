// A real nginx for transport tests, run from /usr/sbin/nginx (TAMBERLOW_NGINX overrides the path) as
// one process in the foreground with a configuration written into a scratch prefix folder; the
// system's own nginx configuration, logs and temp folders are never read or written. The process is
// stopped by the destructor and, should the test process die first, by the kernel (parent-death
// signal). Every request is logged with nginx's connection serial number and the count of requests
// on that connection, so tests can see from the server's side whether a connection was reused.
#pragma once

#include <string>
#include <vector>

// One line of the access log.
struct NginxLogEntry {
    long connection = 0;         // $connection: serial number of the client connection
    long connectionRequests = 0; // $connection_requests: 1 for the first request on a connection
    std::string server;          // "$server_addr:$server_port" that took the request
    int status = 0;
    long bodyBytes = 0;  // $body_bytes_sent
    std::string request; // "$request", e.g. "GET /files/a HTTP/1.1"
};

// A TLS server block on port 443 of a loopback address. Several sites may share an address; nginx
// then picks one by the name the client sends (SNI), the first being the default.
struct NginxTlsSite {
    std::string address;    // e.g. "127.0.0.1"
    std::string serverName; // server_name
    std::string certPath;
    std::string keyPath;
    bool http2 = false; // offers h2 by ALPN (for every site of its address)
};

struct NginxOptions {
    int httpListeners = 1; // plain HTTP listeners on 127.0.0.1, on free ports
    std::vector<NginxTlsSite> tlsSites;
    std::string locations; // server-level directives shared by every server block
};

// Pauses the calling thread (tests that wait for nginx to act on its own, such as an idle close).
void sleep_milliseconds(int milliseconds);

class NginxServer {
  public:
    // Writes the configuration under prefix (an existing, empty folder) and starts nginx; the files it
    // serves are under www(). Throws std::runtime_error with nginx's error log when it does not start.
    NginxServer(const std::string &prefix, const NginxOptions &options);
    ~NginxServer();
    NginxServer(const NginxServer &) = delete;
    NginxServer &operator=(const NginxServer &) = delete;

    int http_port(int index = 0) const { return httpPorts_.at(index); }
    const std::string &www() const { return www_; }
    const std::string &prefix() const { return prefix_; }

    // A mark for log_since: the access-log position after a marker request of its own, so lines of
    // earlier requests that nginx logs late never count as later ones.
    size_t log_mark();
    // The access-log lines after mark, complete up to now: a marker request (on its own connection)
    // is made and waited for, so every request answered before the call is in the returned lines.
    std::vector<NginxLogEntry> log_since(size_t mark);

  private:
    void write_config(const NginxOptions &options) const;
    bool start_once(std::string &failure);
    std::vector<std::string> log_lines() const;

    std::string prefix_;
    std::string www_;
    std::vector<int> httpPorts_;
    int pid_ = 0;
    // Sends a marker request and returns the index of its access-log line (searched from `from`).
    size_t await_marker(size_t from);
    int markers_ = 0;
};
