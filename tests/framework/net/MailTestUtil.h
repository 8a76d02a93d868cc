#pragma once
// Shared set-up of the mail tests: one test CA for the suite, the mail configuration
// pointed at loopback ports, and a throw-away home for the preferences.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "fakes/TestPki.h"
#include "framework/net/LMailConfig.h"
#include "framework/platform/LTlsSession.h"
#include "support/TempDir.h"

// A loopback port nobody listens on (bound, then released).
inline uint16_t UnusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<struct sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

class MailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pki = new testfakes::TestPki(); }
    static void TearDownTestSuite() {
        delete s_pki;
        s_pki = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_pki->Ok());
        LTlsSetCaBundlePath(s_pki->CaBundle().c_str());
        m_home = std::make_unique<testsupport::ScopedUserHome>();
        // No privileged port, and nothing that answers on them here.
        config.submissionPort = UnusedPort();
        config.relayPort = UnusedPort();
        config.implicitTlsPort = UnusedPort();
        config.exchangerRetryPauseMs = 10;
        config.sendmailProgram = "/nonexistent/sendmail";
        LMailSetConfig(&config);
    }
    void TearDown() override {
        LMailSetConfig(nullptr);
        LTlsSetCaBundlePath(nullptr);
        m_home.reset();
    }

    static testfakes::TestPki* s_pki;
    LMailConfig config;
    std::unique_ptr<testsupport::ScopedUserHome> m_home;
};

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
