/*
 * Runs the client side of TLS over a caller's socket with OpenSSL. Begin makes the SSL object from
 * a shared, locked context and ties it to the host; HandshakeStep is then repeated until it
 * returns 0, after which Read and Write move data. Their failures pass through Status, which turns
 * OpenSSL's error into a status and keeps m_connected and m_wantsWrite up to date.
 */
#include "framework/platform/LTlsSession.h"

#include <arpa/inet.h>
#include <errno.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "framework/platform/LCryptoThreads.h"

namespace {

// One client context for the process, rebuilt when the root bundle changes; sessions
// keep a reference of their own, so a rebuild never pulls it from under them.
pthread_mutex_t gContextLock = PTHREAD_MUTEX_INITIALIZER;
SSL_CTX* gContext = nullptr;
char gCaBundlePath[4096] = {};

// Reads gCaBundlePath, so the caller holds gContextLock. If any step fails the context is freed
// and null returned, so a bundle that cannot be loaded stops sessions rather than falling back to
// the system roots.
SSL_CTX* NewContext() {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return nullptr;
    bool ok = SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1;
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // Writes may be cut short by a full socket buffer; the caller retries with the rest.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (gCaBundlePath[0])
        ok = ok && SSL_CTX_load_verify_locations(ctx, gCaBundlePath, nullptr) == 1;
    else
        ok = ok && SSL_CTX_set_default_verify_paths(ctx) == 1;
    if (!ok) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

// Returns a reference the caller must free, taken under the lock so that LTlsSetCaBundlePath
// cannot free the context in between. After a failed build gContext stays null and the next call
// tries again.
SSL_CTX* AcquireContext() {
    LCryptoThreadUse();
    pthread_mutex_lock(&gContextLock);
    if (!gContext) gContext = NewContext();
    SSL_CTX* ctx = gContext;
    if (ctx) SSL_CTX_up_ref(ctx);
    pthread_mutex_unlock(&gContextLock);
    return ctx;
}

bool IsAddressLiteral(const char* host) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, host, bytes) == 1 || inet_pton(AF_INET6, host, bytes) == 1;
}

}  // namespace

void LTlsSetCaBundlePath(const char* path) {
    pthread_mutex_lock(&gContextLock);
    snprintf(gCaBundlePath, sizeof gCaBundlePath, "%s", path ? path : "");
    if (gContext) SSL_CTX_free(gContext);
    gContext = nullptr;
    pthread_mutex_unlock(&gContextLock);
}

LTlsSession::~LTlsSession() {
    if (m_ssl) SSL_free(m_ssl);
}

bool LTlsSession::Begin(int fd, const char* hostName) {
    if (m_ssl || fd < 0 || !hostName || !hostName[0]) return false;
    SSL_CTX* ctx = AcquireContext();
    if (!ctx) return false;
    m_ssl = SSL_new(ctx);
    SSL_CTX_free(ctx);
    if (!m_ssl) return false;
    bool ok = SSL_set_fd(m_ssl, fd) == 1;
    // An address is checked against the certificate's IP entries and sent without a server name,
    // which TLS allows only for DNS names.
    if (IsAddressLiteral(hostName)) {
        ok = ok && X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), hostName) == 1;
    } else {
        SSL_set_hostflags(m_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        ok = ok && SSL_set1_host(m_ssl, hostName) == 1 && SSL_set_tlsext_host_name(m_ssl, hostName) == 1;
    }
    if (!ok) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
        return false;
    }
    SSL_set_connect_state(m_ssl);
    return true;
}

int LTlsSession::Status(int result) {
    // SSL_get_error reads the thread's error queue, so it must run before ERR_clear_error; errno
    // is copied before the clearing could change it.
    int error = SSL_get_error(m_ssl, result);
    int savedErrno = errno;
    ERR_clear_error();
    switch (error) {
        case SSL_ERROR_WANT_READ:
            m_wantsWrite = false;
            return kTlsWouldBlock;
        case SSL_ERROR_WANT_WRITE:
            m_wantsWrite = true;
            return kTlsWouldBlock;
        case SSL_ERROR_ZERO_RETURN:
            m_connected = false;
            return kTlsClosedGraceful;
        // An errno of 0 here means the stream ended without a close alert, which counts as an
        // abort like a reset.
        case SSL_ERROR_SYSCALL:
            m_connected = false;
            return (savedErrno == ECONNRESET || savedErrno == EPIPE || savedErrno == 0) ? kTlsClosedAbort
                                                                                        : kTlsIoError;
        default:
            m_connected = false;
            return kTlsIoError;
    }
}

int LTlsSession::HandshakeStep() {
    if (!m_ssl) return kTlsIoError;
    // Entries left in the queue by earlier calls on this thread would make SSL_get_error misjudge
    // this one.
    ERR_clear_error();
    int r = SSL_do_handshake(m_ssl);
    if (r == 1) {
        m_connected = true;
        return 0;
    }
    int error = SSL_get_error(m_ssl, r);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return Status(r);
    // Called only to clear m_connected and the error queue; even a graceful close is a failure
    // during the handshake.
    Status(r);
    return kTlsIoError;
}

int LTlsSession::Read(void* buffer, size_t n) {
    if (!m_ssl) return kTlsIoError;
    if (n == 0) return kTlsWouldBlock;
    if (n > 0x7fffffff) n = 0x7fffffff;
    ERR_clear_error();
    int r = SSL_read(m_ssl, buffer, static_cast<int>(n));
    return r > 0 ? r : Status(r);
}

int LTlsSession::Write(const void* data, size_t n) {
    if (!m_ssl) return kTlsIoError;
    if (n == 0) return 0;
    if (n > 0x7fffffff) n = 0x7fffffff;
    ERR_clear_error();
    int r = SSL_write(m_ssl, data, static_cast<int>(n));
    return r > 0 ? r : Status(r);
}

// These bytes have already left the socket, so polling the descriptor would not announce them.
size_t LTlsSession::Pending() const {
    if (!m_ssl || !m_connected) return 0;
    int n = SSL_pending(m_ssl);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

void LTlsSession::Shutdown() {
    // Fatal errors clear m_connected, and OpenSSL forbids SSL_shutdown after them; the first call
    // clears it too, so the alert is tried once.
    if (m_ssl && m_connected) {
        ERR_clear_error();
        SSL_shutdown(m_ssl);
        ERR_clear_error();
    }
    m_connected = false;
}
