// The socket calls of the program: IPv4 name resolution, a connect bounded in time, time-outs on
// sends and receives, a send that delivers every byte, receive and close. This header is the only
// way to the operating system's socket interface: socket_posix.cpp implements it over POSIX sockets,
// socket_win.cpp over Winsock (where PlatformSocket is SOCKET and error codes are WSAGetLastError's).
//
// A closed peer never raises a signal: SIGPIPE is ignored once per process, the first time a
// socket is connected (and sends use MSG_NOSIGNAL besides). On Windows the first call of any of these
// functions starts Winsock 2.2 for the process.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
// Winsock's SOCKET (an unsigned handle of pointer width), without including winsock2.h here.
using PlatformSocket = uintptr_t;
inline constexpr PlatformSocket PLATFORM_NO_SOCKET = ~static_cast<uintptr_t>(0); // INVALID_SOCKET
#else
using PlatformSocket = int;

// The value that stands for "no socket". 0 is a valid socket handle and means nothing special.
inline constexpr PlatformSocket PLATFORM_NO_SOCKET = -1;
#endif

// Resolves a host name (or dotted IPv4 text) to its first IPv4 address, in network byte order.
// 1 on success, 0 when the name does not resolve to any IPv4 address.
[[nodiscard]] int platform_resolve_ipv4(const char *host, uint32_t *address);

// Reads dotted IPv4 text ("127.0.0.1") without any name lookup. 1 on success.
[[nodiscard]] int platform_parse_ipv4(const char *text, uint32_t *address);

enum PlatformConnectStatus {
    PLATFORM_CONNECT_OK,
    PLATFORM_CONNECT_NO_SOCKET,       // socket() failed
    PLATFORM_CONNECT_TIMED_OUT,       // not connected within the time allowed
    PLATFORM_CONNECT_WAIT_FAILED,     // the wait itself failed; code = the wait call's result
    PLATFORM_CONNECT_REFUSED,         // the connect completed with an error; code = that error
    PLATFORM_CONNECT_UNBLOCK_FAILED,  // could not return to blocking mode; code = the call's result
    PLATFORM_CONNECT_BLOCKING_FAILED, // non-blocking mode was refused and a plain connect failed
};

// Connects a new TCP socket to address:port (both network order for the address, host order for
// the port), waiting at most timeoutMs for the connection. On PLATFORM_CONNECT_OK *out holds a
// blocking socket that the caller owns; on any other status nothing is left open and *code holds
// the status's number (see above; 0 when there is none).
[[nodiscard]] PlatformConnectStatus platform_connect_ipv4(uint32_t address, uint16_t port, int timeoutMs,
                                                          PlatformSocket *out, int *code);

// Every later send and receive on the socket gives up after timeoutMs. 1 on success.
[[nodiscard]] int platform_socket_set_timeouts(PlatformSocket socket, int timeoutMs);

// Sends all length bytes, looping over partial sends. 1 when everything was sent, 0 on failure
// (the error is then in platform_socket_error()).
[[nodiscard]] int platform_send_all(PlatformSocket socket, const void *data, size_t length);

// Receives up to capacity bytes. > 0: bytes received; 0: the peer closed the connection; < 0: an
// error or a receive time-out (see platform_socket_error()).
[[nodiscard]] long platform_recv(PlatformSocket socket, void *into, size_t capacity);

// The error code of the calling thread's last failed socket call (errno; WSAGetLastError on Windows).
[[nodiscard]] int platform_socket_error();

// Sets that code to 0, for callers (TLS) whose failures do not all come from a socket call: a failure
// that set no code then reads as 0, not as some earlier call's error.
void platform_clear_socket_error();

// For a connection that has been idle (no request outstanding): 1 when nothing has arrived on it, so
// it may carry a request; 0 when the peer closed it, reset it or sent something unasked (the
// connection cannot be used). Never waits.
[[nodiscard]] int platform_socket_idle_usable(PlatformSocket socket);

// Waits up to timeoutMs until a or b has something to read, or was closed or reset (b may be
// PLATFORM_NO_SOCKET). Returns 1 for a, 2 for b, 3 for both, 0 when the time ran out, -1 on failure.
[[nodiscard]] int platform_wait_readable(PlatformSocket a, PlatformSocket b, int timeoutMs);

// A connected pair of sockets within the process, for waking a thread that waits in
// platform_wait_readable: a byte sent into pair[1] makes pair[0] readable. 1 on success (both
// the caller's, to close); 0 with nothing left open.
[[nodiscard]] int platform_socket_pair(PlatformSocket pair[2]);

// Closes the socket. PLATFORM_NO_SOCKET is ignored.
void platform_close_socket(PlatformSocket socket);
