// TCP and TLS connections to a host and port (their keep-alive pool: connection_pool.h).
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
// Handshake: the TLS handshake is watched like a body. It may take at most TLS_HANDSHAKE_LIMIT_MS in
// all; under the caller's watch a stop whose grace ran out, or too little data within the stall
// window, ends it as well (without a watch, the stall rule alone). Each receive of the handshake waits
// no longer than these allow, so a server that drips its handshake cannot hold the connect.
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

// tcp_connect, then a TLS handshake as described above, watched by watch (null: by the stall rule and
// the total limit alone). Returns a new SslSocket (release with ssl_socket_close), or null with a
// message in errorText.
[[nodiscard]] SslSocket *ssl_connect(const char *host, unsigned short port, TransferWatch *watch,
                                     char *errorText);

// ssl_connect offering ALPN "h2" and "http/1.1" when offerH2 is 1 (nothing when 0).
[[nodiscard]] SslSocket *ssl_connect_alpn(const char *host, unsigned short port, TransferWatch *watch,
                                          int offerH2, char *errorText);

// 1 when the server chose HTTP/2 ("h2") by ALPN on this connection.
[[nodiscard]] int ssl_socket_is_h2(SslSocket *connection);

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
