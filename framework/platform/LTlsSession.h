#pragma once
// A TLS client session over a connected, non-blocking socket descriptor. The chain must
// verify against the trusted roots and the certificate must name the host; nothing less
// than TLS 1.2 is spoken. The session never waits: a step that needs the descriptor
// answers kTlsWouldBlock and WantsWrite() tells which way to wait. One thread at a time.
#include <cstddef>

// Statuses of the reads, writes and handshake steps (negative, beside byte counts).
enum : int {
    kTlsWouldBlock = -9803,
    kTlsClosedGraceful = -9805,
    kTlsClosedAbort = -9806,
    kTlsIoError = -36,
};

struct ssl_st;

class LTlsSession {
public:
    LTlsSession() = default;
    ~LTlsSession();
    LTlsSession(const LTlsSession&) = delete;
    LTlsSession& operator=(const LTlsSession&) = delete;

    // Prepares the client side on fd for the host (a name or an IPv4/IPv6 literal);
    // false when there is no host name or the library refuses.
    bool Begin(int fd, const char* hostName);
    // One handshake step: 0 done, kTlsWouldBlock, or kTlsIoError (refused peer,
    // unverifiable certificate, protocol too old, closed connection).
    int HandshakeStep();
    // Byte count (> 0) or a status; 0 bytes is never returned.
    int Read(void* buffer, size_t n);
    int Write(const void* data, size_t n);
    // After kTlsWouldBlock: true when the session waits to write, false to read.
    bool WantsWrite() const { return m_wantsWrite; }
    // Decrypted bytes ready to read without touching the descriptor.
    size_t Pending() const;
    bool IsConnected() const { return m_connected; }
    // Sends the close alert when the session is up; never waits.
    void Shutdown();

private:
    int Status(int result);

    ssl_st* m_ssl = nullptr;
    bool m_connected = false;
    bool m_wantsWrite = false;
};

// Test seam: the tests trust their own certificate authority through it (the PEM file
// of trusted roots for every later session; null or "" means the system's roots). Any
// thread.
void LTlsSetCaBundlePath(const char* path);
