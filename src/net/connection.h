// TCP and TLS connections to a host and port, and the two process-wide keep-alive pools.
//
// Every connect operation takes a caller-owned, zero-filled error buffer of CONNECT_ERROR_SIZE bytes
// and, on failure, writes its message there (GBK). Connects are bounded to 10 seconds; every later
// send and receive gives up after 10 seconds.
//
// TLS: one OpenSSL context per process, made on first use with the system trust store
// (SSL_CTX_set_default_verify_paths, so the SSL_CERT_FILE / SSL_CERT_DIR environment variables are
// honoured when set before the first TLS connection). Each connection sends the host name (SNI),
// verifies the peer's certificate chain and checks that it was issued for that host name, also when
// the settings service's fallback address was used.
//
// Configuration (read from the environment at each connect):
//   TAMBERLOW_SETTINGS_DOMAIN       domain suffix of the maker's settings service, with its leading
//                                   "." (default ".tamberlow.com"; empty turns the fallback off)
//   TAMBERLOW_SETTINGS_FALLBACK_IP  IPv4 address used for a host containing that suffix when the name
//                                   does not resolve (default "127.0.0.1", where scripts/run serves
//                                   the maker's site)
//
// Pools: call socket_pool_init() and ssl_socket_pool_init() once at start-up. A pool maps
// "host:port" to a last-in, first-out list of at most POOL_MAX_IDLE idle connections (plain and TLS
// connections have pools of their own); get takes the most recently returned one or opens a new one
// (outside the lock), put returns one after a complete exchange. Before an idle connection is handed
// out it is checked: one idle for POOL_IDLE_TIMEOUT_MS or longer, or one that the server has closed
// (or sent anything on) meanwhile, is closed instead, so no request is spent on it.
//
// TLS sessions: a new TLS connection to a host:port offers the session of an earlier connection to
// the same host:port (kept per host:port in memory), so that several connections to one server cost
// one full handshake. The certificate and host name checks of that first handshake are what the
// resumed session stands on; every new full handshake checks them again.
#pragma once

#include "net/transfer_watch.h"
#include "platform/socket.h"

#include <cstddef>
#include <openssl/types.h>

inline constexpr int CONNECT_ERROR_SIZE = 1024;
// Idle connections a pool keeps per host:port (the most pictures a task fetches at once).
inline constexpr int POOL_MAX_IDLE = 16;
// An idle connection older than this is closed rather than used: servers close theirs after a while.
inline constexpr int POOL_IDLE_TIMEOUT_MS = 30000;
inline constexpr const char *DEFAULT_SETTINGS_DOMAIN = ".tamberlow.com";
inline constexpr const char *DEFAULT_SETTINGS_FALLBACK_IP = "127.0.0.1";

// A plain connection is its socket handle; TCP_SOCKET_NONE stands for "no connection".
using TcpSocket = PlatformSocket;
inline constexpr TcpSocket TCP_SOCKET_NONE = PLATFORM_NO_SOCKET;

// One TLS connection. ssl_ctx is the shared process-wide context (not owned by the record).
struct SslSocket {
    SSL *ssl;
    SSL_CTX *ssl_ctx;
    TcpSocket socket;
    int broken; // set when a send or receive failed: no orderly TLS shutdown is attempted then
};

// Opens a TCP connection. Returns the socket (owned by the caller; release with tcp_close), or
// TCP_SOCKET_NONE with a message in errorText.
[[nodiscard]] TcpSocket tcp_connect(const char *host, unsigned short port, char *errorText);

// tcp_connect, then a TLS handshake as described above. Returns a new SslSocket (release with
// ssl_socket_close), or null with a message in errorText.
[[nodiscard]] SslSocket *ssl_connect(const char *host, unsigned short port, char *errorText);

// Shuts TLS down (when the connection is healthy), closes the socket and releases the record.
void ssl_socket_close(SslSocket *connection);

// For an idle TLS connection: 1 when it may carry a request (nothing arrived on it meanwhile, no
// close_notify, no close of the socket); 0 otherwise.
[[nodiscard]] int ssl_socket_idle_usable(SslSocket *connection);

// Closes a plain connection. TCP_SOCKET_NONE is ignored.
void tcp_close(TcpSocket socket);

// Sends every byte: 1 on success, 0 on failure.
[[nodiscard]] int tcp_send_all(TcpSocket socket, const char *data, size_t length);
[[nodiscard]] int ssl_socket_send_all(SslSocket *connection, const char *data, size_t length);

// Receives up to capacity bytes: > 0 bytes received, 0 connection closed, < 0 error or time-out.
// *error receives the error code of a failed receive (0 otherwise).
[[nodiscard]] long tcp_recv(TcpSocket socket, char *into, size_t capacity, int *error);
[[nodiscard]] long ssl_socket_recv(SslSocket *connection, char *into, size_t capacity, int *error);

// Creates the pool's map if not yet made. Safe to call more than once.
void socket_pool_init();
void ssl_socket_pool_init();

// The most recently returned idle connection for host:port, or a new one; TCP_SOCKET_NONE / null
// with a message in errorText. The caller holds the connection until it puts it back or closes it.
[[nodiscard]] TcpSocket socket_pool_get(const char *host, unsigned short port, char *errorText);
[[nodiscard]] SslSocket *ssl_socket_pool_get(const char *host, unsigned short port, char *errorText);

// Returns an idle connection to the pool of host:port. A connection whose host:port was never asked
// for through get (or whose pool was never initialised) is closed instead.
void socket_pool_put(const char *host, unsigned short port, TcpSocket socket);
void ssl_socket_pool_put(const char *host, unsigned short port, SslSocket *connection);
