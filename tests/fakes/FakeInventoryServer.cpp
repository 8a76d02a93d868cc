/*
 * Plays the server side of the inventory link, choosing the exchange by the prefix of the request
 * target. Serve records the target and head, runs the test's hook, then answers from scripted
 * state that it copies under m_lock, so no lock is held while sending. Quantity and location
 * requests take one reply; an accepted sync request goes on to a second request and an HTTP reply
 * on the same connection.
 */
#include "fakes/FakeInventoryServer.h"

namespace testfakes {

FakeInventoryServer::FakeInventoryServer() : m_peer([this](PeerConnection& c) { Serve(c); }) {}

void FakeInventoryServer::QueueQuantityReply(const std::string& reply) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_quantityReplies.push_back(reply);
}

// The three values change under one lock, so Serve never pairs a new first line with an old body
// or kind.
void FakeInventoryServer::SetSyncReply(const std::string& firstLine, const std::string& body, Body kind) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_syncLine = firstLine;
    m_syncBody = body;
    m_syncKind = kind;
}

void FakeInventoryServer::SetLocationsReply(const std::string& line) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_locationsLine = line;
}

void FakeInventoryServer::OnRequest(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_hook = std::move(hook);
}

std::vector<std::string> FakeInventoryServer::Targets() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_targets;
}

std::vector<std::string> FakeInventoryServer::Heads() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_heads;
}

std::vector<std::string> FakeInventoryServer::SecondRequests() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_secondRequests;
}

void FakeInventoryServer::Serve(PeerConnection& connection) {
    // Checked before reading, so a silent connection leaves nothing in Targets() or Heads().
    if (m_silent) {
        connection.HoldUntilStopped();
        return;
    }
    std::string head = connection.ReadUntil("\r\n\r\n", 65536);
    size_t space = head.find(' ');
    size_t space2 = head.find(' ', space + 1);
    if (space == std::string::npos || space2 == std::string::npos) return;
    std::string target = head.substr(space + 1, space2 - space - 1);
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_targets.push_back(target);
        m_heads.push_back(head);
        hook = m_hook;
    }
    // Called on a copy and outside the lock, so the hook may itself call the setters or getters;
    // what it sets already counts for this request's reply.
    if (hook) hook(target);

    if (target.rfind("/link-quantitychange", 0) == 0) {
        std::string reply = "Quantity Change Successful\n";
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Each reply is used once: with two queued, the third request gets the success text
            // again.
            if (!m_quantityReplies.empty()) {
                reply = m_quantityReplies.front();
                m_quantityReplies.pop_front();
            }
        }
        if (reply == kReset) return connection.Reset();
        connection.Send(reply);
        return connection.Close();
    }
    if (target.rfind("/link-locreq", 0) == 0) {
        std::string line;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            line = m_locationsLine;
        }
        connection.Send(line + "\r\n");
        return connection.Close();
    }
    if (target.rfind("/link-sync", 0) == 0) {
        std::string line, body;
        Body kind;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            line = m_syncLine;
            body = m_syncBody;
            kind = m_syncKind;
        }
        connection.Send(line + "\r\n");
        // Any other first line, such as the initial "No New Items", is the whole answer.
        if (line != "Connection Accepted") return connection.Close();
        std::string second = connection.ReadUntil("\r\n\r\n", 65536);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_secondRequests.push_back(second);
        }
        std::string reply = "HTTP/1.0 200 OK\r\n";
        // ResetMidBody announces the full length but sends half: a 7-byte body is announced as 7
        // and cut after 3. Without a length, only the end of the connection ends the body.
        if (kind == Body::WithLength || kind == Body::ResetMidBody) reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        reply += "\r\n";
        if (kind == Body::ResetMidBody || kind == Body::ResetWithoutLength) {
            connection.Send(reply + body.substr(0, body.size() / 2));
            // A reset can discard bytes the client has not read yet, so the pause gives the first
            // half time to arrive.
            connection.SleepMs(50);
            return connection.Reset();
        }
        connection.Send(reply + body);
        return connection.Close();
    }
    // Unknown targets are recorded but get no reply bytes.
    connection.Close();
}

}  // namespace testfakes
