#include "platform/socket.h"

// winsock2.h must come before windows.h (which the others include).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <mutex>

namespace {

std::once_flag winsockOnce;
bool winsockReady = false;

// Winsock needs WSAStartup once before its first call. It stays up until the process ends, which
// releases it; a WSACleanup at exit could race a worker that still closes a socket.
bool start_winsock() {
    std::call_once(winsockOnce, [] {
        WSADATA data;
        winsockReady = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return winsockReady;
}

// Owner of a socket until it is handed over.
class SocketOwner {
  public:
    explicit SocketOwner(SOCKET s) : s_(s) {}
    ~SocketOwner() {
        if (s_ != INVALID_SOCKET) closesocket(s_);
    }
    SocketOwner(const SocketOwner &) = delete;
    SocketOwner &operator=(const SocketOwner &) = delete;
    SOCKET get() const { return s_; }
    SOCKET release() {
        SOCKET s = s_;
        s_ = INVALID_SOCKET;
        return s;
    }

  private:
    SOCKET s_;
};

int set_blocking(SOCKET s, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(s, FIONBIO, &nonBlocking) == 0 ? 0 : WSAGetLastError();
}

// Waits until the connecting socket is writable (connected) or failed: > 0 done, 0 timed out,
// < 0 the wait failed. A refused connect shows in the exception set, not as writable.
int wait_connected(SOCKET s, int timeoutMs) {
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval limit;
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_usec = (timeoutMs % 1000) * 1000;
    int ready = select(0, nullptr, &writable, &failed, &limit);
    return ready == SOCKET_ERROR ? -1 : ready;
}

} // namespace

int platform_parse_ipv4(const char *text, uint32_t *address) {
    in_addr parsed;
    if (text == nullptr || !start_winsock() || inet_pton(AF_INET, text, &parsed) != 1) return 0;
    *address = parsed.s_addr;
    return 1;
}

int platform_resolve_ipv4(const char *host, uint32_t *address) {
    // Winsock resolves an empty name to this machine's own address; glibc, like the program, to none.
    if (host == nullptr || host[0] == '\0' || !start_winsock()) return 0;
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return 0;
    *address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return 1;
}

PlatformConnectStatus platform_connect_ipv4(uint32_t address, uint16_t port, int timeoutMs,
                                            PlatformSocket *out, int *code) {
    *out = PLATFORM_NO_SOCKET;
    *code = 0;
    if (!start_winsock()) return PLATFORM_CONNECT_NO_SOCKET;
    // Not inherited by processes the program starts. The receive and send time-outs work only on a
    // socket made with the overlapped flag (as socket() makes them); without it a silent peer would
    // hold a receive for ever.
    SocketOwner owner(WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                 WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
    SOCKET s = owner.get();
    if (s == INVALID_SOCKET) return PLATFORM_CONNECT_NO_SOCKET;
    bool nonBlocking = set_blocking(s, false) == 0;

    sockaddr_in peer;
    memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    int result = connect(s, reinterpret_cast<sockaddr *>(&peer), sizeof peer);

    if (!nonBlocking) {
        if (result != 0) return PLATFORM_CONNECT_BLOCKING_FAILED;
    } else {
        if (result != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
            *code = WSAGetLastError();
            return PLATFORM_CONNECT_REFUSED;
        }
        if (result != 0) {
            int ready = wait_connected(s, timeoutMs);
            if (ready <= 0) {
                *code = ready;
                return ready == 0 ? PLATFORM_CONNECT_TIMED_OUT : PLATFORM_CONNECT_WAIT_FAILED;
            }
            int error = 0;
            int size = sizeof error;
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &size) != 0)
                error = WSAGetLastError();
            if (error != 0) {
                *code = error;
                return PLATFORM_CONNECT_REFUSED;
            }
        }
        int restored = set_blocking(s, true);
        if (restored != 0) {
            *code = restored;
            return PLATFORM_CONNECT_UNBLOCK_FAILED;
        }
    }
    // Request heads are small and sent whole; do not let them wait for an acknowledgement.
    BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&one), sizeof one);
    *out = owner.release();
    return PLATFORM_CONNECT_OK;
}

int platform_socket_set_timeouts(PlatformSocket socket, int timeoutMs) {
    // Winsock takes the time-out as a DWORD of milliseconds, not a timeval.
    DWORD limit = static_cast<DWORD>(timeoutMs);
    int a = setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char *>(&limit), sizeof limit);
    int b = setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&limit), sizeof limit);
    return (a == 0 && b == 0) ? 1 : 0;
}

int platform_send_all(PlatformSocket socket, const void *data, size_t length) {
    const char *p = static_cast<const char *>(data);
    while (length > 0) {
        int piece = length > 0x40000000 ? 0x40000000 : static_cast<int>(length);
        int sent = send(socket, p, piece, 0);
        if (sent <= 0) return 0;
        p += sent;
        length -= static_cast<size_t>(sent);
    }
    return 1;
}

long platform_recv(PlatformSocket socket, void *into, size_t capacity) {
    int room = capacity > 0x40000000 ? 0x40000000 : static_cast<int>(capacity);
    int got = recv(socket, static_cast<char *>(into), room, 0);
    return got == SOCKET_ERROR ? -1 : static_cast<long>(got);
}

int platform_socket_idle_usable(PlatformSocket socket) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval now{0, 0};
    // Readable covers the peer's close (a read would return 0), a reset and bytes nobody asked for.
    return select(0, &readable, nullptr, nullptr, &now) == 0 ? 1 : 0;
}

int platform_socket_error() {
    return WSAGetLastError();
}

void platform_clear_socket_error() {
    WSASetLastError(0);
}

int platform_wait_readable(PlatformSocket a, PlatformSocket b, int timeoutMs) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(static_cast<SOCKET>(a), &readable);
    if (b != PLATFORM_NO_SOCKET) FD_SET(static_cast<SOCKET>(b), &readable);
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    int ready = select(0, &readable, nullptr, nullptr, &wait);
    if (ready <= 0) return ready < 0 ? -1 : 0;
    return (FD_ISSET(static_cast<SOCKET>(a), &readable) ? 1 : 0) |
           (b != PLATFORM_NO_SOCKET && FD_ISSET(static_cast<SOCKET>(b), &readable) ? 2 : 0);
}

// Winsock has no socketpair: a listener on a loopback port of the system's choice takes one connect.
int platform_socket_pair(PlatformSocket pair[2]) {
    if (!start_winsock()) return 0;
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    SOCKET ends[2] = {INVALID_SOCKET, INVALID_SOCKET};
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        listen(listener, 1) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        ends[1] = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (ends[1] != INVALID_SOCKET &&
            connect(ends[1], reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            ends[0] = accept(listener, nullptr, nullptr);
    }
    closesocket(listener);
    if (ends[0] == INVALID_SOCKET) {
        if (ends[1] != INVALID_SOCKET) closesocket(ends[1]);
        return 0;
    }
    pair[0] = ends[0];
    pair[1] = ends[1];
    return 1;
}

void platform_close_socket(PlatformSocket socket) {
    if (socket != PLATFORM_NO_SOCKET) closesocket(socket);
}
