/*
 * Carries the program's TCP traffic over POSIX sockets. A connection is opened in non-blocking
 * mode so that the wait for it can be bounded, then set back to blocking, after which the
 * time-outs set on the socket bound sends and receives. Calls interrupted by a signal are
 * repeated, so callers don't see EINTR from sending, receiving or polling. Failures leave their
 * cause in errno, which platform_socket_error hands out.
 */
#include "platform/socket.h"

#include "platform/posix_fd.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::once_flag sigpipeOnce;

// A peer that closes while we write must end that one exchange, never the process.
void ignore_sigpipe() {
    std::call_once(sigpipeOnce, [] { signal(SIGPIPE, SIG_IGN); });
}

// Reads the flags first so that the others survive the change. A negative result means failure.
int set_blocking(int fd, bool blocking) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return -1;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags);
}

// The monotonic clock does not jump when the system time is set, so deadlines built on it hold.
long long now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits until the connecting socket is writable: > 0 ready, 0 timed out, < 0 poll failed.
int wait_writable(int fd, int timeoutMs) {
    // A fixed deadline keeps signals from stretching the wait: with 5000 ms allowed and an
    // interruption after 2000, the next poll gets 3000.
    long long deadline = now_ms() + timeoutMs;
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        long long left = deadline - now_ms();
        if (left < 0) left = 0;
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready >= 0 || errno != EINTR) return ready;
    }
}

} // namespace

// On failure *address is left as it was. The result is already in network byte order.
int platform_parse_ipv4(const char *text, uint32_t *address) {
    in_addr parsed;
    if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1) return 0;
    *address = parsed.s_addr;
    return 1;
}

int platform_resolve_ipv4(const char *host, uint32_t *address) {
    if (host == nullptr) return 0;
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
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
    ignore_sigpipe();
    *out = PLATFORM_NO_SOCKET;
    *code = 0;
    // The owner closes the socket on every early return; only the release at the end hands it to
    // the caller.
    PosixFd owner(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    int fd = owner.get();
    if (fd < 0) return PLATFORM_CONNECT_NO_SOCKET;
    // If this is refused, connect below blocks and timeoutMs has no effect on it.
    bool nonBlocking = set_blocking(fd, false) == 0;

    sockaddr_in peer;
    memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    int result = connect(fd, reinterpret_cast<sockaddr *>(&peer), sizeof peer);

    if (!nonBlocking) {
        if (result != 0) return PLATFORM_CONNECT_BLOCKING_FAILED;
    } else {
        // EINPROGRESS is the normal answer of a non-blocking connect that is still under way. A
        // result of 0 means connected at once, with no need to wait.
        if (result != 0 && errno != EINPROGRESS) {
            *code = errno;
            return PLATFORM_CONNECT_REFUSED;
        }
        if (result != 0) {
            int ready = wait_writable(fd, timeoutMs);
            if (ready <= 0) {
                *code = ready;
                return ready == 0 ? PLATFORM_CONNECT_TIMED_OUT : PLATFORM_CONNECT_WAIT_FAILED;
            }
            // Writable says that the attempt is over, not that it succeeded. SO_ERROR holds the
            // outcome: 0 when connected, else an error such as ECONNREFUSED.
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            if (error != 0) {
                *code = error;
                return PLATFORM_CONNECT_REFUSED;
            }
        }
        int restored = set_blocking(fd, true);
        if (restored != 0) {
            *code = restored;
            return PLATFORM_CONNECT_UNBLOCK_FAILED;
        }
    }
    // Request heads are small and sent whole; do not let them wait for an acknowledgement.
    int one = 1;
    // The result is not checked: the connection works without this option.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    *out = owner.release();
    return PLATFORM_CONNECT_OK;
}

int platform_socket_set_timeouts(PlatformSocket socket, int timeoutMs) {
    timeval limit;
    limit.tv_sec = timeoutMs / 1000;
    // 1500 ms becomes 1 s and 500000 µs. A limit of 0 means no time-out at all to the system.
    limit.tv_usec = (timeoutMs % 1000) * 1000;
    int a = setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int b = setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return (a == 0 && b == 0) ? 1 : 0;
}

// With 1000 bytes to send and 600 taken, p moves on by 600 and 400 remain. A length of 0 succeeds
// without a call. After a failure, part of the data may already have gone out.
int platform_send_all(PlatformSocket socket, const void *data, size_t length) {
    const char *p = static_cast<const char *>(data);
    while (length > 0) {
        ssize_t sent = send(socket, p, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return 0;
        p += sent;
        length -= static_cast<size_t>(sent);
    }
    return 1;
}

long platform_recv(PlatformSocket socket, void *into, size_t capacity) {
    for (;;) {
        ssize_t got = recv(socket, into, capacity, 0);
        // Only an interruption is repeated; a receive time-out goes back to the caller as a
        // negative result.
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long>(got);
    }
}

int platform_socket_idle_usable(PlatformSocket socket) {
    pollfd p{socket, POLLIN, 0};
    int ready;
    do {
        // A time-out of 0 makes poll return at once. If poll itself fails, the connection counts
        // as unusable.
        ready = poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // Readable covers the peer's close (a read would return 0), a reset and bytes nobody asked for.
    return ready == 0 ? 1 : 0;
}

int platform_wait_readable(PlatformSocket a, PlatformSocket b, int timeoutMs) {
    pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    int ready;
    do {
        // With no second socket only the first entry is passed, so the -1 in the other is never
        // polled.
        ready = poll(p, b == PLATFORM_NO_SOCKET ? 1 : 2, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return ready < 0 ? -1 : 0;
    // The result is a sum of bits, 1 for a and 2 for b, hence 3 for both. Testing for any event
    // also catches hang-ups and errors, which poll reports unasked.
    return (p[0].revents != 0 ? 1 : 0) | (b != PLATFORM_NO_SOCKET && p[1].revents != 0 ? 2 : 0);
}

int platform_socket_pair(PlatformSocket pair[2]) {
    // Writing to a pair whose other end is closed raises SIGPIPE as well, and a pair may be made
    // before the first connect.
    ignore_sigpipe();
    return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0 ? 1 : 0;
}

// To be read right after the failed call, since later library calls may overwrite errno.
int platform_socket_error() {
    return errno;
}

void platform_clear_socket_error() {
    errno = 0;
}

void platform_close_socket(PlatformSocket socket) {
    if (socket != PLATFORM_NO_SOCKET) close(socket);
}
