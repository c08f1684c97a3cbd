// A task over thousands of distinct hosts, each answering with keep-alive, keeps only a bounded number
// of connections open: the pool's one cap closes the least recently used, so the process never runs
// out of descriptors and every request succeeds.
#include "net/connection_pool.h"
#include "net/http_request.h"
#include "support/test_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int HOSTS = 2000;

// Host k is the loopback address 127.0.(k / 250).(k % 250 + 1); all share one port.
std::string host_of(int k) {
    return "127.0." + std::to_string(k / 250) + "." + std::to_string(k % 250 + 1);
}

// Answers one request on each host in turn and keeps every connection open until the client closes it,
// counting how many were open at once. Listens on at most two addresses at a time (the host being
// served and the next one) and stops by itself after the last host or after a silent second.
class ManyHostsServer {
  public:
    ManyHostsServer() {
        std::string error;
        next_ = test_listen(host_of(0), 0, &port_, error);
        if (next_ == PLATFORM_NO_SOCKET) ADD_FAILURE() << "no loopback listener: " << error;
        thread_ = std::thread([this] { serve(); });
    }
    ~ManyHostsServer() {
        thread_.join();
        test_close(next_);
        for (PlatformSocket s : open_)
            test_close(s);
    }
    int port() const { return port_; }
    int most_open() const { return mostOpen_.load(); }

  private:
    void serve() {
        for (int k = 0; k < HOSTS && next_ != PLATFORM_NO_SOCKET; k++) {
            if (!test_wait_readable(next_, 1000)) return;
            PlatformSocket peer = test_accept(next_);
            test_close(next_);
            next_ = PLATFORM_NO_SOCKET;
            if (peer == PLATFORM_NO_SOCKET) return;
            forget_closed();
            open_.push_back(peer);
            if (static_cast<int>(open_.size()) > mostOpen_) mostOpen_ = static_cast<int>(open_.size());
            if (k + 1 < HOSTS) {
                std::string error;
                int port = port_;
                next_ = test_listen(host_of(k + 1), port, &port, error);
                if (next_ == PLATFORM_NO_SOCKET) ADD_FAILURE() << host_of(k + 1) << ": " << error;
            }
            if (!answer(peer)) return;
        }
    }

    // Reads the request head and answers it, keeping the connection alive.
    static bool answer(PlatformSocket peer) {
        std::string head;
        char buffer[2048];
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (!test_wait_readable(peer, 1000)) return false;
            long got = test_recv(peer, buffer, sizeof buffer);
            if (got <= 0) return false;
            head.append(buffer, static_cast<size_t>(got));
        }
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nok";
        return test_send(peer, reply.data(), reply.size()) == static_cast<long>(reply.size());
    }

    // Closes the connections the client has closed meanwhile.
    void forget_closed() {
        std::vector<PlatformSocket> still;
        for (PlatformSocket s : open_) {
            char byte;
            if (test_wait_readable(s, 0) && test_recv(s, &byte, 1) <= 0) {
                test_close(s);
            } else {
                still.push_back(s);
            }
        }
        open_.swap(still);
    }

    PlatformSocket next_ = PLATFORM_NO_SOCKET;
    int port_ = 0;
    std::vector<PlatformSocket> open_;
    std::atomic<int> mostOpen_{0};
    std::thread thread_;
};

TEST(PoolOverManyHosts, EveryRequestSucceedsAndOpenConnectionsStayUnderTheCap) {
    int succeeded = 0;
    int mostOpen = 0;
    {
        ConnectionPool pool;
        ManyHostsServer server;
        for (int k = 0; k < HOSTS; k++) {
            std::string url = "http://" + host_of(k) + ":" + std::to_string(server.port()) + "/p.jpg";
            std::unique_ptr<HttpResult, decltype(&http_result_free)> r(
                http_request(url.c_str(), nullptr, nullptr, 1, 0, nullptr, &pool), http_result_free);
            if (!r->success) {
                ADD_FAILURE() << url << ": " << (r->errorMessage ? r->errorMessage : "");
                break;
            }
            succeeded++;
        }
        EXPECT_LE(pool.idle_count(), static_cast<size_t>(POOL_MAX_IDLE_TOTAL));
        mostOpen = server.most_open();
    }
    EXPECT_EQ(succeeded, HOSTS);
    // The idle connections, the one in use, and one whose close may still be on its way.
    EXPECT_LE(mostOpen, POOL_MAX_IDLE_TOTAL + 2);
}

} // namespace
