// A scripted HTTP peer on loopback for the transport tests. It listens on 127.0.0.1 or another
// loopback address (port chosen by the kernel unless given), accepts connections on its own thread and runs
// one script per connection on a thread of its own: read a request (recording its exact bytes), send bytes
// whole, in pieces or one byte per write, stall, close. Connection n follows scripts[n]; connections beyond
// the list follow the last script. With a TlsIdentity the server speaks TLS (handshake before the script).
// Stopping (destructor) wakes every stall and read and joins every thread.
#pragma once

#include "platform/socket.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// How a send is cut into writes: pieceSize 0 sends all bytes in one write; otherwise pieceSize bytes
// per write with pauseUs between writes (TCP_NODELAY is on, so small pieces reach the peer apart).
struct Delivery {
    size_t pieceSize = 0;
    int pauseUs = 0;
};
inline constexpr Delivery WHOLE{0, 0};
inline Delivery in_pieces(size_t size) {
    return Delivery{size, 3000};
}
inline constexpr Delivery BYTEWISE{1, 300};

class ConnectionScript {
  public:
    // Reads one request: the head up to its blank line and, when it names a Content-Length, the body.
    ConnectionScript &read_request();
    ConnectionScript &send(std::string bytes, Delivery delivery = WHOLE);
    ConnectionScript &stall(int milliseconds);
    // Waits until the client closes the connection (or the server stops).
    ConnectionScript &await_close();
    // Closes the connection at once, discarding anything still unread.
    ConnectionScript &close();
    // Aborts the connection (SO_LINGER 0): the peer gets a reset, and its sends fail from then on.
    ConnectionScript &reset();

    struct Step {
        enum Kind { READ_REQUEST, SEND, STALL, AWAIT_CLOSE, CLOSE, RESET } kind;
        std::string bytes;
        Delivery delivery;
        int milliseconds = 0;
    };
    std::vector<Step> steps;
};

// Certificate and key (PEM files) that a TLS server presents.
struct TlsIdentity {
    std::string certificateFile;
    std::string keyFile;
    bool chooseH2 = false; // the server picks "h2" when the client offers it by ALPN (and then sends the
                           // script's bytes as they are: the script speaks HTTP/2 frames)
};

struct RecordedRequest {
    int connection; // index of the connection it arrived on, from 0
    std::string bytes;
};

class ScriptedServer {
  public:
    explicit ScriptedServer(std::vector<ConnectionScript> scripts, const TlsIdentity *tls = nullptr,
                            int port = 0, const std::string &address = "127.0.0.1");
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    int port() const { return port_; }
    // "http://<address>:<port>" followed by path.
    std::string url(const std::string &path) const;
    // Connections accepted so far, counting every connection the kernel has already completed.
    int connections() const;
    std::vector<RecordedRequest> requests() const;
    // The requests once at least count have been recorded (or after two seconds).
    std::vector<RecordedRequest> await_requests(size_t count) const;
    // The bytes of request i (empty when there is no such request).
    std::string request(size_t i) const;

  private:
    struct Peer;
    void accept_loop();
    void serve(std::shared_ptr<Peer> peer, const ConnectionScript &script);
    bool run_step(Peer &peer, const ConnectionScript::Step &step);
    bool read_request(Peer &peer);
    bool wait_ms(int milliseconds);

    std::vector<ConnectionScript> scripts_;
    void *tlsContext_ = nullptr;
    PlatformSocket listener_ = PLATFORM_NO_SOCKET;
    int port_ = 0;
    std::string address_;
    std::atomic<int> accepted_{0};
    std::atomic<bool> accepting_{false};
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    mutable std::condition_variable wake_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::shared_ptr<Peer>> peers_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};
