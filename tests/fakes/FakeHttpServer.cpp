/*
 * Answers one request per connection from a table of raw replies keyed by request target. Serve
 * runs for each connection that m_peer accepts: it reads the head, then the body by its
 * Content-Length, records both and sends the stored bytes. The test's calls and Serve share the
 * table and the record under m_lock.
 */
#include "fakes/FakeHttpServer.h"

#include <strings.h>

namespace testfakes {

FakeHttpServer::FakeHttpServer(const PeerOptions& options, const TestPki* pki)
    : m_tls(options.tls), m_peer([this](PeerConnection& c) { Serve(c); }, options, pki) {}

void FakeHttpServer::SetReply(const std::string& target, const std::string& rawReply) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_replies[target] = rawReply;
}

std::string FakeHttpServer::BaseUrl(const char* host) const {
    return std::string(m_tls ? "https://" : "http://") + m_peer.HostSpec(host);
}

std::vector<RecordedRequest> FakeHttpServer::Requests() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void FakeHttpServer::Serve(PeerConnection& connection) {
    RecordedRequest request;
    request.head = connection.ReadUntil("\r\n\r\n", 65536);
    // Without any space, space + 1 wraps to 0 and the second search fails too. For "GET /file?x=1
    // HTTP/1.1" the spaces are at 3 and 13, so the target is the 9 characters from 4.
    size_t space = request.head.find(' ');
    size_t space2 = request.head.find(' ', space + 1);
    if (space == std::string::npos || space2 == std::string::npos) return;
    request.method = request.head.substr(0, space);
    request.target = request.head.substr(space + 1, space2 - space - 1);
    size_t at = 0;
    while ((at = request.head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(request.head.c_str() + at, "Content-Length:", 15) == 0) {
            size_t length = std::stoul(request.head.substr(at + 15));
            while (request.body.size() < length) {
                std::string more = connection.ReadUntil("", length - request.body.size());
                if (more.empty()) break;
                request.body += more;
            }
        }
    }
    std::string reply;
    {
        // Recorded before the reply goes out, so a client that has its reply finds the request in
        // Requests(). The reply is copied so that sending needs no lock.
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(request);
        auto it = m_replies.find(request.target);
        reply = it != m_replies.end() ? it->second : HttpReply(404, "not found");
    }
    connection.Send(reply);
    connection.Close();
}

// Each line in extraHeaders must bring its own CR LF, since nothing is put between it and
// Content-Length.
std::string HttpReply(int status, const std::string& body, const std::string& extraHeaders) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace testfakes
