#include "net/http_connection.h"

int http_connection_open(HttpConnection *c, const char *host, unsigned short port, int tls, int keepAlive,
                         char *errorText) {
    c->tls = tls ? 1 : 0;
    c->pooled = keepAlive ? 1 : 0;
    c->socket = TCP_SOCKET_NONE;
    c->ssl = nullptr;
    if (c->tls) {
        c->ssl = keepAlive ? ssl_socket_pool_get(host, port, errorText) : ssl_connect(host, port, errorText);
        return c->ssl != nullptr ? 1 : 0;
    }
    c->socket = keepAlive ? socket_pool_get(host, port, errorText) : tcp_connect(host, port, errorText);
    return c->socket != TCP_SOCKET_NONE ? 1 : 0;
}

int http_connection_send(HttpConnection *c, const char *data, size_t length) {
    return c->tls ? ssl_socket_send_all(c->ssl, data, length) : tcp_send_all(c->socket, data, length);
}

long http_connection_recv(HttpConnection *c, char *into, size_t capacity, int *error) {
    return c->tls ? ssl_socket_recv(c->ssl, into, capacity, error)
                  : tcp_recv(c->socket, into, capacity, error);
}

void http_connection_finish(HttpConnection *c, const char *host, unsigned short port, int reuse) {
    if (c->tls) {
        if (c->ssl == nullptr) return;
        if (reuse && c->pooled) {
            ssl_socket_pool_put(host, port, c->ssl);
        } else {
            ssl_socket_close(c->ssl);
        }
        c->ssl = nullptr;
        return;
    }
    if (c->socket == TCP_SOCKET_NONE) return;
    if (reuse && c->pooled) {
        socket_pool_put(host, port, c->socket);
    } else {
        tcp_close(c->socket);
    }
    c->socket = TCP_SOCKET_NONE;
}
