/*
 * Bounds a TLS handshake in time through a callback on the SSL's read BIO: before a receive the
 * socket timeout is set to what the limits still allow, and afterwards the bytes got are reported
 * to the transfer watch. handshake_watch_end must run while the SSL still exists, because the BIO
 * holds a bare pointer to the HandshakeWatch until then. The verdict left behind feeds
 * handshake_watch_message.
 */
#include "net/handshake_watch.h"

#include "platform/clock.h"

#include <cstdio>
#include <openssl/bio.h>
#include <openssl/ssl.h>

namespace {

// How long the next receive may wait, or 0 when a limit has passed.
int allowed_wait(HandshakeWatch *h, long long now) {
    int wait = transfer_watch_before_receive(h->watch, now);
    if (wait == 0) return 0;
    if (now >= h->deadline) {
        h->timedOut = 1;
        return 0;
    }
    // With 4000 ms to the deadline and a wait of 10000, the receive gets 4000 and the flag is set,
    // so on_bio can tell which limit ended it.
    h->waitToDeadline = h->deadline - now <= wait;
    return h->waitToDeadline ? static_cast<int>(h->deadline - now) : wait;
}

long on_bio(BIO *bio, int operation, const char *, size_t, int, long, int ret, size_t *processed) {
    auto *h = reinterpret_cast<HandshakeWatch *>(BIO_get_callback_arg(bio));
    if (operation == BIO_CB_READ) {
        int wait = allowed_wait(h, platform_monotonic_ms());
        if (wait == 0) return -1; // refuses the receive: the handshake fails
        if (platform_socket_set_timeouts(h->socket, wait)) h->shortened = 1;
    } else if (operation == (BIO_CB_READ | BIO_CB_RETURN)) {
        long got = ret > 0 && processed != nullptr ? static_cast<long>(*processed) : 0;
        // A receive that waited until the total limit and got nothing was ended by that limit.
        if (got == 0 && h->waitToDeadline) h->timedOut = 1;
        transfer_watch_after_receive(h->watch, platform_monotonic_ms(), got);
    }
    return ret;
}

} // namespace

void handshake_watch_begin(HandshakeWatch *h, SSL *ssl, TcpSocket socket, TransferWatch *watch,
                           long long now) {
    h->own = TransferWatch{};
    transfer_watch_start(&h->own, now);
    // Without a caller's watch this points into h itself, so h must stay in place while it is
    // used.
    h->watch = watch != nullptr ? watch : &h->own;
    h->deadline = now + h->watch->handshakeMs;
    h->socket = socket;
    h->shortened = 0;
    h->timedOut = 0;
    h->waitToDeadline = 0;
    BIO *bio = SSL_get_rbio(ssl);
    BIO_set_callback_arg(bio, reinterpret_cast<char *>(h));
    BIO_set_callback_ex(bio, on_bio);
}

int handshake_watch_end(HandshakeWatch *h, SSL *ssl) {
    BIO *bio = SSL_get_rbio(ssl);
    BIO_set_callback_ex(bio, nullptr);
    BIO_set_callback_arg(bio, nullptr);
    // If no receive changed the timeouts, there is nothing to restore.
    if (!h->shortened) return 1;
    h->shortened = 0;
    return platform_socket_set_timeouts(h->socket, SOCKET_IO_TIMEOUT_MS);
}

void handshake_watch_message(const HandshakeWatch *h, char *out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    // The watch's verdict outranks the total limit; with neither, out stays empty.
    if (h->watch->verdict != TRANSFER_GOING) {
        transfer_watch_message(h->watch, out, size);
    } else if (h->timedOut) {
        snprintf(out, size, "TLS 握手 %d 秒内没有完成，服务器几乎没有响应，已放弃",
                 h->watch->handshakeMs / 1000);
    }
}
