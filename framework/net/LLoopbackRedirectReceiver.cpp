/*
 * Runs a small one-request-at-a-time HTTP listener on loopback. Open must succeed before
 * RedirectUri gives a usable address; Wait then accepts connections, has ReadTarget collect each
 * request head, and returns once one carries a query for "/". Waits for connections and request
 * bytes both go through WaitReadable, which watches the monitor and a deadline. Every accepted
 * connection is closed before Wait goes on or returns.
 */
#include "framework/net/LLoopbackRedirectReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "framework/core/LTaskMonitor.h"

namespace {

// Slices of a wait, so that a stop is seen even by monitors that wait without looking.
constexpr int kSliceMs = 50;

using Clock = std::chrono::steady_clock;

// The steady clock keeps deadlines unaffected by changes to the system's time.
long long MsLeft(Clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// 0 readable, 1 stopped, 2 timed out.
int WaitReadable(LTaskMonitor& monitor, int fd, Clock::time_point deadline) {
    for (;;) {
        if (monitor.IsStopRequested()) return 1;
        long long left = MsLeft(deadline);
        if (left <= 0) return 2;
        struct pollfd p = {fd, POLLIN, 0};
        // With 120 ms left the slices are 50, 50 and about 20 ms. A slice that ends empty or is
        // interrupted goes round again, so stop and deadline are looked at afresh.
        int n = poll(&p, 1, static_cast<int>(left < kSliceMs ? left : kSliceMs));
        if (n > 0) return 0;
    }
}

void Reply(int fd, const char* status, const char* body) {
    char head[256];
    // strlen counts bytes, as Content-Length requires, also for a body with multi-byte UTF-8 text.
    // MSG_NOSIGNAL below keeps a browser that has already hung up from raising SIGPIPE.
    int n = snprintf(head, sizeof head,
                     "HTTP/1.1 %s\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: %zu\r\n"
                     "Cache-Control: no-store\r\nConnection: close\r\n\r\n",
                     status, strlen(body));
    (void)!send(fd, head, static_cast<size_t>(n), MSG_NOSIGNAL);
    (void)!send(fd, body, strlen(body), MSG_NOSIGNAL);
}

}  // namespace

LLoopbackRedirectReceiver::~LLoopbackRedirectReceiver() { Close(); }

bool LLoopbackRedirectReceiver::Open() {
    Close();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in address is still 0, so bind lets the system pick one, and only getsockname
    // afterwards reveals which. The members are set after all three calls succeed, so a failed
    // Open leaves the receiver closed.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return false;
    }
    m_listen = fd;
    m_port = ntohs(address.sin_port);
    return true;
}

void LLoopbackRedirectReceiver::Close() {
    if (m_listen >= 0) close(m_listen);
    // Resetting to -1 makes a second Close, such as the destructor's, do nothing, and makes Wait
    // return 2.
    m_listen = -1;
    m_port = 0;
}

void LLoopbackRedirectReceiver::RedirectUri(char out[64]) const {
    snprintf(out, 64, "http://127.0.0.1:%u/", static_cast<unsigned>(m_port));
}

int LLoopbackRedirectReceiver::ReadTarget(LTaskMonitor& monitor, int fd, LStringLongTemplate<char>& target) {
    // One deadline covers the whole head, so a peer sending a byte at a time cannot stretch it.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    LStringLongTemplate<char> head;
    char block[1024];
    // The whole head is searched each time because the blank line may be split between two blocks.
    while (!strstr(head.GetText(), "\r\n\r\n")) {
        if (head.GetLength() > kMaxRequestHead) return 2;
        int waited = WaitReadable(monitor, fd, deadline);
        if (waited != 0) return waited;
        ssize_t n = recv(fd, block, sizeof block, 0);
        if (n <= 0) return 2;
        head.Append(block, static_cast<uint64_t>(n));
    }
    return ParseRequestTarget(head.GetText(), target);
}

int LLoopbackRedirectReceiver::ParseRequestTarget(const char* text, LStringLongTemplate<char>& target) {
    if (strncmp(text, "GET ", 4) != 0) return 2;
    const char* start = text + 4;
    const char* end = strpbrk(start, " \r\n");
    // A target must be followed by a blank: "GET /?a=1 HTTP/1.1" gives "/?a=1", while a line that
    // ends right after the target is refused and leaves target unchanged.
    if (!end || *end != ' ') return 2;
    target.Empty();
    target.Append(start, static_cast<uint64_t>(end - start));
    return 0;
}

void LLoopbackRedirectReceiver::ReplyReturnPage(int fd) {
    Reply(fd, "200 OK",
          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
          "<p>Orvantaに戻ってください。このウィンドウは閉じてかまいません。</p></body></html>");
}

void LLoopbackRedirectReceiver::ReplyStatus(int fd, const char* status) { Reply(fd, status, ""); }

int LLoopbackRedirectReceiver::Wait(LTaskMonitor& monitor, unsigned timeoutMs, LStringLongTemplate<char>& query) {
    if (m_listen < 0) return 2;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int waited = WaitReadable(monitor, m_listen, deadline);
        // Time-out and stop both come back as 1 here.
        if (waited != 0) return 1;
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        LStringLongTemplate<char> target;
        int read = ReadTarget(monitor, fd, target);
        if (read == 1) {
            close(fd);
            return 1;
        }
        const char* text = target.GetText();
        // The query must not be empty: "/?a=1" hands over "a=1", but a bare "/?" is answered with
        // 404.
        if (read == 0 && text[0] == '/' && text[1] == '?' && text[2]) {
            ReplyReturnPage(fd);
            close(fd);
            query.SetText(text + 2);
            return 0;
        }
        // A bad or slow request is closed without an answer, and the wait goes on.
        if (read == 0) ReplyStatus(fd, "404 Not Found");
        close(fd);
    }
}
