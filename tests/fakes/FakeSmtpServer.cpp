/*
 * Runs one SMTP dialogue per connection and keeps what the client sent as an SmtpSession. Serve
 * reads a line, matches it by command prefix and answers through its reply helper, which lets the
 * test's hook replace the text. The session is built locally and joins m_sessions only when the
 * dialogue ends, which wakes Sessions(). Message data is also copied to m_currentData as it
 * arrives, so DataSeen() can look into a running session.
 */
#include "fakes/FakeSmtpServer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <chrono>

namespace testfakes {
namespace {

std::string Base64Decode(const std::string& text) {
    std::string out(text.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return "";
    // EVP_DecodeBlock counts padding as decoded zero bytes: "YWI=" yields 3, and taking off one
    // pad leaves "ab".
    size_t pad = 0;
    if (!text.empty() && text.back() == '=') pad++;
    if (text.size() > 1 && text[text.size() - 2] == '=') pad++;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// Only text is upper-cased, so prefix must be given in capitals.
bool StartsWith(const std::string& text, const char* prefix) { return Upper(text).rfind(prefix, 0) == 0; }

std::string Chomp(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

FakeSmtpServer::FakeSmtpServer(const TestPki& pki, SmtpSinkOptions options) : m_options(std::move(options)) {
    m_ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(m_ctx, pki.CertFile(CertKind::Valid).c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(m_ctx, pki.KeyFile(CertKind::Valid).c_str(), SSL_FILETYPE_PEM);
    PeerOptions peerOptions;
    peerOptions.tls = m_options.implicitTls;
    // Created last, because connections can arrive from here on and Serve needs m_ctx for
    // STARTTLS.
    m_peer = std::make_unique<TestPeer>([this](PeerConnection& c) { Serve(c); }, peerOptions, &pki);
}

FakeSmtpServer::~FakeSmtpServer() {
    // The peer goes first, as its handler uses m_ctx.
    m_peer.reset();
    SSL_CTX_free(m_ctx);
}

std::vector<SmtpSession> FakeSmtpServer::Sessions(size_t n) {
    std::unique_lock<std::mutex> guard(m_lock);
    // On timeout the sessions so far are returned, so the result can hold fewer than n.
    m_ended.wait_for(guard, std::chrono::seconds(60), [&] { return m_sessions.size() >= n; });
    return m_sessions;
}

bool FakeSmtpServer::DataSeen(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_currentData.find(text) != std::string::npos;
}

void FakeSmtpServer::Serve(PeerConnection& c) {
    SmtpSession s;
    s.tls = c.ssl != nullptr;
    int index = 0;
    auto reply = [&](const std::string& line, const std::string& usual) {
        std::string custom = m_options.hook ? m_options.hook(line, index) : "";
        index++;
        c.Send(custom.empty() ? usual : custom);
        return custom.empty();
    };
    auto readLine = [&]() {
        std::string line = c.ReadUntil("\n", 1 << 16);
        s.transcript += line;
        return line;
    };
    c.Send("220 sink.test ESMTP\r\n");
    for (;;) {
        std::string raw = readLine();
        // A blank line still holds its line end, so empty means that nothing more came.
        if (raw.empty()) break;
        std::string line = Chomp(raw);
        if (StartsWith(line, "EHLO")) {
            std::string usual = "250-sink.test\r\n";
            if (m_options.offerStartTls && !s.tls) usual += "250-STARTTLS\r\n";
            usual += "250 AUTH PLAIN LOGIN XOAUTH2\r\n";
            reply(line, usual);
        } else if (StartsWith(line, "HELO")) {
            reply(line, "250 sink.test\r\n");
        } else if (StartsWith(line, "STARTTLS")) {
            // The 220 must leave in the clear before the handshake starts. A failed handshake ends
            // the session, which is still recorded, with tls false.
            if (reply(line, "220 go ahead\r\n") && !s.tls) {
                c.ssl = SSL_new(m_ctx);
                if (!c.ssl || SSL_set_fd(c.ssl, c.fd) != 1 || SSL_accept(c.ssl) != 1) {
                    ERR_clear_error();
                    break;
                }
                s.tls = true;
            }
        } else if (StartsWith(line, "AUTH LOGIN")) {
            // After a custom reply the next line is read as a command, not as a user name.
            if (!reply(line, "334 VXNlcm5hbWU6\r\n")) continue;
            s.authMechanism = "LOGIN";
            s.authUser = Base64Decode(Chomp(readLine()));
            reply("AUTH-USER", "334 UGFzc3dvcmQ6\r\n");
            s.authSecret = Base64Decode(Chomp(readLine()));
            reply("AUTH-PASS", "235 ok\r\n");
        } else if (StartsWith(line, "AUTH PLAIN ")) {
            s.authMechanism = "PLAIN";
            std::string plain = Base64Decode(line.substr(11));
            // The decoded form is identity, NUL, user, NUL, password. For "\0ann\0pw" a is 0 and b
            // is 4, giving "ann" and "pw".
            size_t a = plain.find('\0'), b = plain.find('\0', a + 1);
            if (a != std::string::npos && b != std::string::npos) {
                s.authUser = plain.substr(a + 1, b - a - 1);
                s.authSecret = plain.substr(b + 1);
            }
            reply(line, "235 ok\r\n");
        } else if (StartsWith(line, "AUTH XOAUTH2 ")) {
            s.authMechanism = "XOAUTH2";
            s.authSecret = Base64Decode(line.substr(13));
            reply(line, "235 ok\r\n");
        } else if (StartsWith(line, "MAIL FROM:")) {
            // Keeps all that follows the colon, brackets and parameters included: "<x> SIZE=5"
            // stays whole.
            s.mailFrom = line.substr(10);
            reply(line, "250 ok\r\n");
        } else if (StartsWith(line, "RCPT TO:")) {
            s.recipients.push_back(line.substr(8));
            reply(line, "250 ok\r\n");
        } else if (StartsWith(line, "DATA")) {
            if (!reply(line, "354 go on\r\n")) continue;
            for (;;) {
                std::string part = c.ReadUntil("\n", 1 << 20);
                if (part.empty()) break;
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_currentData += part;
                }
                // A part can be a piece of an overlong line, so a dot counts as the end mark only
                // at the start of a line.
                if (part == ".\r\n" && (s.data.empty() || s.data.back() == '\n')) {
                    s.dataComplete = true;
                    break;
                }
                s.data += part;
            }
            // Data lines bypass readLine, so they are added to the transcript here.
            s.transcript += s.data + (s.dataComplete ? ".\r\n" : "");
            if (!s.dataComplete) break;
            reply("DATA-END", "250 queued\r\n");
        } else if (StartsWith(line, "QUIT")) {
            reply(line, "221 bye\r\n");
            c.Close();
            break;
        } else {
            reply(line, "500 what\r\n");
        }
    }
    // Every way out of the loop ends here, so broken sessions are recorded too. DataSeen() turns
    // false again once the session is listed.
    std::lock_guard<std::mutex> guard(m_lock);
    m_currentData.clear();
    m_sessions.push_back(std::move(s));
    m_ended.notify_all();
}

}  // namespace testfakes
