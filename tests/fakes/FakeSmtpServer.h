#pragma once
// A scripted SMTP sink on 127.0.0.1 for the mail tests: greets, answers EHLO/HELO,
// upgrades with STARTTLS (or speaks TLS from the first byte) using the test CA's leaf,
// takes AUTH PLAIN, LOGIN and XOAUTH2, and records every session: the bytes it
// received, the credentials, the envelope and the message data. A test changes any
// reply through the hook.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/TestPeer.h"

struct ssl_ctx_st;

namespace testfakes {

struct SmtpSession {
    std::string transcript;  // everything received, decrypted, in order
    bool tls = false;
    std::string authMechanism;
    std::string authUser;
    std::string authSecret;  // password, or the XOAUTH2 initial response decoded
    std::string mailFrom;
    std::vector<std::string> recipients;
    std::string data;  // as received between DATA and the end mark, dot-stuffing kept
    bool dataComplete = false;
};

struct SmtpSinkOptions {
    bool implicitTls = false;
    bool offerStartTls = true;
    // Called for each command line (without CR LF) with the number of earlier lines
    // of the session; a non-empty result is sent instead of the usual reply (and the
    // usual action is skipped). "DATA-END" stands for the end-of-data mark.
    std::function<std::string(const std::string& line, int index)> hook;
};

class FakeSmtpServer {
public:
    FakeSmtpServer(const TestPki& pki, SmtpSinkOptions options = {});
    ~FakeSmtpServer();

    uint16_t Port() const { return m_peer->Port(); }
    std::string HostSpec() const { return m_peer->HostSpec(); }
    int Accepted() const { return m_peer->Accepted(); }
    // Waits (a minute at most) until n sessions have ended; a copy of them all.
    std::vector<SmtpSession> Sessions(size_t n = 1);
    // True once message data holding text has been received (the session in progress).
    bool DataSeen(const std::string& text);

private:
    void Serve(PeerConnection& connection);

    SmtpSinkOptions m_options;
    ssl_ctx_st* m_ctx = nullptr;
    std::mutex m_lock;  // guards m_sessions and m_current
    std::condition_variable m_ended;
    std::vector<SmtpSession> m_sessions;
    std::string m_currentData;
    std::unique_ptr<TestPeer> m_peer;
};

}  // namespace testfakes
