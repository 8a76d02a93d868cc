// StartTls against local TLS peers made from a test certificate authority.
#include <gtest/gtest.h>

#include <memory>

#include "NetTestUtil.h"
#include "fakes/TestMonitor.h"
#include "fakes/TestPeer.h"
#include "fakes/TestPki.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/net/LSocket.h"
#include "framework/net/LSocketReadLine.h"
#include "framework/platform/LTlsSession.h"

using testfakes::CertKind;
using testfakes::PeerConnection;
using testfakes::PeerOptions;
using testfakes::TestMonitor;
using testfakes::TestPeer;
using testfakes::TestPki;

// The certificate authority is made once for the suite, because its certificates serve several
// tests. SetUp points the CA bundle path at it before each test, so a test that clears the path
// does not change the outcome of the next one.
class TlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pki = new TestPki(); }
    static void TearDownTestSuite() {
        // The path is a setting of the whole program, so it is cleared before the object that
        // supplied it is deleted.
        LTlsSetCaBundlePath(nullptr);
        delete s_pki;
        s_pki = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no peer is started with
        // an unusable authority.
        ASSERT_TRUE(s_pki->Ok());
        LTlsSetCaBundlePath(s_pki->CaBundle().c_str());
    }

    static PeerOptions Tls(CertKind kind) {
        PeerOptions options;
        options.tls = true;
        options.cert = kind;
        return options;
    }

    static TestPki* s_pki;
};

TestPki* TlsTest::s_pki = nullptr;

namespace {

// For "hello\n" this cuts the newline and sends "you said hello\r\n". If nothing was read, size()
// - 1 wraps to the largest size_t and substr returns an empty string. Closing right after the
// reply is what gives the client its "closed" result on the next read.
void Echo(PeerConnection& c) {
    std::string line = c.ReadUntil("\n");
    c.Send("you said " + line.substr(0, line.size() - 1) + "\r\n");
    c.Close();
}

}  // namespace

TEST_F(TlsTest, TrustedPeerByNameAndByAddress) {
    // The same Valid certificate has to pass for the DNS name and for the IP address.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        TestPeer peer(Echo, Tls(CertKind::Valid), s_pki);
        TestMonitor monitor;
        LSocket socket;
        ASSERT_EQ(ConnectSocket(monitor, &socket, peer.HostSpec(host)), 0);
        EXPECT_STREQ(socket.peerName, host);
        ASSERT_TRUE(socket.StartTls(monitor, 5000));
        EXPECT_FALSE(socket.StartTls(monitor, 5000));  // a second session is refused
        EXPECT_EQ(LSocketSendAll(monitor, &socket, "hello\n", 6, 5000), 0);
        LStringLongTemplate<char> line;
        EXPECT_EQ(LSocketReadLine(monitor, &socket, &line, 5000), 0);
        EXPECT_STREQ(line.GetText(), "you said hello");
        line.Empty();
        EXPECT_EQ(LSocketReadLine(monitor, &socket, &line, 5000), 2);  // closed
        socket.Close();
        // Close also drops the session, so the pointer must be null and not left behind.
        EXPECT_EQ(socket.tls, nullptr);
    }
}

TEST_F(TlsTest, BadPeersAreRefused) {
    struct Case {
        const char* name;
        PeerOptions options;
    } cases[] = {
        {"expired", Tls(CertKind::Expired)},
        {"wrong host", Tls(CertKind::WrongHost)},
        {"self-signed", Tls(CertKind::SelfSigned)},
        {"untrusted CA", Tls(CertKind::UntrustedCa)},
        {"TLS 1.1 only", [] {
             // The certificate is the Valid one, so the protocol version is the one thing left
             // that can cause the refusal.
             PeerOptions o = Tls(CertKind::Valid);
             o.tls11Only = true;
             return o;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the peer because the handler keeps a reference to it, so it must outlive
        // the peer.
        bool handlerRan = false;
        TestPeer peer([&](PeerConnection&) { handlerRan = true; }, c.options, s_pki);
        TestMonitor monitor;
        LSocket socket;
        // The plain TCP connection succeeds even for a bad peer; the refusal has to come from
        // StartTls.
        ASSERT_EQ(ConnectSocket(monitor, &socket, peer.HostSpec("localhost")), 0);
        EXPECT_FALSE(socket.StartTls(monitor, 5000));
        // Either outcome is accepted: no session object, or one that is not connected.
        EXPECT_FALSE(socket.tls && socket.tls->IsConnected());
        socket.Close();
        // Stopped before the flag is read, so the handler cannot still be about to run.
        peer.Stop();
        EXPECT_FALSE(handlerRan);
    }
}

TEST_F(TlsTest, SystemRootsDoNotTrustTheTestAuthority) {
    // Undoes the bundle path from SetUp. The certificate is the one TrustedPeerByNameAndByAddress
    // accepts, so trust is all that differs.
    LTlsSetCaBundlePath(nullptr);
    TestPeer peer([](PeerConnection&) {}, Tls(CertKind::Valid), s_pki);
    TestMonitor monitor;
    LSocket socket;
    ASSERT_EQ(ConnectSocket(monitor, &socket, peer.HostSpec("localhost")), 0);
    EXPECT_FALSE(socket.StartTls(monitor, 5000));
}

TEST_F(TlsTest, SilentPeerEndsAtTimeoutAndOnStop) {
    PeerOptions silent = Tls(CertKind::Valid);
    silent.silentHandshake = true;
    TestPeer peer([](PeerConnection&) {}, silent, s_pki);
    {
        TestMonitor monitor;
        LSocket socket;
        ASSERT_EQ(ConnectSocket(monitor, &socket, peer.HostSpec("localhost")), 0);
        EXPECT_FALSE(socket.StartTls(monitor, 300));
    }
    {
        TestMonitor monitor;
        LSocket socket;
        ASSERT_EQ(ConnectSocket(monitor, &socket, peer.HostSpec("localhost")), 0);
        monitor.StopAfterMs(300);
        // The cast gives the largest unsigned value, so the timeout cannot end this wait within
        // the test and the stop request after 300 ms has to.
        EXPECT_FALSE(socket.StartTls(monitor, static_cast<unsigned>(-1)));
        EXPECT_TRUE(monitor.IsStopRequested());
    }
}

TEST_F(TlsTest, NoPeerNameNoSession) {
    TestPeer peer([](PeerConnection&) {}, Tls(CertKind::Valid), s_pki);
    TestMonitor monitor;
    int fd = -1;
    ASSERT_EQ(ConnectDescriptor(monitor, &fd, peer.HostSpec()), 0);
    LSocket socket;
    // Adopt takes over the descriptor and sets the caller's copy to -1, which leaves one owner to
    // close it.
    socket.Adopt(&fd);
    EXPECT_EQ(fd, -1);
    // The certificate is valid, but the adopted socket was given no host name to check it against.
    EXPECT_FALSE(socket.StartTls(monitor, 5000));
}

TEST_F(TlsTest, LargeTransfersBothWays) {
    // 614400 bytes do not fit in one TLS record, which holds at most 16384 bytes of data, so both
    // directions need many records.
    const size_t size = 600 * 1024;
    TestPeer peer(
        [&](PeerConnection& c) {
            // The peer reads everything up to END before it answers, so the two sides do not both
            // block on sending.
            std::string got = c.ReadUntil("END", 4 << 20);
            c.Send(std::string(size, 'r') + "\n");
            c.Send(std::to_string(got.size()) + "\n");
            c.Close();
        },
        Tls(CertKind::Valid), s_pki);
    TestMonitor monitor;
    LSocket socket;
    ASSERT_EQ(ConnectSocket(monitor, &socket, peer.HostSpec("localhost")), 0);
    ASSERT_TRUE(socket.StartTls(monitor, 5000));
    std::string big(size, 's');
    big += "END";
    EXPECT_EQ(LSocketSendAll(monitor, &socket, big.data(), big.size(), 10000), 0);
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    // size + 1 takes the block of 'r' and its newline exactly, which leaves the count line for
    // LSocketReadLine.
    EXPECT_EQ(LSocketReadAll(monitor, &socket, buffer.get(), size + 1, 10000), 0);
    EXPECT_EQ(std::string(buffer.get(), size + 1), std::string(size, 'r') + "\n");
    LStringLongTemplate<char> line;
    EXPECT_EQ(LSocketReadLine(monitor, &socket, &line, 5000), 0);
    // The peer counts the end mark too: 614400 + 3 = 614403.
    EXPECT_EQ(std::string(line.GetText()), std::to_string(big.size()));
}
