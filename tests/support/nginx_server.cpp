/*
 * Runs a private nginx below a prefix folder and reads back what it logged. The constructor picks
 * ports, writes the configuration and starts the server, retrying when an address is taken; the
 * destructor stops it. To tell which requests belong to a test, the log functions send a marker
 * request and look for its line in the access log: log_mark gives the index after one marker, and
 * log_since returns the entries from there up to the next.
 */
#include "support/nginx_server.h"

#include "base/number_text.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// <chrono> cannot be included under the GBK execution character set (its "\u00b5s" has no GBK form).
double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void sleep_ms(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

const char *nginx_binary() {
    const char *configured = std::getenv("TAMBERLOW_NGINX");
    // A variable that is set but empty counts as unset.
    return configured && *configured ? configured : "/usr/sbin/nginx";
}

// A file that does not exist reads as empty text, which start_once relies on while the pid file is
// not there yet.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A port on 127.0.0.1 that nobody listens on right now.
int free_loopback_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // The port in address is still 0, so the system picks a free one and getsockname reads back
    // which.
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // From here until nginx binds it, another program can take the port; the constructor's retry
    // covers that.
    close(fd);
    if (port <= 0) throw std::runtime_error("no free loopback port");
    return port;
}

// Sends one HTTP/1.0 GET to 127.0.0.1:port and reads until the server closes. True when it answered.
bool plain_get(int port, const std::string &path) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    // Limits each blocking send or receive to five seconds, so a server that hangs cannot hang the
    // test.
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = false;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
        // MSG_NOSIGNAL turns a connection closed by the server into an error return; a SIGPIPE
        // would end the test process.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[512];
            ssize_t got;
            while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0)
                answered = true;
        }
    }
    close(fd);
    return answered;
}

NginxLogEntry parse_log_line(const std::string &line) {
    NginxLogEntry entry;
    std::istringstream in(line);
    in >> entry.connection >> entry.connectionRequests >> entry.server >> entry.status >> entry.bodyBytes;
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    // A single quote mark makes open and close equal, which is rejected along with missing fields.
    if (!in || open == std::string::npos || close <= open)
        throw std::runtime_error("odd access-log line: " + line);
    entry.request = line.substr(open + 1, close - open - 1);
    return entry;
}

} // namespace

void sleep_milliseconds(int milliseconds) {
    sleep_ms(milliseconds);
}

NginxServer::NginxServer(const std::string &prefix, const NginxOptions &options)
    : prefix_(prefix), www_(prefix + "/www") {
    for (const char *folder : {"/www", "/temp"})
        std::filesystem::create_directories(prefix_ + folder);
    // Another program may hold a port for a moment (port 443 of a test running beside this one, or a
    // free port taken since it was chosen): try again with fresh ports.
    std::string failure;
    for (int attempt = 0; attempt < 4; attempt++) {
        httpPorts_.clear();
        for (int i = 0; i < options.httpListeners; i++)
            httpPorts_.push_back(free_loopback_port());
        // Written anew for each attempt, because the ports have changed.
        write_config(options);
        if (start_once(failure)) return;
        // Other failures, such as a bad configuration, would only repeat, so they end the loop at
        // once.
        if (failure.find("Address already in use") == std::string::npos) break;
    }
    throw std::runtime_error("nginx did not start:\n" + failure);
}

NginxServer::~NginxServer() {
    // pid_ is set once start_once has succeeded.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    double deadline = monotonic_seconds() + 10;
    // waitpid returns 0 while the server still runs; after ten seconds it is killed and reaped.
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (monotonic_seconds() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        sleep_ms(5);
    }
}

void NginxServer::write_config(const NginxOptions &options) const {
    const std::string &p = prefix_;
    std::ostringstream conf;
    // Without a master process, and with "daemon off" from start_once, the forked child is itself
    // the server. Its pid is then the one in the pid file and the one the destructor signals.
    conf << "master_process off;\n"
         << "pid " << p << "/nginx.pid;\n"
         << "lock_file " << p << "/nginx.lock;\n"
         << "error_log " << p << "/error.log warn;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n"
         << "  default_type application/octet-stream;\n"
         << "  log_format tamberlow '$connection $connection_requests $server_addr:$server_port $status "
            "$body_bytes_sent \"$request\"';\n"
         << "  access_log " << p << "/access.log tamberlow;\n";
    // Keeps nginx's temporary files below the prefix, away from default folders the user may not
    // be able to write to.
    for (const char *kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        conf << "  " << kind << "_temp_path " << p << "/temp/" << kind << ";\n";
    }
    // The generous limits keep idle connections open during a test, except in locations that set
    // their own.
    conf << "  keepalive_timeout 600s;\n  keepalive_requests 100000;\n  server_tokens off;\n  gzip off;\n";
    // Each server block gets the marker location as well as the caller's locations.
    std::string serverBody = "    root " + www_ + ";\n" +
                             "    location /log-marker/ { return 200 \"marker\\n\"; }\n" + options.locations;
    for (int port : httpPorts_) {
        conf << "  server {\n    listen 127.0.0.1:" << port << ";\n    server_name localhost;\n"
             << serverBody << "  }\n";
    }
    for (const NginxTlsSite &site : options.tlsSites) {
        conf << "  server {\n    listen " << site.address << ":443 ssl" << (site.http2 ? " http2" : "")
             << ";\n    server_name " << site.serverName << ";\n    ssl_certificate " << site.certPath
             << ";\n    ssl_certificate_key " << site.keyPath << ";\n"
             << serverBody << "  }\n";
    }
    conf << "}\n";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before nginx starts.
    std::ofstream(p + "/nginx.conf") << conf.str();
}

bool NginxServer::start_once(std::string &failure) {
    std::string binary = nginx_binary();
    std::string conf = prefix_ + "/nginx.conf";
    std::string errorLog = prefix_ + "/error.log";
    std::string pidFile = prefix_ + "/nginx.pid";
    std::string output = prefix_ + "/nginx.out";
    // A pid file from an earlier attempt must not be there when the loop below starts looking.
    std::filesystem::remove(pidFile);
    std::vector<std::string> args = {binary, "-p",     prefix_ + "/", "-c",         conf,
                                     "-e",   errorLog, "-g",          "daemon off;"};
    // Built before the fork because push_back may allocate memory, which is not async-signal-safe.
    // The pointers refer into args, which must stay unchanged until execv.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork() failed");
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the death signal would not come; a changed
        // parent pid reveals that.
        if (getppid() != parent) _exit(127);
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }

    // nginx writes its pid file after it has bound every listener.
    double deadline = monotonic_seconds() + 20;
    while (monotonic_seconds() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            // This is the raw wait status, so an exit code of 1 appears as 256. The logs are added
            // because the constructor searches this text for the address error.
            failure = "exit status " + std::to_string(status) + " of " + binary + "\n" + read_file(output) +
                      read_file(errorLog);
            return false;
        }
        std::string written = read_file(pidFile);
        // Comparing with the child's pid also rejects a half-written file: "12" does not match
        // 1234, and the loop reads again.
        if (!written.empty() && text_to_int(written.c_str()) == child) {
            pid_ = child;
            return true;
        }
        sleep_ms(10);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    failure = "no pid file after 20 s\n" + read_file(output) + read_file(errorLog);
    return false;
}

std::vector<std::string> NginxServer::log_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(prefix_ + "/access.log"));
    std::string line;
    // A line without its newline is still being written.
    while (std::getline(in, line)) {
        // getline sets eof when the text ends before a newline, so "a\nb" yields just "a".
        if (!in.eof()) lines.push_back(line);
    }
    return lines;
}

// With the marker at index 4 the mark is 5, the first line written after it.
size_t NginxServer::log_mark() {
    return await_marker(0) + 1;
}

// If three requests follow mark 5, the next marker is at index 8 and entries 5 to 7 are returned.
// nginx logs a request when it finishes, so one still running at the marker is left out.
std::vector<NginxLogEntry> NginxServer::log_since(size_t mark) {
    size_t end = await_marker(mark);
    // Reading the log again is fine because nginx only appends, so the indexes below end still
    // hold.
    std::vector<std::string> lines = log_lines();
    std::vector<NginxLogEntry> entries;
    for (size_t j = mark; j < end; j++)
        entries.push_back(parse_log_line(lines[j]));
    return entries;
}

size_t NginxServer::await_marker(size_t from) {
    // The counter makes each marker path new, so an older marker's line cannot match.
    std::string marker = "/log-marker/" + std::to_string(++markers_);
    if (!plain_get(http_port(), marker)) throw std::runtime_error("nginx did not answer " + marker);
    double deadline = monotonic_seconds() + 10;
    // The answer can arrive before nginx has written the log line, hence the polling.
    while (monotonic_seconds() < deadline) {
        std::vector<std::string> lines = log_lines();
        for (size_t i = from; i < lines.size(); i++) {
            // The space after the marker keeps /log-marker/1 from matching /log-marker/12.
            if (lines[i].find("GET " + marker + " ") != std::string::npos) return i;
        }
        sleep_ms(5);
    }
    throw std::runtime_error("the marker request never reached the access log");
}
