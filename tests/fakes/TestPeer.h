#pragma once
// A scripted peer on 127.0.0.1: a thread accepts connections one at a time and runs
// the test's handler on each, over plain TCP or as a TLS server. Handlers use blocking
// calls bounded by a few seconds, so a broken test fails instead of hanging.
#include <stdint.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fakes/TestPki.h"

struct ssl_st;
struct ssl_ctx_st;

namespace testfakes {

struct PeerOptions {
    bool tls = false;
    CertKind cert = CertKind::Valid;
    // Speaks nothing newer than TLS 1.1.
    bool tls11Only = false;
    // Accepts TCP but never answers the TLS handshake (the handler is not run).
    bool silentHandshake = false;
    // Serves every connection on a thread of its own (a held request then blocks only
    // its own client). Off by default: the TLS tests count on one connection at a time.
    bool concurrent = false;
};

class TestPeer;

class PeerConnection {
public:
    bool Send(const std::string& bytes);
    // Reads until marker has arrived (returned with it), the peer closes, or max bytes.
    std::string ReadUntil(const std::string& marker, size_t max = 1 << 20);
    // Whatever arrives until the client closes (or a few seconds pass).
    std::string ReadToEnd();
    // Graceful close (TLS close alert first); the handler may also just return.
    void Close();
    // Aborts the connection with a reset.
    void Reset();
    // Sleeps until the peer is being stopped; for peers that must keep a client waiting.
    void HoldUntilStopped();
    void SleepMs(int ms);

    int fd = -1;
    ssl_st* ssl = nullptr;
    TestPeer* peer = nullptr;
};

class TestPeer {
public:
    using Handler = std::function<void(PeerConnection&)>;

    TestPeer(Handler handler, const PeerOptions& options = {}, const TestPki* pki = nullptr);
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    uint16_t Port() const { return m_port; }
    std::string HostSpec(const char* host = "127.0.0.1") const;
    int Accepted() const { return m_accepted.load(); }
    bool Stopping() const { return m_stop.load(); }
    void Stop();

private:
    void Loop();
    void ServeConnection(int fd);

    Handler m_handler;
    PeerOptions m_options;
    ssl_ctx_st* m_ctx = nullptr;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> m_workers;  // concurrent connections; finished ones joined as new ones come
};

}  // namespace testfakes
