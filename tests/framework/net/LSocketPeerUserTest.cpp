// The local user at the other end of a connection: asked of the kernel both ways, for
// IPv4, IPv6 and v4-mapped loopback connections, from this user and from another one
// (a child that takes nobody's uid), for a peer that is already gone, and for peers at
// other addresses of a network namespace of the test's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "framework/net/LSocketPeerUser.h"
#include "support/LocalUsers.h"

namespace {

struct sockaddr_storage V4(uint32_t hostOrder, uint16_t port = 0) {
    struct sockaddr_storage address = {};
    auto& in = reinterpret_cast<struct sockaddr_in&>(address);
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(hostOrder);
    in.sin_port = htons(port);
    return address;
}

struct sockaddr_storage V6(const char* text, uint16_t port = 0) {
    struct sockaddr_storage address = {};
    auto& in6 = reinterpret_cast<struct sockaddr_in6&>(address);
    in6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &in6.sin6_addr);
    in6.sin6_port = htons(port);
    return address;
}

socklen_t SizeOf(const struct sockaddr_storage& address) {
    return address.ss_family == AF_INET ? sizeof(struct sockaddr_in) : sizeof(struct sockaddr_in6);
}

// A listening socket on the address (its port chosen by the system, written back).
int Listen(struct sockaddr_storage* address) {
    int fd = socket(address->ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int off = 0;
    if (address->ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    socklen_t size = SizeOf(*address);
    if (bind(fd, reinterpret_cast<struct sockaddr*>(address), size) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    getsockname(fd, reinterpret_cast<struct sockaddr*>(address), &size);
    return fd;
}

// A client socket connected to the address, bound first to from when given.
int Connect(const struct sockaddr_storage& to, const struct sockaddr_storage* from = nullptr) {
    int fd = socket(to.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from && bind(fd, reinterpret_cast<const struct sockaddr*>(from), SizeOf(*from)) != 0) {
        close(fd);
        return -1;
    }
    if (connect(fd, reinterpret_cast<const struct sockaddr*>(&to), SizeOf(to)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Accepted {
    int fd = -1;
    struct sockaddr_storage peer = {};
    struct sockaddr_storage local = {};
};

Accepted Accept(int listening) {
    Accepted accepted;
    socklen_t size = sizeof accepted.peer;
    accepted.fd = accept4(listening, reinterpret_cast<struct sockaddr*>(&accepted.peer), &size, SOCK_CLOEXEC);
    size = sizeof accepted.local;
    getsockname(accepted.fd, reinterpret_cast<struct sockaddr*>(&accepted.local), &size);
    return accepted;
}

TEST(SocketPeerUserTest, LoopbackAddresses) {
    struct Case {
        struct sockaddr_storage address;
        bool loopback;
    };
    const Case cases[] = {
        {V4(0x7F000001u), true},          {V4(0x7FFE0009u), true},        {V4(0x80000001u), false},
        {V4(0x0A000001u), false},         {V6("::1"), true},              {V6("::2"), false},
        {V6("::ffff:127.0.0.5"), true},   {V6("::ffff:10.0.0.1"), false}, {V6("fe80::1"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(LSocketIsLoopback(c.address), c.loopback) << &c - cases;
}

// The user of each loopback kind, asked both ways; the listener of the mapped case
// takes IPv4 clients on an IPv6 socket.
TEST(SocketPeerUserTest, LoopbackConnectionsNameTheirUser) {
    struct Case {
        const char* name;
        struct sockaddr_storage listenOn;
        struct sockaddr_storage connectTo;
    };
    const Case cases[] = {
        {"IPv4", V4(0x7F000001u), V4(0x7F000001u)},
        {"IPv6", V6("::1"), V6("::1")},
        {"v4-mapped", V6("::"), V4(0x7F000001u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct sockaddr_storage address = c.listenOn;
        int listening = Listen(&address);
        if (listening < 0 && c.listenOn.ss_family == AF_INET6) continue;  // no IPv6 here
        ASSERT_GE(listening, 0);
        struct sockaddr_storage to = c.connectTo;
        uint16_t port = address.ss_family == AF_INET ? reinterpret_cast<struct sockaddr_in&>(address).sin_port
                                                      : reinterpret_cast<struct sockaddr_in6&>(address).sin6_port;
        if (to.ss_family == AF_INET)
            reinterpret_cast<struct sockaddr_in&>(to).sin_port = port;
        else
            reinterpret_cast<struct sockaddr_in6&>(to).sin6_port = port;
        int client = Connect(to);
        ASSERT_GE(client, 0);
        Accepted accepted = Accept(listening);
        ASSERT_GE(accepted.fd, 0);
        uint32_t user = 0;
        EXPECT_TRUE(LSocketLocalPeerUser(accepted.fd, accepted.peer, &user));
        EXPECT_EQ(user, geteuid());
        user = 0;
        EXPECT_TRUE(LSocketPeerUserByDiag(accepted.local, accepted.peer, &user));
        EXPECT_EQ(user, geteuid());
        user = 0;
        EXPECT_TRUE(LSocketPeerUserByProcTable(accepted.local, accepted.peer, &user));
        EXPECT_EQ(user, geteuid());
        close(accepted.fd);
        close(client);
        close(listening);
    }
}

TEST(SocketPeerUserTest, AnotherUsersConnectionNamesThatUser) {
    if (!testsupport::CanTakeOtherUser()) GTEST_SKIP() << "only root may take another uid";
    struct sockaddr_storage address = V4(0x7F000001u);
    int listening = Listen(&address);
    ASSERT_GE(listening, 0);
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    pid_t child = testsupport::RunInChild(true, [&] {
        close(hold[1]);
        int fd = Connect(address);
        char byte;
        // Connected until the parent has asked.
        (void)!read(hold[0], &byte, 1);
        return fd >= 0 ? 0 : 1;
    });
    ASSERT_GT(child, 0);
    close(hold[0]);
    Accepted accepted = Accept(listening);
    uint32_t byDiag = 0, byTable = 0, either = 0;
    EXPECT_TRUE(LSocketPeerUserByDiag(accepted.local, accepted.peer, &byDiag));
    EXPECT_TRUE(LSocketPeerUserByProcTable(accepted.local, accepted.peer, &byTable));
    EXPECT_TRUE(LSocketLocalPeerUser(accepted.fd, accepted.peer, &either));
    close(hold[1]);
    EXPECT_EQ(testsupport::WaitForChild(child), 0);
    EXPECT_EQ(byDiag, testsupport::OtherUser());
    EXPECT_EQ(byTable, testsupport::OtherUser());
    EXPECT_EQ(either, testsupport::OtherUser());
    close(accepted.fd);
    close(listening);
}

// A peer that reset its connection before it was asked about is still on this machine,
// and nobody's: never taken for the server's own user.
TEST(SocketPeerUserTest, APeerGoneBeforeTheQuestionIsLocalWithoutUser) {
    struct sockaddr_storage address = V4(0x7F000001u);
    int listening = Listen(&address);
    ASSERT_GE(listening, 0);
    int client = Connect(address);
    ASSERT_GE(client, 0);
    struct linger reset = {1, 0};
    setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(client);
    Accepted accepted = Accept(listening);
    ASSERT_GE(accepted.fd, 0);
    uint32_t user = 0;
    EXPECT_TRUE(LSocketLocalPeerUser(accepted.fd, accepted.peer, &user));
    EXPECT_EQ(user, kSocketNoUser);
    close(accepted.fd);
    close(listening);
}

// Another address is another machine; the connection's own address is this one.
TEST(SocketPeerUserTest, PeersAtOtherAddressesAreNotLocal) {
    testsupport::ScopedNetNamespace space;
    if (!space.Entered()) GTEST_SKIP() << "no network namespace can be made here";
    struct sockaddr_storage address = V4(testsupport::ScopedNetNamespace::Address(1));
    int listening = Listen(&address);
    ASSERT_GE(listening, 0);
    struct Case {
        int from;
        bool local;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.from);
        struct sockaddr_storage source = V4(testsupport::ScopedNetNamespace::Address(c.from));
        int client = Connect(address, &source);
        ASSERT_GE(client, 0);
        Accepted accepted = Accept(listening);
        uint32_t user = 0;
        EXPECT_EQ(LSocketLocalPeerUser(accepted.fd, accepted.peer, &user), c.local);
        EXPECT_EQ(user, c.local ? uint32_t(geteuid()) : kSocketNoUser);
        close(accepted.fd);
        close(client);
    }
    close(listening);
}

}  // namespace
