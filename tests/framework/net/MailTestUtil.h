#pragma once
// Shared set-up of the mail tests: one test CA for the suite, the mail configuration
// pointed at loopback ports, and a throw-away home for the preferences.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fakes/TestPki.h"
#include "framework/core/LProcess.h"
#include "framework/net/LMailConfig.h"
#include "framework/platform/LTlsSession.h"
#include "support/TempDir.h"
#include "support/SourceDir.h"

// A loopback port nobody listens on, for as long as the object lives: it stays bound
// without listening, so a connection to it is refused, and no server of this test or of
// another test program run beside it can be given it meanwhile (a port bound and
// released at once was sometimes handed to the next server that asked for any port).
class ReservedPort {
public:
    ReservedPort() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(m_fd, reinterpret_cast<struct sockaddr*>(&a), &size) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~ReservedPort() {
        if (m_fd >= 0) close(m_fd);
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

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
        ASSERT_NE(m_submission.Port(), 0);
        ASSERT_NE(m_relay.Port(), 0);
        ASSERT_NE(m_implicitTls.Port(), 0);
        config.submissionPort = m_submission.Port();
        config.relayPort = m_relay.Port();
        config.implicitTlsPort = m_implicitTls.Port();
        config.exchangerRetryPauseMs = 10;
        config.sendmailProgram = "/nonexistent/sendmail";
        config.checkRecipient = "check@sink.test";
        config.helloName = "client.test";
        LMailSetConfig(&config);
    }
    void TearDown() override {
        LMailSetConfig(nullptr);
        LTlsSetCaBundlePath(nullptr);
        m_home.reset();
    }

    static testfakes::TestPki* s_pki;
    ReservedPort m_submission, m_relay, m_implicitTls;
    LMailConfig config;
    std::unique_ptr<testsupport::ScopedUserHome> m_home;
};

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// Debian's SMTP server (aiosmtpd, run by the system's Python) requiring STARTTLS and
// then AUTH as mailer / S3cr3t-PW; it stores message n as spool/<n>.eml.
class AioSmtpd {
public:
    // relay: a server that takes mail without a login (and without TLS); otherwise it
    // wants STARTTLS and the login mailer / S3cr3t-PW. While the file refuseWhile names
    // exists, every message is answered 500 after its data.
    explicit AioSmtpd(const testfakes::TestPki& pki, bool relay = false, const std::string& refuseWhile = "") {
        mkdir(Spool().c_str(), 0700);
        std::string script = std::string(testsupport::SourcePath("tests/fakes/smtp_sink.py"));
        std::string cert = pki.CertFile(testfakes::CertKind::Valid), key = pki.KeyFile(testfakes::CertKind::Valid);
        std::string spool = Spool();
        std::vector<const char*> argv = {"/usr/bin/python3", "-W", "ignore", script.c_str(), "--cert", cert.c_str(),
                                         "--key", key.c_str(), "--dir", spool.c_str()};
        if (relay) argv.push_back("--relay");
        else argv.insert(argv.end(), {"--user", "mailer", "--password", "S3cr3t-PW"});
        if (!refuseWhile.empty()) argv.insert(argv.end(), {"--refuse-data-while", refuseWhile.c_str()});
        argv.push_back(nullptr);
        if (!LShellSpawn(m_pid, m_out, m_in, argv.data())) return;
        char line[32] = {};
        size_t n = 0;
        while (n < sizeof line - 1 && read(m_out, line + n, 1) == 1 && line[n] != '\n') n++;
        port = atoi(line);
    }
    ~AioSmtpd() {
        if (m_in >= 0) close(m_in);
        if (m_out >= 0) close(m_out);
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    }
    std::string Spool() const { return m_dir.Sub("spool"); }
    std::string Message(int n) const { return Spool() + "/" + std::to_string(n) + ".eml"; }
    // What Python's email package reads from message n (tests/fakes/mail_check.py).
    std::string Check(int n) const {
        std::string checker = std::string(testsupport::SourcePath("tests/fakes/mail_check.py"));
        std::string path = Message(n);
        const char* argv[] = {"/usr/bin/python3", checker.c_str(), path.c_str(), nullptr};
        LLongString out;
        int status = -1;
        if (!LShellCaptureOutput(out, argv, &status) || status != 0) return "<failed>";
        return out.GetText();
    }

    int port = 0;

private:
    testsupport::TempDir m_dir;
    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
};
