// The few socket calls the test servers make, for POSIX (test_socket_posix.cpp) and Winsock
// (test_socket_win.cpp). Sockets are the platform layer's PlatformSocket.
#pragma once

#include "platform/socket.h"

#include <cstddef>
#include <string>

// A listening TCP socket on address:port (port 0: one the system picks) with room for backlog
// waiting connections. A fixed port that another suite still holds is waited for, up to a minute.
// Stores the port in *boundPort; on failure returns PLATFORM_NO_SOCKET with the reason in error.
PlatformSocket test_listen(const std::string &address, int port, int *boundPort, std::string &error,
                           int backlog = 64);

// A blocking connection to 127.0.0.1:port, or PLATFORM_NO_SOCKET.
PlatformSocket test_connect_loopback(int port);

// Accepts one connection (with TCP_NODELAY), or PLATFORM_NO_SOCKET.
PlatformSocket test_accept(PlatformSocket listener);

// true when the socket has something to read (or a closed peer) within milliseconds.
bool test_wait_readable(PlatformSocket socket, int milliseconds);

long test_recv(PlatformSocket socket, char *into, size_t size);

// Sends a piece; a closed peer is an error, never a signal. The bytes sent, or -1.
long test_send(PlatformSocket socket, const char *data, size_t size);

void test_set_receive_timeout(PlatformSocket socket, int milliseconds);

// The next close resets the connection (RST) instead of ending it in order.
void test_reset_on_close(PlatformSocket socket);

void test_close(PlatformSocket socket);

// true while the handle still names an open socket (or descriptor).
bool test_socket_is_open(PlatformSocket socket);

void test_sleep_us(long microseconds);

// The codes the program's messages carry for a refused connection and for a receive that timed out:
// errno on Linux, WSAGetLastError on Windows.
// Literals, so that they join the literal texts of test tables.
#ifdef _WIN32
#define REFUSED_CODE "10061"   // WSAECONNREFUSED
#define TIMED_OUT_CODE "10060" // WSAETIMEDOUT
#else
#define REFUSED_CODE "111"  // ECONNREFUSED
#define TIMED_OUT_CODE "11" // EAGAIN
#endif
