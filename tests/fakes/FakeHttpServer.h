#pragma once
// A fake HTTP(S) server on 127.0.0.1: each request gets the raw reply the test set for
// its request target (path and query), and is recorded. Unknown targets get 404. The
// connection is closed after each reply, which is how length-less bodies end.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/TestPeer.h"

namespace testfakes {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::string head;  // request line and headers
    std::string body;
};

class FakeHttpServer {
public:
    explicit FakeHttpServer(const PeerOptions& options = {}, const TestPki* pki = nullptr);

    // The raw bytes sent for requests to target (e.g. "/file?x=1").
    void SetReply(const std::string& target, const std::string& rawReply);
    // "http://127.0.0.1:port" (or https, with host as given).
    std::string BaseUrl(const char* host = "127.0.0.1") const;
    uint16_t Port() const { return m_peer.Port(); }
    std::vector<RecordedRequest> Requests();

private:
    void Serve(PeerConnection& connection);

    bool m_tls;
    std::mutex m_lock;  // guards m_replies and m_requests
    std::map<std::string, std::string> m_replies;
    std::vector<RecordedRequest> m_requests;
    TestPeer m_peer;
};

// "HTTP/1.1 <status>\r\n<headers>\r\n<body>" with a Content-Length header.
std::string HttpReply(int status, const std::string& body, const std::string& extraHeaders = "");

}  // namespace testfakes
