#include "net/connection.h"

#include "base/alloc.h"
#include "base/diagnostics.h"
#include "net/handshake_watch.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/trust_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <string>

namespace {

constexpr size_t TLS_READ_BUFFER_SIZE = 65536;

std::once_flag contextOnce;
SSL_CTX *sharedContext = nullptr;

// The last resumable session of each host:port, for the next connection there. Made once and never
// destroyed: a connection may still be ending while the program exits.
struct SessionCache {
    std::mutex lock;
    std::map<std::string, SSL_SESSION *> sessions;
};

SessionCache &session_cache() {
    static SessionCache *shared = new SessionCache;
    return *shared;
}

// Each connection carries its host:port key, freed with the connection, so that a session ticket
// that arrives later (TLS 1.3 sends them after the handshake) is filed under the right server.
int keyIndex = -1;

void free_key(void *, void *key, CRYPTO_EX_DATA *, int, long, void *) {
    delete static_cast<std::string *>(key);
}

// OpenSSL hands over a new session; keeping it (1) takes over its reference.
int keep_session(SSL *ssl, SSL_SESSION *session) {
    auto *key = static_cast<std::string *>(SSL_get_ex_data(ssl, keyIndex));
    if (key == nullptr || SSL_SESSION_is_resumable(session) != 1) return 0;
    SessionCache &cache = session_cache();
    SSL_SESSION *old = nullptr;
    {
        std::lock_guard guard(cache.lock);
        SSL_SESSION *&slot = cache.sessions[*key];
        old = slot;
        slot = session;
    }
    if (old != nullptr) SSL_SESSION_free(old);
    return 1;
}

// Files the connection under host:port and offers the session kept for it, if any. When the key
// cannot be attached the connection goes on without resumption.
void offer_session(SSL *ssl, const char *host, unsigned short port) {
    if (keyIndex < 0) return;
    auto *key = new std::string(std::string(host) + ":" + std::to_string(port));
    if (SSL_set_ex_data(ssl, keyIndex, key) != 1) {
        delete key;
        return;
    }
    SessionCache &cache = session_cache();
    std::lock_guard guard(cache.lock);
    auto found = cache.sessions.find(*key);
    if (found != cache.sessions.end()) SSL_set_session(ssl, found->second);
}

// One certificate of the system's root store into OpenSSL's trust store. A certificate OpenSSL
// cannot read is passed over; one it already holds (from SSL_CERT_FILE, say) is no error.
void add_root(const unsigned char *der, size_t length, void *context) {
    X509 *cert = d2i_X509(nullptr, &der, static_cast<long>(length));
    if (cert == nullptr) {
        ERR_clear_error();
        return;
    }
    if (X509_STORE_add_cert(static_cast<X509_STORE *>(context), cert) != 1) ERR_clear_error();
    X509_free(cert);
}

// The certificates a server's chain may end in: the system's, and the file SSL_CERT_FILE names.
void load_trusted_roots(SSL_CTX *context) {
    if (PLATFORM_TLS_DEFAULT_PATHS_ARE_SYSTEM) {
        // The system's CA bundle, or SSL_CERT_FILE / SSL_CERT_DIR when they are set.
        if (SSL_CTX_set_default_verify_paths(context) != 1) ERR_clear_error();
    } else {
        std::string file;
        if (platform_getenv("SSL_CERT_FILE", file) && !file.empty() &&
            SSL_CTX_load_verify_file(context, file.c_str()) != 1) {
            ERR_clear_error();
            diag_print("SSL_CERT_FILE (%s) could not be read as PEM certificates; it is ignored\n",
                       file.c_str());
        }
    }
    // OpenSSL does not read the Windows certificate store by itself.
    if (platform_for_each_root_certificate(add_root, SSL_CTX_get_cert_store(context)) < 0)
        diag_print(
            "the system's root certificate store could not be opened: only SSL_CERT_FILE is trusted\n");
}

// Loading the trust store costs tens of milliseconds, a new connection on a made context only
// microseconds: one context serves every connection of the process.
SSL_CTX *shared_context() {
    std::call_once(contextOnce, [] {
        SSL_CTX *context = SSL_CTX_new(TLS_client_method());
        if (context == nullptr) return;
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
        load_trusted_roots(context);
        SSL_CTX_set_mode(context, SSL_MODE_AUTO_RETRY);
        // Servers that end an unframed body by closing without close_notify are common; the
        // exchange's own framing rules decide whether a body is complete.
        SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
        // Without read-ahead every record costs two receives (its 5-byte header, then the rest);
        // with it one receive fetches whatever has arrived, up to the buffer's size.
        SSL_CTX_set_read_ahead(context, 1);
        SSL_CTX_set_default_read_buffer_len(context, TLS_READ_BUFFER_SIZE);
        // Sessions are kept per host:port by this program (the context's own cache is for servers).
        keyIndex = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, free_key);
        SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
        SSL_CTX_sess_set_new_cb(context, keep_session);
        sharedContext = context;
    });
    return sharedContext;
}

// Names the peer must prove: SNI and the name check for a host name, the address check for an
// IPv4 literal (which is never sent as SNI).
int set_peer_name(SSL *ssl, const char *host) {
    uint32_t ignored;
    if (platform_parse_ipv4(host, &ignored)) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host);
    }
    X509_VERIFY_PARAM_set_hostflags(SSL_get0_param(ssl), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, host) == 1 && SSL_set1_host(ssl, host) == 1;
}

SslSocket *handshake_failed(SSL *ssl, TcpSocket socket, char *errorText) {
    snprintf(errorText, CONNECT_ERROR_SIZE, "BIO_do_connect(ssl_bio) Error.");
    diag_print("BIO_do_connect(ssl_bio) 错误:\n");
    ERR_print_errors_fp(stderr);
    long verified = ssl != nullptr ? SSL_get_verify_result(ssl) : X509_V_OK;
    if (verified != X509_V_OK)
        diag_print("certificate refused: %s\n", X509_verify_cert_error_string(verified));
    SSL_free(ssl);
    tcp_close(socket);
    return nullptr;
}

// The handshake under its watch. 1 when it completed within the watch's limits; 0 otherwise, with the
// watch's message in errorText when one of its limits ended it (else the caller writes its own).
int watched_handshake(SSL *ssl, TcpSocket socket, TransferWatch *watch, char *errorText) {
    HandshakeWatch h;
    handshake_watch_begin(&h, ssl, socket, watch, platform_monotonic_ms());
    int done = SSL_connect(ssl) == 1;
    if (!handshake_watch_end(&h, ssl)) done = 0;
    handshake_watch_message(&h, errorText, CONNECT_ERROR_SIZE);
    return done;
}

} // namespace

SslSocket *ssl_connect(const char *host, unsigned short port, TransferWatch *watch, char *errorText) {
    return ssl_connect_alpn(host, port, watch, 0, errorText);
}

SslSocket *ssl_connect_alpn(const char *host, unsigned short port, TransferWatch *watch, int offerH2,
                            char *errorText) {
    static const unsigned char protocols[] = "\x02h2\x08http/1.1";
    TcpSocket socket = tcp_connect(host, port, errorText);
    if (socket == TCP_SOCKET_NONE) return nullptr;
    ERR_clear_error();
    SSL_CTX *context = shared_context();
    SSL *ssl = context != nullptr ? SSL_new(context) : nullptr;
    if (ssl == nullptr) return handshake_failed(nullptr, socket, errorText);
    if (!set_peer_name(ssl, host) || SSL_set_fd(ssl, socket) != 1)
        return handshake_failed(ssl, socket, errorText);
    // SSL_set_alpn_protos returns 0 on success.
    if (offerH2 && SSL_set_alpn_protos(ssl, protocols, sizeof protocols - 1) != 0)
        return handshake_failed(ssl, socket, errorText);
    offer_session(ssl, host, port);
    if (!watched_handshake(ssl, socket, watch, errorText)) {
        if (errorText[0] != '\0') {
            diag_print("%s\n", errorText);
            SSL_free(ssl);
            tcp_close(socket);
            return nullptr;
        }
        return handshake_failed(ssl, socket, errorText);
    }
    auto *connection = static_cast<SslSocket *>(base_calloc(1, sizeof(SslSocket)));
    connection->ssl = ssl;
    connection->ssl_ctx = context;
    connection->socket = socket;
    return connection;
}

void ssl_socket_close(SslSocket *connection) {
    if (connection == nullptr) return;
    // After a failed read or write OpenSSL forbids a shutdown; a healthy connection says goodbye
    // without waiting for the peer's answer.
    if (!connection->broken) SSL_shutdown(connection->ssl);
    ERR_clear_error();
    SSL_free(connection->ssl);
    tcp_close(connection->socket);
    free(connection);
}

int ssl_socket_is_h2(SslSocket *connection) {
    const unsigned char *chosen = nullptr;
    unsigned length = 0;
    SSL_get0_alpn_selected(connection->ssl, &chosen, &length);
    return length == 2 && memcmp(chosen, "h2", 2) == 0 ? 1 : 0;
}

int ssl_socket_idle_usable(SslSocket *connection) {
    return SSL_has_pending(connection->ssl) == 0 && platform_socket_idle_usable(connection->socket) ? 1 : 0;
}

int ssl_socket_send_all(SslSocket *connection, const char *data, size_t length) {
    ERR_clear_error();
    while (length > 0) {
        size_t written = 0;
        if (SSL_write_ex(connection->ssl, data, length, &written) != 1) {
            connection->broken = 1;
            ERR_clear_error();
            return 0;
        }
        data += written;
        length -= written;
    }
    return 1;
}

long ssl_socket_recv(SslSocket *connection, char *into, size_t capacity, int *error) {
    ERR_clear_error();
    platform_clear_socket_error();
    size_t got = 0;
    if (SSL_read_ex(connection->ssl, into, capacity, &got) == 1) {
        *error = 0;
        return static_cast<long>(got);
    }
    int reason = SSL_get_error(connection->ssl, 0);
    ERR_clear_error();
    if (reason == SSL_ERROR_ZERO_RETURN) {
        *error = 0;
        return 0;
    }
    connection->broken = 1;
    *error = platform_socket_error();
    return -1;
}
