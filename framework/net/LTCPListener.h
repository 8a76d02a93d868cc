#pragma once
// The thread that owns a listening TCP socket and hands every accepted connection to
// its derived class. A shortage of descriptors or memory pauses accepting briefly;
// whatever else fails, it closes the socket, waits retryDelayMs and builds it again,
// until it is asked to stop. The owner sets the port (and, if it wants, the
// bind address and retry delay) before Start; the hooks run on the listener's thread.
#include <netinet/in.h>

#include <cstdint>

#include "framework/core/LThread.h"

class LTCPListener : public LThread {
public:
    static constexpr unsigned kRetryDelayMs = 30000;
    static constexpr int kBacklog = 50;
    // The pause before accepting again when the process is out of descriptors.
    static constexpr unsigned kShortageDelayMs = 50;

    LTCPListener() = default;
    // A derived listener calls Stop() in its own destructor, before its members go.
    ~LTCPListener() override { Stop(); }

    uint16_t port = 0;                       // host order; 0 lets the system choose
    uint32_t bindAddress = INADDR_ANY;       // network order
    unsigned retryDelayMs = kRetryDelayMs;
    // The connection being handed over; all zero outside OnAccept.
    struct sockaddr_in peerAddress = {};

    // The port actually listened on (useful when port is 0); 0 while not listening.
    uint16_t ListeningPort() const { return m_listeningPort.load(); }

protected:
    void Run() override;
    // Makes the accepted descriptor non-blocking and stores it in the holder.
    virtual void TakeConnection(int* holder, int descriptor);
    // To keep the connection, take the descriptor out of the holder (set it to -1, as
    // LSocket::Adopt does); what is left in the holder is closed afterwards.
    virtual void OnAccept(int* holder) = 0;
    // The port is in use; called on every attempt.
    virtual void OnBindFailed() {}
    // accept() found no descriptor or memory (the errno); accepting resumes shortly.
    virtual void OnAcceptShortage(int error) {}
    // Called each time the socket listens, before its port is published: whatever a
    // caller may rely on once ListeningPort() is set is prepared here.
    virtual void OnBound() {}
    // Called each time the socket starts listening, its port published.
    virtual void OnListening() {}
    // Other threads may accept from the socket too: between OnSocketOpen and OnClosing
    // (after which it is closed) the descriptor is theirs to wait on. While
    // WatchesSocket() is false this thread leaves the socket to them and waits on its
    // stop signal and on WatchWakeFd() (-1: none), readable when that may have changed.
    virtual void OnSocketOpen(int /*fd*/) {}
    virtual void OnClosing(int /*fd*/) {}
    virtual bool WatchesSocket() { return true; }
    virtual int WatchWakeFd() { return -1; }

    void AcceptLoop();

private:
    // Listens and accepts until a failure or a stop; closes the socket.
    void ServeOnce();

    std::atomic<uint16_t> m_listeningPort{0};
};
