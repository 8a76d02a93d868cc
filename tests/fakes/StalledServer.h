#pragma once
// A server on a loopback port that takes a connection and never says a word: the
// client's first read waits until its time-out or its stop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace testfakes {

class StalledServer {
public:
    StalledServer() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<struct sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~StalledServer() {
        if (m_accepted >= 0) close(m_accepted);
        if (m_listener >= 0) close(m_listener);
    }
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;

    bool Ok() const { return m_port != 0; }
    uint16_t Port() const { return m_port; }
    std::string HostSpec() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Waits up to ms for a client and keeps its connection open, unanswered.
    bool AcceptOne(int ms) {
        struct pollfd waiting = {m_listener, POLLIN, 0};
        if (poll(&waiting, 1, ms) != 1) return false;
        m_accepted = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_accepted >= 0;
    }

private:
    int m_listener = -1;
    int m_accepted = -1;
    uint16_t m_port = 0;
};

}  // namespace testfakes
