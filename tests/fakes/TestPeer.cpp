/*
 * Runs a test's handler on each connection accepted on a loopback port. Loop accepts and passes
 * the descriptor to ServeConnection, on the same thread or on a worker, which does any TLS
 * handshake, calls the handler with a PeerConnection and then frees what is left. Stop raises
 * m_stop, which Loop and HoldUntilStopped poll, and joins the threads before anything they use is
 * released.
 */
#include <algorithm>
#include "fakes/TestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace testfakes {
namespace {

// Limits each single socket call, not the whole exchange: a client that keeps sending a little can
// hold a handler for longer.
constexpr int kIoTimeoutSeconds = 5;

}  // namespace

bool PeerConnection::Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from done until all are
        // handed over.
        int n = ssl ? SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done))
                    : static_cast<int>(send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A close, an error and a time-out all just end the read, and what came so far is returned, so the
// caller must check for the marker itself. An empty marker reads up to max or the end.
std::string PeerConnection::ReadUntil(const std::string& marker, size_t max) {
    // Peeks a chunk, then consumes exactly up to the marker, so bytes after it stay
    // for the next read and large bodies don't cost a call per byte.
    std::string got;
    char buffer[65536];
    while (got.size() < max) {
        size_t want = std::min(sizeof buffer, max - got.size());
        int n = ssl ? SSL_peek(ssl, buffer, static_cast<int>(want))
                    : static_cast<int>(recv(fd, buffer, want, MSG_PEEK));
        if (n <= 0) break;
        size_t take = static_cast<size_t>(n);
        bool found = false;
        if (!marker.empty()) {
            // Carries over one byte less than the marker, to find one split between chunks. If got
            // ends in "X\r\n" and the chunk is "\r\nBODY", keep is 3, the match is at 1 and take
            // is 1 + 4 - 3 = 2, which leaves BODY unread.
            size_t keep = std::min(got.size(), marker.size() - 1);
            std::string window = got.substr(got.size() - keep) + std::string(buffer, take);
            size_t pos = window.find(marker);
            if (pos != std::string::npos) {
                take = pos + marker.size() - keep;
                found = true;
            }
        }
        size_t done = 0;
        while (done < take) {
            int r = ssl ? SSL_read(ssl, buffer + done, static_cast<int>(take - done))
                        : static_cast<int>(recv(fd, buffer + done, take - done, 0));
            if (r <= 0) return got.append(buffer, done);
            done += static_cast<size_t>(r);
        }
        got.append(buffer, take);
        if (found) break;
    }
    return got;
}

std::string PeerConnection::ReadToEnd() { return ReadUntil(""); }

void PeerConnection::Close() {
    // The TLS alert must go out before the write side is shut. The descriptor stays open for
    // ServeConnection to close.
    if (ssl) SSL_shutdown(ssl);
    shutdown(fd, SHUT_WR);
}

void PeerConnection::Reset() {
    // Linger on with a time of zero makes close send a reset instead of an orderly end.
    struct linger l = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close(fd);
    // Tells ServeConnection not to close the number again, as another socket may have it by then.
    fd = -1;
}

void PeerConnection::HoldUntilStopped() {
    while (!peer->Stopping()) SleepMs(10);
}

void PeerConnection::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TestPeer::TestPeer(Handler handler, const PeerOptions& options, const TestPki* pki)
    : m_handler(std::move(handler)), m_options(options) {
    // SSL_write can't be given MSG_NOSIGNAL, so the signal is turned off for the whole process.
    signal(SIGPIPE, SIG_IGN);
    if (options.tls && pki) {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (options.tls11Only) {
            // Old protocols need the lowest security level in OpenSSL 3.
            SSL_CTX_set_security_level(m_ctx, 0);
            SSL_CTX_set_min_proto_version(m_ctx, TLS1_VERSION);
            SSL_CTX_set_max_proto_version(m_ctx, TLS1_1_VERSION);
            SSL_CTX_set_cipher_list(m_ctx, "ALL:@SECLEVEL=0");
        }
        SSL_CTX_use_certificate_file(m_ctx, pki->CertFile(options.cert).c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(m_ctx, pki->KeyFile(options.cert).c_str(), SSL_FILETYPE_PEM);
    }
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(m_listen, reinterpret_cast<struct sockaddr*>(&a), sizeof a) == 0 && listen(m_listen, 16) == 0 &&
        getsockname(m_listen, reinterpret_cast<struct sockaddr*>(&a), &size) == 0)
        m_port = ntohs(a.sin_port);
    // Started last, since Loop uses the listening socket and the TLS context at once.
    m_thread = std::thread([this] { Loop(); });
}

TestPeer::~TestPeer() {
    Stop();
    if (m_listen >= 0) close(m_listen);
    if (m_ctx) SSL_CTX_free(m_ctx);
}

void TestPeer::Stop() {
    m_stop = true;
    // The accepting thread is joined first: only it adds workers, so the list can then be walked
    // without a lock. The joinable checks let Stop be called again, as the destructor does.
    if (m_thread.joinable()) m_thread.join();
    for (Worker& worker : m_workers)
        if (worker.thread.joinable()) worker.thread.join();
    m_workers.clear();
}

std::string TestPeer::HostSpec(const char* host) const { return std::string(host) + ":" + std::to_string(m_port); }

void TestPeer::Loop() {
    while (!m_stop) {
        struct pollfd p = {m_listen, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        m_accepted++;
        if (m_options.concurrent) {
            for (size_t i = 0; i < m_workers.size();) {
                // Erasing moves the next worker into slot i, so i advances only when nothing was
                // removed.
                if (m_workers[i].done->load()) {
                    m_workers[i].thread.join();
                    m_workers.erase(m_workers.begin() + long(i));
                } else {
                    i++;
                }
            }
            // Shared with the thread because Worker entries move when the vector grows or shrinks,
            // while the flag must stay in place.
            auto done = std::make_shared<std::atomic<bool>>(false);
            m_workers.push_back({std::thread([this, fd, done] {
                                     ServeConnection(fd);
                                     done->store(true);
                                 }),
                                 done});
        } else {
            ServeConnection(fd);
        }
    }
}

void TestPeer::ServeConnection(int fd) {
    struct timeval tv = {kIoTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    PeerConnection connection;
    connection.fd = fd;
    connection.peer = this;
    bool run = true;
    if (m_options.tls && m_options.silentHandshake) {
        connection.HoldUntilStopped();
        run = false;
    } else if (m_options.tls) {
        connection.ssl = m_ctx ? SSL_new(m_ctx) : nullptr;
        // The handler runs only after a completed handshake. A client that refuses the
        // certificate, or a peer with no context, skips it.
        run = connection.ssl && SSL_set_fd(connection.ssl, fd) == 1 && SSL_accept(connection.ssl) == 1;
        ERR_clear_error();
    }
    if (run) m_handler(connection);
    // SSL_free leaves a descriptor set with SSL_set_fd open, so it is closed separately.
    if (connection.ssl) SSL_free(connection.ssl);
    if (connection.fd >= 0) close(connection.fd);
}

}  // namespace testfakes
