/*
 * Runs the test servers' side and client side of plain IPv4 TCP on blocking descriptors. A server
 * starts with test_listen, waits in test_accept, then passes the accepted descriptor to the read,
 * write and option calls, and ends with test_close. No state is kept here except the process's
 * SIGPIPE setting, which test_listen changes.
 */
#include "support/test_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

PlatformSocket test_listen(const std::string &address, int port, int *boundPort, std::string &error,
                           int backlog) {
    // Ignored for the whole process, so a write to a closed peer that does not go through
    // test_send also fails with EPIPE instead of ending the test run.
    signal(SIGPIPE, SIG_IGN);
    // Close-on-exec keeps a program started by the test from inheriting the listener and holding
    // its port.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    where.sin_port = htons(static_cast<uint16_t>(port));
    int bound = bind(listener, reinterpret_cast<sockaddr *>(&where), sizeof where);
    // 600 tries of 100 ms make the minute. Port 0 or an error other than EADDRINUSE ends the loop
    // at once.
    for (int tries = 0; bound != 0 && errno == EADDRINUSE && port != 0 && tries < 600; tries++) {
        usleep(100000);
        bound = bind(listener, reinterpret_cast<sockaddr *>(&where), sizeof where);
    }
    if (bound != 0 || listen(listener, backlog) != 0) {
        // Taken before close, which may overwrite errno.
        error = strerror(errno);
        close(listener);
        return PLATFORM_NO_SOCKET;
    }
    socklen_t size = sizeof where;
    // Overwrites where with the real address, the only way to learn the port chosen for port 0.
    getsockname(listener, reinterpret_cast<sockaddr *>(&where), &size);
    *boundPort = ntohs(where.sin_port);
    return listener;
}

PlatformSocket test_connect_loopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0) return fd;
    if (fd >= 0) close(fd);
    return PLATFORM_NO_SOCKET;
}

PlatformSocket test_accept(PlatformSocket listener) {
    // Close-on-exec is not inherited from the listener, so it is asked for again here.
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return PLATFORM_NO_SOCKET;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool test_wait_readable(PlatformSocket socket, int milliseconds) {
    pollfd p{socket, POLLIN, 0};
    // A hang-up or socket error also counts as readable, though only POLLIN is asked for; a
    // timeout (0) and a failed poll (-1) both give false.
    return poll(&p, 1, milliseconds) > 0;
}

long test_recv(PlatformSocket socket, char *into, size_t size) {
    return recv(socket, into, size, 0);
}

long test_send(PlatformSocket socket, const char *data, size_t size) {
    return send(socket, data, size, MSG_NOSIGNAL);
}

void test_set_receive_timeout(PlatformSocket socket, int milliseconds) {
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us. Zero means no limit.
    timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

void test_reset_on_close(PlatformSocket socket) {
    linger abort{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

void test_close(PlatformSocket socket) {
    close(socket);
}

bool test_socket_is_open(PlatformSocket socket) {
    // Reading the descriptor's flags changes nothing and fails with EBADF once it is closed. A
    // number reused by a later open counts as open again.
    return fcntl(socket, F_GETFD) != -1;
}

void test_sleep_us(long microseconds) {
    usleep(static_cast<useconds_t>(microseconds));
}
