#pragma once
// What the web server tests share: the captured log lines, a tiny HTTP client on a
// raw loopback socket, and a listener on 127.0.0.1 with a port the system chooses.
#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/web/LWebListener.h"
#include "support/TempDir.h"

namespace webtest {

// Installs sinks that keep every log and trace line (and in-memory preferences) for
// the life of the object.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> Lines();
    bool Contains(const std::string& part);
    void Clear();
};

// One blocking client connection with a 3-second receive time-out.
class Client {
public:
    explicit Client(uint16_t port);
    // From another loopback address (127.0.0.x, host order), as a different client.
    Client(uint16_t port, uint32_t sourceAddress);
    // From that address to a server listening on serverAddress (host order).
    Client(uint16_t port, uint32_t sourceAddress, uint32_t serverAddress);
    ~Client();
    bool Connected() const { return m_fd >= 0; }
    bool Send(const std::string& bytes);
    // One reply: the head, then a body of Content-Length bytes, a chunked body (its
    // bytes joined, the framing gone), or until the server closes when there is no
    // length. "" when nothing came.
    std::string ReadReply();
    // Whatever comes until the server closes (or the time-out).
    std::string ReadToEnd();
    // True when the server has closed its side (a read gives end of file).
    bool ServerClosed();

private:
    int m_fd = -1;
    std::string m_pending;
    void Connect(uint16_t port, uint32_t sourceAddress, uint32_t serverAddress = INADDR_LOOPBACK);

public:
    int Fd() const { return m_fd; }
    // True when the server ended the connection with a reset rather than an orderly close.
    bool WasReset() const { return m_reset; }

private:
    bool m_reset = false;
};

// The server's key for a connection of this process from a loopback address (host
// order), and how the log lines name it.
LWebPeer OwnPeer(uint32_t loopbackAddress);
std::string OwnPeerText(uint32_t loopbackAddress = INADDR_LOOPBACK);

// A signed-up, enabled web account with that password, stored; false when not stored.
bool AddEnabledAccount(const char* id, const char* password);

// Sends one request on a new connection and returns everything until the close.
std::string Exchange(uint16_t port, const std::string& request);

// The text a gzip stream holds; "<broken stream>" when it does not end as a stream must.
std::string Inflate(const std::string& packed);

// A listener on 127.0.0.1 serving a temporary web root, with the session folder
// pointed into the same temporary tree.
class Server {
public:
    Server();
    // With the connections' waits set before the listener starts; listening on
    // bindAddress (host order).
    explicit Server(const LWebConnectionTimeouts& timeouts, uint32_t bindAddress = INADDR_LOOPBACK);
    ~Server();
    uint16_t Port() const { return m_port; }
    const std::string& Root() const { return m_root; }
    LWebListener& Listener() { return *m_listener; }
    testsupport::TempDir& Dir() { return m_dir; }

private:
    testsupport::TempDir m_dir;
    std::string m_root;
    std::unique_ptr<LWebListener> m_listener;
    uint16_t m_port = 0;
};

}  // namespace webtest
