/*
 * Does the test servers' blocking IPv4 TCP work through Winsock, reporting failures by the same
 * return values as the POSIX calls. Only test_listen starts Winsock, so the other calls need an
 * earlier start, from it or from elsewhere in the process. After that a socket goes from
 * test_accept or test_connect_loopback through the read, write and option calls to test_close.
 * Errors come from WSAGetLastError, not errno.
 */
#include "support/test_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

PlatformSocket test_listen(const std::string &address, int port, int *boundPort, std::string &error,
                           int backlog) {
    // Winsock counts its starts; the server's own one stays for the life of the process.
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        error = "WSAStartup failed";
        return PLATFORM_NO_SOCKET;
    }
    // WSASocketW is used because plain socket() cannot take the no-inherit flag, which keeps child
    // processes from holding the port open. The overlapped flag is what socket() sets by itself.
    SOCKET listener = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                 WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (listener == INVALID_SOCKET) {
        error = "socket() failed, WSA error " + std::to_string(WSAGetLastError());
        return PLATFORM_NO_SOCKET;
    }
    // Winsock's SO_REUSEADDR would let two listeners share a port; its exclusive form keeps one.
    BOOL one = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&one), sizeof one);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    where.sin_port = htons(static_cast<uint16_t>(port));
    int bound = bind(listener, reinterpret_cast<sockaddr *>(&where), sizeof where);
    // Only a fixed port in use is retried, 600 times 100 ms apart; each failed bind sets the error
    // that the next check reads.
    for (int tries = 0; bound != 0 && WSAGetLastError() == WSAEADDRINUSE && port != 0 && tries < 600;
         tries++) {
        Sleep(100);
        bound = bind(listener, reinterpret_cast<sockaddr *>(&where), sizeof where);
    }
    if (bound != 0 || listen(listener, backlog) != 0) {
        // The error is read before closesocket, which can replace it.
        error = "cannot listen, WSA error " + std::to_string(WSAGetLastError());
        closesocket(listener);
        return PLATFORM_NO_SOCKET;
    }
    int size = sizeof where;
    // Fills where with the bound address, so that port 0 turns into the port the system picked.
    getsockname(listener, reinterpret_cast<sockaddr *>(&where), &size);
    *boundPort = ntohs(where.sin_port);
    return listener;
}

PlatformSocket test_connect_loopback(int port) {
    SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                          WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(static_cast<uint16_t>(port));
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0) return s;
    if (s != INVALID_SOCKET) closesocket(s);
    return PLATFORM_NO_SOCKET;
}

PlatformSocket test_accept(PlatformSocket listener) {
    SOCKET s = accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return PLATFORM_NO_SOCKET;
    BOOL one = TRUE;
    // Without Nagle's delay, small pieces sent one after another leave at once instead of waiting
    // for acknowledgements.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&one), sizeof one);
    return s;
}

bool test_wait_readable(PlatformSocket socket, int milliseconds) {
    WSAPOLLFD p{};
    p.fd = socket;
    // Only normal data is asked for; WSAPoll reports a hang-up or an error unasked, and these also
    // make the result positive.
    p.events = POLLRDNORM;
    return WSAPoll(&p, 1, milliseconds) > 0;
}

long test_recv(PlatformSocket socket, char *into, size_t size) {
    // Winsock takes an int length, so size must fit one. The result is 0 when the peer closed in
    // order and -1 (SOCKET_ERROR) on failure or timeout.
    return recv(socket, into, static_cast<int>(size), 0);
}

long test_send(PlatformSocket socket, const char *data, size_t size) {
    // Windows has no SIGPIPE, so no flag is needed here: a closed peer shows up as -1.
    return send(socket, data, static_cast<int>(size), 0);
}

void test_set_receive_timeout(PlatformSocket socket, int milliseconds) {
    // Winsock expects this limit as a DWORD of milliseconds, not as a timeval; zero means no
    // limit.
    DWORD limit = static_cast<DWORD>(milliseconds);
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&limit), sizeof limit);
}

void test_reset_on_close(PlatformSocket socket) {
    // Linger switched on with a time of zero makes closesocket drop unsent data and send RST.
    linger abort{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&abort), sizeof abort);
}

void test_close(PlatformSocket socket) {
    closesocket(socket);
}

bool test_socket_is_open(PlatformSocket socket) {
    int type = 0;
    int size = sizeof type;
    // Every open socket has a type, listening or connected, so this query fails only when the
    // handle no longer names a usable socket.
    return getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char *>(&type), &size) == 0;
}

// Rounds up, so that a short wait never becomes none: 1 us sleeps 1 ms, 1500 us sleeps 2 ms, and 0
// stays 0.
void test_sleep_us(long microseconds) {
    // <chrono> cannot be compiled with GBK narrow literals; Sleep counts whole milliseconds.
    Sleep(static_cast<DWORD>((microseconds + 999) / 1000));
}
