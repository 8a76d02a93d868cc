#pragma once
// The receiving end of a sign-in in the system browser: a listener on 127.0.0.1 on a
// port the system chooses, which takes the provider's redirect (a GET carrying the
// result in its query), answers the browser with a short page and hands the query to
// the caller. Waiting goes through the caller's monitor, so a stop ends it; the time-out
// is the caller's. One receiver serves one sign-in; one thread uses it.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

class LTaskMonitor;

class LLoopbackRedirectReceiver {
public:
    // How long one connection may take to send its request line and headers.
    static constexpr unsigned kRequestTimeoutMs = 10000;

    LLoopbackRedirectReceiver() = default;
    ~LLoopbackRedirectReceiver();
    LLoopbackRedirectReceiver(const LLoopbackRedirectReceiver&) = delete;
    LLoopbackRedirectReceiver& operator=(const LLoopbackRedirectReceiver&) = delete;

    // Starts listening; false when no socket could be had.
    bool Open();
    void Close();
    // Test seam: the tests send their requests to the listening port through it.
    uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:<port>/" (the address to register as the redirect).
    void RedirectUri(char out[64]) const;
    // Waits for a GET of "/" with a query and copies the query (without '?') into query.
    // Other requests (an icon, a bare "/") get 404 and the wait goes on. 0 received,
    // 1 stopped or timed out, 2 not open or the listener failed.
    int Wait(LTaskMonitor& monitor, unsigned timeoutMs, LStringLongTemplate<char>& query);

    // For callers that serve the listener from their own event loop.
    static constexpr size_t kMaxRequestHead = 16384;
    int ListenDescriptor() const { return m_listen; }
    // The target of a complete request head ("GET <target> HTTP/1.1..."): 0, or 2 for
    // anything but a GET.
    static int ParseRequestTarget(const char* head, LStringLongTemplate<char>& target);
    // The fixed page that sends the user back to the program (it echoes nothing).
    static void ReplyReturnPage(int fd);
    static void ReplyStatus(int fd, const char* status);

private:
    // 0 with the target of one request, 1 stopped, 2 a bad or slow request.
    int ReadTarget(LTaskMonitor& monitor, int fd, LStringLongTemplate<char>& target);

    int m_listen = -1;
    uint16_t m_port = 0;
};
