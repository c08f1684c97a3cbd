/*
 * Opens plain IPv4 connections and passes sends, receives and closes on to the platform layer.
 * tcp_connect finds an address, connects within CONNECT_TIMEOUT_MS and sets the I/O time-outs
 * before it hands the socket out. Each of its failures returns TCP_SOCKET_NONE with a message in
 * errorText, which must hold CONNECT_ERROR_SIZE bytes. The TLS code starts from the same
 * tcp_connect and ends with tcp_close.
 */
#include "net/connection.h"

#include "platform/env.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The environment value when platform_getenv finds one, else the built-in fallback.
std::string setting(const char *name, const char *fallback) {
    std::string value;
    return platform_getenv(name, value) ? value : std::string(fallback);
}

// The address to connect to: the host's own, or the settings service's fallback address when the
// host belongs to that service and does not resolve. 0 when neither applies.
int address_for(const char *host, uint32_t *address) {
    // Normal resolution comes first, so the fallback address is used only for a name that fails to
    // resolve.
    if (platform_resolve_ipv4(host, address)) return 1;
    std::string domain = setting("TAMBERLOW_SETTINGS_DOMAIN", DEFAULT_SETTINGS_DOMAIN);
    // The test for an empty domain has to stay: strstr finds an empty string in any host, so every
    // unresolved name would otherwise go to the fallback address.
    if (domain.empty() || strstr(host, domain.c_str()) == nullptr) return 0;
    // The temporary string lives until the call returns, so its c_str() is valid throughout.
    // Fallback text that does not parse makes the host count as unresolved.
    return platform_parse_ipv4(
        setting("TAMBERLOW_SETTINGS_FALLBACK_IP", DEFAULT_SETTINGS_FALLBACK_IP).c_str(), address);
}

// Leaves errorText untouched for PLATFORM_CONNECT_OK; code appears only in the messages that print
// it.
void write_connect_error(PlatformConnectStatus status, int code, char *errorText) {
    switch (status) {
    case PLATFORM_CONNECT_NO_SOCKET:
        snprintf(errorText, CONNECT_ERROR_SIZE, "INVALID_SOCKET");
        break;
    case PLATFORM_CONNECT_TIMED_OUT:
        snprintf(errorText, CONNECT_ERROR_SIZE, "使用非阻塞方式连接超时。");
        break;
    case PLATFORM_CONNECT_WAIT_FAILED:
        snprintf(errorText, CONNECT_ERROR_SIZE, "使用非阻塞方式连接发生错误，错误码:%d", code);
        break;
    case PLATFORM_CONNECT_REFUSED:
        snprintf(errorText, CONNECT_ERROR_SIZE, "连接服务器失败(被拒绝或不可达), 错误码:%d", code);
        break;
    case PLATFORM_CONNECT_UNBLOCK_FAILED:
        snprintf(errorText, CONNECT_ERROR_SIZE, "将socket重置为阻塞模式出错, 错误码:%d\n", code);
        break;
    case PLATFORM_CONNECT_BLOCKING_FAILED:
        snprintf(errorText, CONNECT_ERROR_SIZE, "socket bio connect() failed");
        break;
    case PLATFORM_CONNECT_OK:
        break;
    }
}

} // namespace

TcpSocket tcp_connect(const char *host, unsigned short port, char *errorText) {
    if (host == nullptr) {
        snprintf(errorText, CONNECT_ERROR_SIZE, "域名 = null");
        return TCP_SOCKET_NONE;
    }
    uint32_t address = 0;
    if (!address_for(host, &address)) {
        snprintf(errorText, CONNECT_ERROR_SIZE, "无法解析域名: %s", host);
        return TCP_SOCKET_NONE;
    }
    PlatformSocket socket = PLATFORM_NO_SOCKET;
    int code = 0;
    PlatformConnectStatus status = platform_connect_ipv4(address, port, CONNECT_TIMEOUT_MS, &socket, &code);
    if (status != PLATFORM_CONNECT_OK) {
        write_connect_error(status, code, errorText);
        return TCP_SOCKET_NONE;
    }
    // Without its time-outs a silent peer would hold the exchange (and its thread) for ever.
    if (!platform_socket_set_timeouts(socket, SOCKET_IO_TIMEOUT_MS)) {
        // Read the error before closing, since the close may replace the thread's last socket
        // error.
        int error = platform_socket_error();
        // The caller never sees this socket, so it must be closed here or it leaks.
        platform_close_socket(socket);
        snprintf(errorText, CONNECT_ERROR_SIZE, "设置socket超时失败, 错误码:%d", error);
        return TCP_SOCKET_NONE;
    }
    return socket;
}

void tcp_close(TcpSocket socket) {
    platform_close_socket(socket);
}

int tcp_send_all(TcpSocket socket, const char *data, size_t length) {
    return platform_send_all(socket, data, length);
}

// Follows the same convention as ssl_socket_recv: a negative result comes with the platform's
// error code, while 0 or more sets *error to 0.
long tcp_recv(TcpSocket socket, char *into, size_t capacity, int *error) {
    long got = platform_recv(socket, into, capacity);
    *error = got < 0 ? platform_socket_error() : 0;
    return got;
}
