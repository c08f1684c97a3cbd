/*
 * Exercises the connection pool and the plain and TLS connect functions over real loopback
 * sockets. The pool tests open connections to a scripted server, hand them back with put_plain and
 * check which socket the next get_plain returns, and the server's connection count tells a reused
 * connection from a new one. A socket belongs to the pool from its put until a get hands it out
 * again, so each test closes just the sockets it holds at the end. The remaining tests check the
 * exact message of each way a connect can fail, the connect timeout, and the fallback address
 * taken from environment variables.
 */
#include "net/connection.h"
#include "net/connection_pool.h"
#include "platform/env.h"
#include "support/scripted_server.h"
#include "support/test_socket.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Starts zeroed, so streaming text into a failed assertion is valid even when the call wrote no
// message.
struct ErrorText {
    char text[CONNECT_ERROR_SIZE] = {};
};

// A loopback port on which nothing listens.
int closed_port() {
    int port = 0;
    std::string error;
    // Port 0 lets the system pick a free port, which comes back through port. Closing the listener
    // then leaves a number that was valid a moment ago and now refuses connections; use it at
    // once, since the system may give it out again.
    PlatformSocket listener = test_listen("127.0.0.1", 0, &port, error);
    if (listener == PLATFORM_NO_SOCKET) ADD_FAILURE() << "no loopback port: " << error;
    test_close(listener);
    return port;
}

// A listener whose accept queue is full: Linux answers no further connection attempt.
class FullListener {
  public:
    FullListener() {
        std::string error;
        listener_ = test_listen("127.0.0.1", 0, &port_, error, 0);
        if (listener_ == PLATFORM_NO_SOCKET) ADD_FAILURE() << "no loopback listener: " << error;
        // Nothing ever accepts on this listener, so the filler stays in the queue and holds its
        // place until the destructor closes it.
        filler_ = test_connect_loopback(port_);
    }
    ~FullListener() {
        test_close(filler_);
        test_close(listener_);
    }
    unsigned short port() const { return static_cast<unsigned short>(port_); }

  private:
    PlatformSocket listener_ = PLATFORM_NO_SOCKET;
    PlatformSocket filler_ = PLATFORM_NO_SOCKET;
    int port_ = 0;
};

// Gives each test a fresh pool with the default limits, so no idle connection carries over from
// one test to the next.
class ConnectionPools : public ::testing::Test {
  protected:
    ConnectionPool pool;
};

TEST_F(ConnectionPools, IdleConnectionsComeBackLastInFirstOut) {
    ScriptedServer server({ConnectionScript().await_close()});
    ErrorText e;
    unsigned short port = static_cast<unsigned short>(server.port());
    // All three are taken before any is put back; a put in between would let the next get reuse
    // that connection instead of opening another.
    TcpSocket a = pool.get_plain("127.0.0.1", port, e.text);
    TcpSocket b = pool.get_plain("127.0.0.1", port, e.text);
    TcpSocket c = pool.get_plain("127.0.0.1", port, e.text);
    ASSERT_NE(a, TCP_SOCKET_NONE) << e.text;
    ASSERT_NE(b, TCP_SOCKET_NONE);
    ASSERT_NE(c, TCP_SOCKET_NONE);
    pool.put_plain("127.0.0.1", port, a);
    pool.put_plain("127.0.0.1", port, b);
    pool.put_plain("127.0.0.1", port, c);
    EXPECT_EQ(pool.get_plain("127.0.0.1", port, e.text), c);
    EXPECT_EQ(pool.get_plain("127.0.0.1", port, e.text), b);
    EXPECT_EQ(pool.get_plain("127.0.0.1", port, e.text), a);
    // Still three after six gets: the last three came from the pool and opened nothing.
    EXPECT_EQ(server.connections(), 3);
    tcp_close(a);
    tcp_close(b);
    tcp_close(c);
}

TEST_F(ConnectionPools, KeysSeparateHostSpellingsAndPorts) {
    ScriptedServer first({ConnectionScript().await_close()});
    ScriptedServer second({ConnectionScript().await_close()});
    ErrorText e;
    auto port1 = static_cast<unsigned short>(first.port());
    auto port2 = static_cast<unsigned short>(second.port());
    TcpSocket s = pool.get_plain("127.0.0.1", port1, e.text);
    ASSERT_NE(s, TCP_SOCKET_NONE) << e.text;
    pool.put_plain("127.0.0.1", port1, s);
    TcpSocket other = pool.get_plain("127.0.0.1", port2, e.text);
    TcpSocket spelled = pool.get_plain("localhost", port1, e.text);
    EXPECT_NE(other, s);
    EXPECT_NE(spelled, s);
    EXPECT_EQ(first.connections(), 2);
    EXPECT_EQ(second.connections(), 1);
    EXPECT_EQ(pool.get_plain("127.0.0.1", port1, e.text), s);
    tcp_close(s);
    tcp_close(other);
    tcp_close(spelled);
}

// An idle connection that the server closed meanwhile is noticed before it is handed out: a new one
// is opened instead, and no request is spent on the dead one.
TEST_F(ConnectionPools, AConnectionTheServerClosedWhileIdleIsReplacedBeforeUse) {
    ScriptedServer server({ConnectionScript().stall(50).close(), ConnectionScript().await_close()});
    ErrorText e;
    auto port = static_cast<unsigned short>(server.port());
    TcpSocket first = pool.get_plain("127.0.0.1", port, e.text);
    ASSERT_NE(first, TCP_SOCKET_NONE) << e.text;
    pool.put_plain("127.0.0.1", port, first);
    // Waits until the close has reached this end. Without it the get below could run while the
    // connection still looks alive and rightly hand it out.
    ASSERT_TRUE(test_wait_readable(first, 5000)) << "the server's close never arrived";
    TcpSocket next = pool.get_plain("127.0.0.1", port, e.text);
    ASSERT_NE(next, TCP_SOCKET_NONE) << e.text;
    // The count is compared, not the socket values, because the system may give the new connection
    // the number of the closed one.
    EXPECT_EQ(server.connections(), 2) << "the closed connection was handed out";
    tcp_close(next);
}

// A pool keeps at most POOL_MAX_IDLE idle connections of a host and port: one more gives up the
// oldest, which is closed.
TEST_F(ConnectionPools, AFullPoolClosesItsOldestIdleConnection) {
    ScriptedServer server({ConnectionScript().await_close()});
    ErrorText e;
    auto port = static_cast<unsigned short>(server.port());
    std::vector<TcpSocket> sockets;
    // Runs to POOL_MAX_IDLE inclusive, one more than the pool keeps. If the limit were 4, sockets
    // 0 to 4 would be opened, the fifth put would close socket 0, and the gets below would return
    // 4, 3, 2, 1.
    for (int i = 0; i <= POOL_MAX_IDLE; i++) {
        sockets.push_back(pool.get_plain("127.0.0.1", port, e.text));
        ASSERT_NE(sockets.back(), TCP_SOCKET_NONE) << e.text;
    }
    // The server accepts in this process: once it has, it cannot be handed the number closed below.
    ASSERT_EQ(server.connections(), POOL_MAX_IDLE + 1);
    for (TcpSocket s : sockets)
        pool.put_plain("127.0.0.1", port, s);
    EXPECT_FALSE(test_socket_is_open(sockets[0])) << "the oldest was kept";
    for (int i = POOL_MAX_IDLE; i >= 1; i--)
        EXPECT_EQ(pool.get_plain("127.0.0.1", port, e.text), sockets[static_cast<size_t>(i)]);
    // Starts at 1 because the pool has already closed socket 0; its number may belong to something
    // else by now.
    for (size_t i = 1; i < sockets.size(); i++)
        tcp_close(sockets[i]);
}

// One cap holds across every host and port: a connection put into a full pool closes the least
// recently returned one, whatever its host.
TEST(ConnectionPoolCap, AFullPoolClosesTheLeastRecentlyUsedOfAnyHost) {
    ScriptedServer first({ConnectionScript().await_close()});
    ScriptedServer second({ConnectionScript().await_close()});
    ScriptedServer third({ConnectionScript().await_close()});
    // The cap of 2 is for the whole pool. Each port gets one connection, so the limit for a single
    // host and port plays no part: the puts of a and b fill the pool, and the put of c pushes out
    // a.
    ConnectionPool pool(2);
    ErrorText e;
    auto port = [](const ScriptedServer &s) { return static_cast<unsigned short>(s.port()); };
    TcpSocket a = pool.get_plain("127.0.0.1", port(first), e.text);
    TcpSocket b = pool.get_plain("127.0.0.1", port(second), e.text);
    TcpSocket c = pool.get_plain("127.0.0.1", port(third), e.text);
    ASSERT_NE(c, TCP_SOCKET_NONE) << e.text;
    ASSERT_EQ(first.connections() + second.connections() + third.connections(), 3);
    pool.put_plain("127.0.0.1", port(first), a);
    pool.put_plain("127.0.0.1", port(second), b);
    pool.put_plain("127.0.0.1", port(third), c);
    EXPECT_EQ(pool.idle_count(), 2U);
    EXPECT_FALSE(test_socket_is_open(a)) << "the least recently used was kept";
    EXPECT_EQ(pool.get_plain("127.0.0.1", port(second), e.text), b);
    EXPECT_EQ(pool.get_plain("127.0.0.1", port(third), e.text), c);
    tcp_close(b);
    tcp_close(c);
}

// Every get and put closes what sat idle too long, whichever host it belongs to; the pool's end
// closes the rest.
TEST(ConnectionPoolSweep, ExpiredConnectionsOfEveryHostGoOnTheNextGetOrPutAndTheRestWithThePool) {
    ScriptedServer server({ConnectionScript().await_close()});
    ErrorText e;
    auto port = static_cast<unsigned short>(server.port());
    // Declared outside the block so that its state can be checked after the pool is destroyed.
    TcpSocket kept = TCP_SOCKET_NONE;
    {
        // Idle connections expire after 100 ms here, and each sleep below lasts 150 ms. So a has
        // expired when b is put back, and b has expired by the get that follows the second sleep.
        ConnectionPool pool(POOL_MAX_IDLE_TOTAL, 100);
        TcpSocket a = pool.get_plain("127.0.0.1", port, e.text);
        // Another spelling of the host gives b a key of its own, so the put of b can close a only
        // by sweeping beyond its own key.
        TcpSocket b = pool.get_plain("localhost", port, e.text);
        kept = pool.get_plain("127.0.0.1", port, e.text);
        ASSERT_NE(kept, TCP_SOCKET_NONE) << e.text;
        // The server accepts in this process: once it has, it cannot be handed the numbers closed below.
        ASSERT_EQ(server.connections(), 3);
        pool.put_plain("127.0.0.1", port, a);
        test_sleep_us(150000);
        pool.put_plain("localhost", port, b);
        EXPECT_FALSE(test_socket_is_open(a)) << "a put left an expired connection of another host open";
        test_sleep_us(150000);
        // A get that opens nothing (the name does not resolve) still sweeps.
        EXPECT_EQ(pool.get_plain("-nowhere.example", port, e.text), TCP_SOCKET_NONE);
        EXPECT_FALSE(test_socket_is_open(b)) << "a get left an expired connection open";
        EXPECT_EQ(pool.idle_count(), 0U);
        pool.put_plain("127.0.0.1", port, kept);
        EXPECT_EQ(pool.idle_count(), 1U);
    }
    EXPECT_FALSE(test_socket_is_open(kept)) << "the pool's end left an idle connection open";
}

// One way to fail. closedPort asks for a port that refuses connections, which is found when the
// test runs, not when the table is built; expected is the whole message, not a part of it.
struct ConnectFailure {
    const char *name;
    const char *host;
    bool closedPort;
    std::string expected;
};

// Test names and failure lines show the case by its name, not as raw bytes.
void PrintTo(const ConnectFailure &c, std::ostream *out) {
    *out << c.name;
}

class ConnectFailures : public ::testing::TestWithParam<ConnectFailure> {};

TEST_P(ConnectFailures, FailWithTheirOwnMessage) {
    const ConnectFailure &c = GetParam();
    ErrorText plain;
    ErrorText tls;
    // Port 80 is only a filler: the cases that use it fail on the host name, before any connection
    // is tried.
    unsigned short port = static_cast<unsigned short>(c.closedPort ? closed_port() : 80);
    EXPECT_EQ(tcp_connect(c.host, port, plain.text), TCP_SOCKET_NONE);
    EXPECT_EQ(std::string(plain.text), c.expected);
    // The TLS connect must give the same text as the plain one, since these failures come before
    // any handshake could start.
    EXPECT_EQ(ssl_connect(c.host, port, nullptr, tls.text), nullptr);
    EXPECT_EQ(std::string(tls.text), c.expected);
}

// REFUSED_CODE is a string literal that the compiler joins to the text before it. The names become
// part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Connect, ConnectFailures,
    ::testing::Values(
        ConnectFailure{"NullHost", nullptr, false, "域名 = null"},
        // Names with a leading "-" fail inside the resolver, without a query leaving the machine.
        ConnectFailure{"Unresolvable", "-nowhere.example", false, "无法解析域名: -nowhere.example"},
        ConnectFailure{"EmptyHost", "", false, "无法解析域名: "},
        ConnectFailure{"Refused", "127.0.0.1", true, "连接服务器失败(被拒绝或不可达), 错误码:" REFUSED_CODE}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectTimeout, AServerThatTakesNoConnectionFailsAfterTenSeconds) {
#ifdef _WIN32
    // The skip returns from the test, so nothing below it runs on Windows.
    GTEST_SKIP() << "Windows refuses a connection to a full listener at once; only Linux lets it wait";
#endif
    FullListener listener;
    ErrorText e;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(tcp_connect("127.0.0.1", listener.port(), e.text), TCP_SOCKET_NONE);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_STREQ(e.text, "使用非阻塞方式连接超时。");
    // The bounds leave room around ten seconds for timer rounding and a busy machine, yet still
    // catch an immediate failure or a wait without end.
    EXPECT_GE(seconds, 9.5);
    EXPECT_LT(seconds, 15.0);
}

TEST(SettingsServiceFallback, UnresolvedNameOfTheServiceUsesTheConfiguredAddress) {
    ScriptedServer server({ConnectionScript().await_close()});
    platform_setenv("TAMBERLOW_SETTINGS_DOMAIN", ".tamberlow-test");
    platform_setenv("TAMBERLOW_SETTINGS_FALLBACK_IP", "127.0.0.1");
    ErrorText e;
    auto port = static_cast<unsigned short>(server.port());
    // The leading "-" makes the lookup fail, and the name ends in the configured domain, so the
    // connect goes to 127.0.0.1. The name under "elsewhere-test" below does not match and keeps
    // the ordinary error.
    TcpSocket s = tcp_connect("-settings.tamberlow-test", port, e.text);
    EXPECT_NE(s, TCP_SOCKET_NONE) << e.text;
    tcp_close(s);
    ErrorText other;
    EXPECT_EQ(tcp_connect("-settings.elsewhere-test", port, other.text), TCP_SOCKET_NONE);
    EXPECT_STREQ(other.text, "无法解析域名: -settings.elsewhere-test");
    platform_setenv("TAMBERLOW_SETTINGS_DOMAIN", "");
    ErrorText off;
    // The same name connected above, so its failure here shows that the environment is read at
    // each connect and not remembered from the first.
    EXPECT_EQ(tcp_connect("-settings.tamberlow-test", port, off.text), TCP_SOCKET_NONE);
    platform_setenv("TAMBERLOW_SETTINGS_DOMAIN", nullptr);
    platform_setenv("TAMBERLOW_SETTINGS_FALLBACK_IP", nullptr);
    // Only the matching name got through; neither failed attempt reached the server.
    EXPECT_EQ(server.connections(), 1);
}

} // namespace
