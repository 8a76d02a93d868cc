// The engine stopped while it is busy: many connections at once from several addresses
// (log-ons hashing passwords and making session ids, pages, a request head left half
// sent) and its mail sender in the middle of a TLS session. Every thread of the engine
// is joined before its main returns (it would say so in its log otherwise), and the
// process ends clean: status 0, which under the sanitizers also means no leak report.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fakes/FakeSmtpServer.h"
#include "fakes/TestPki.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;

void SetEmail(const char* key, const char* value) { LSettingsSetString(kSettingsCurrentUser, "Email", key, value); }

// Holds every mail session of the sink at its envelope, inside TLS, until let go.
class HeldSink {
public:
    explicit HeldSink(const testfakes::TestPki& pki) {
        testfakes::SmtpSinkOptions options;
        options.hook = [this](const std::string& line, int) {
            if (line.rfind("MAIL FROM:", 0) != 0) return std::string();
            std::unique_lock<std::mutex> guard(m_lock);
            m_held++;
            m_changed.notify_all();
            m_changed.wait_for(guard, std::chrono::milliseconds(kEngineStuckMs), [this] { return m_released; });
            return std::string();
        };
        m_sink = std::make_unique<testfakes::FakeSmtpServer>(pki, options);
    }
    ~HeldSink() {
        Release();
        m_sink.reset();
    }
    std::string HostSpec() const { return m_sink->HostSpec(); }
    std::vector<testfakes::SmtpSession> Sessions() { return m_sink->Sessions(1); }
    bool WaitHeld() {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::milliseconds(kEngineStuckMs), [this] { return m_held > 0; });
    }
    void Release() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;  // guards m_held and m_released
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_released = false;
    std::unique_ptr<testfakes::FakeSmtpServer> m_sink;
};

// A request head sent in part and left so: its connection thread waits in its read.
int HalfSentHead(int port, uint32_t source) {
    int fd = ConnectFrom(port, source);
    const char head[] = "GET /main HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (fd >= 0) send(fd, head, sizeof head - 1, MSG_NOSIGNAL);
    return fd;
}

TEST(EngineStop, ABusyEngineJoinsEveryThreadAndEndsClean) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    testfakes::TestPki pki;
    ASSERT_TRUE(pki.Ok());
    HeldSink sink(pki);
    // The engine's mail goes to the sink over STARTTLS, trusting the test's authority.
    SetEmail("UseAppleMail", "0");
    SetEmail("UseSendMail", "0");
    SetEmail("UseSMTPHost", "1");
    SetEmail("MailSMTPHost", sink.HostSpec().c_str());
    SetEmail("UseSSL", "1");
    SetEmail("SMTPDownSend", "0");
    SetEmail("ReplyToEmail", "office@example.jp");
    setenv("SSL_CERT_FILE", pki.CaBundle().c_str(), 1);
    LoggedOnEngine engine;
    bool started = engine.Start();
    unsetenv("SSL_CERT_FILE");
    ASSERT_TRUE(started);

    // A lost password's login details: the sender's session is held inside TLS.
    std::string lost = HttpRequest("POST", "lostpassword", "",
                                   "101=" + Encoded(kTestAdminEmail) + "&submit=" + Encoded("  OK  "));
    EXPECT_NE(HttpExchange(engine.port, lost).find("lostpasswordsent"), std::string::npos);
    ASSERT_TRUE(sink.WaitHeld()) << "the engine's mail never reached the sink";

    // Then many connections at once from eight addresses, and the stop amid them.
    std::string logOn = HttpRequest("POST", "logon", "",
                                    "101=" + Encoded(kTestAdminEmail) + "&102=" + kTestAdminPassword +
                                        "&submit=" + Encoded("  ログイン  "));
    std::string page = HttpRequest("GET", "main", engine.cookie);
    std::vector<std::thread> clients;
    std::vector<int> halfSent;
    std::atomic<int> sent{0};
    for (uint32_t a = 1; a <= 8; a++) {
        uint32_t source = htonl(0x7f000000 + a);
        halfSent.push_back(HalfSentHead(engine.port, source));
        for (int i = 0; i < 6; i++) {
            clients.emplace_back([&, source, i] {
                sent++;
                HttpExchange(engine.port, i % 2 ? logOn : page, source);
            });
        }
    }
    while (sent < int(clients.size())) std::this_thread::yield();
    pid_t pid = engine.pid;
    kill(pid, SIGTERM);
    // The engine has begun to stop with the send still held; the send then goes on.
    const auto asked = std::chrono::steady_clock::now();
    while (ServiceLog(shared).find("サーバーエンジンを停止しています...") == std::string::npos &&
           std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(kEngineStuckMs))
        usleep(10000);
    sink.Release();
    EXPECT_EQ(engine.Stop(), 0) << "the engine did not end clean";
    for (std::thread& client : clients) client.join();
    for (int fd : halfSent)
        if (fd >= 0) close(fd);
    // The stop let the held send finish inside its TLS session.
    std::vector<testfakes::SmtpSession> sessions = sink.Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].tls);
    EXPECT_TRUE(sessions[0].dataComplete);
    std::string log = ServiceLog(shared);
    EXPECT_EQ(log.find("threads still running"), std::string::npos) << log;
    EXPECT_EQ(log.find("requests still running"), std::string::npos) << log;
}

}  // namespace
