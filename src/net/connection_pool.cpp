#include "net/connection.h"

#include "base/alloc.h"
#include "base/diagnostics.h"
#include "base/hashmap.h"
#include "base/linkedlist.h"
#include "base/text_keys.h"
#include "platform/clock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One idle connection and when it went back into its pool.
struct IdleConnection {
    void *connection;
    long long since;
};

// "host:port" -> LinkedList of IdleConnection records (last one = most recently returned). Keys are
// heap copies owned by the map; lists are never removed.
struct ConnectionPool {
    HashMap *map = nullptr;
    std::mutex lock;
    int (*usable)(void *connection); // whether an idle connection may still carry a request
    void (*close)(void *connection);
};

// Plain connections travel through the untyped lists as their handle value.
void *as_element(TcpSocket socket) {
    return reinterpret_cast<void *>(static_cast<intptr_t>(socket));
}
TcpSocket as_socket(void *element) {
    return static_cast<TcpSocket>(reinterpret_cast<intptr_t>(element));
}

ConnectionPool plainPool{nullptr,
                         {},
                         [](void *c) { return platform_socket_idle_usable(as_socket(c)); },
                         [](void *c) { tcp_close(as_socket(c)); }};
ConnectionPool tlsPool{nullptr,
                       {},
                       [](void *c) { return ssl_socket_idle_usable(static_cast<SslSocket *>(c)); },
                       [](void *c) { ssl_socket_close(static_cast<SslSocket *>(c)); }};

void pool_init(ConnectionPool &pool) {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.map == nullptr) pool.map = hashmap_new_default(hash_string, equals_string);
}

// "%s:%d" of the host exactly as written and the port; never cut, so two hosts never share a key.
std::string make_key(const char *host, unsigned short port) {
    std::string key = host != nullptr ? host : "(null)";
    key += ':';
    key += std::to_string(port);
    return key;
}

// Takes the most recently returned idle connection of the key that may still carry a request (1), or
// makes sure the key's list exists and reports that a new connection is needed (0). -1 when the pool
// was never initialised. Connections that sat too long or that the server closed meanwhile are
// closed (outside the lock), so no request is spent on them.
int pool_take(ConnectionPool &pool, const char *host, unsigned short port, void **connection) {
    std::string key = make_key(host, port);
    std::vector<void *> stale;
    int taken = 0;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.map == nullptr) return -1;
        auto *list = static_cast<LinkedList *>(hashmap_get(pool.map, key.c_str()));
        if (list == nullptr) hashmap_put(pool.map, base_strdup(key.c_str()), list = linkedlist_new());
        long long now = platform_monotonic_ms();
        while (list->count > 0 && taken == 0) {
            auto *idle = static_cast<IdleConnection *>(linkedlist_remove_at(list, list->count - 1));
            if (now - idle->since < POOL_IDLE_TIMEOUT_MS && pool.usable(idle->connection)) {
                *connection = idle->connection;
                taken = 1;
            } else {
                stale.push_back(idle->connection);
            }
            free(idle);
        }
    }
    for (void *old : stale)
        pool.close(old);
    return taken;
}

// 1 when the connection went into the key's list; 0 when there is no such list. A list already at
// POOL_MAX_IDLE gives up its oldest connection for it.
int pool_give(ConnectionPool &pool, const char *host, unsigned short port, void *connection) {
    std::string key = make_key(host, port);
    void *oldest = nullptr;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.map == nullptr) return 0;
        auto *list = static_cast<LinkedList *>(hashmap_get(pool.map, key.c_str()));
        if (list == nullptr) return 0;
        if (list->count >= POOL_MAX_IDLE) {
            auto *idle = static_cast<IdleConnection *>(linkedlist_remove_at(list, 0));
            oldest = idle->connection;
            free(idle);
        }
        auto *idle = static_cast<IdleConnection *>(base_calloc(1, sizeof(IdleConnection)));
        idle->connection = connection;
        idle->since = platform_monotonic_ms();
        linkedlist_add(list, idle);
    }
    if (oldest != nullptr) pool.close(oldest);
    return 1;
}

} // namespace

void socket_pool_init() {
    pool_init(plainPool);
}

void ssl_socket_pool_init() {
    pool_init(tlsPool);
}

TcpSocket socket_pool_get(const char *host, unsigned short port, char *errorText) {
    void *element = nullptr;
    int taken = pool_take(plainPool, host, port, &element);
    if (taken < 0) {
        diag_print("map == null, 因没有调用 socket_pool_init()\n");
    }
    if (taken == 1) return as_socket(element);
    return tcp_connect(host, port, errorText);
}

SslSocket *ssl_socket_pool_get(const char *host, unsigned short port, char *errorText) {
    void *element = nullptr;
    int taken = pool_take(tlsPool, host, port, &element);
    if (taken < 0) {
        diag_print("map == null, 因没有调用 ssl_socket_pool_init()\n");
    }
    if (taken == 1) return static_cast<SslSocket *>(element);
    return ssl_connect(host, port, errorText);
}

void socket_pool_put(const char *host, unsigned short port, TcpSocket socket) {
    if (socket == TCP_SOCKET_NONE) return;
    if (!pool_give(plainPool, host, port, as_element(socket))) tcp_close(socket);
}

void ssl_socket_pool_put(const char *host, unsigned short port, SslSocket *connection) {
    if (connection == nullptr) return;
    if (!pool_give(tlsPool, host, port, connection)) ssl_socket_close(connection);
}
