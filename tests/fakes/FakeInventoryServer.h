#pragma once
// A fake inventory server on 127.0.0.1 for the link tests: quantity changes get scripted
// replies in order, the item-list request its first line and then (after the client's
// second, empty request) an HTTP reply with or without a length, or a reset in the
// middle of the body; the warehouse request one line. Every request head is recorded.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/TestPeer.h"

namespace testfakes {

class FakeInventoryServer {
public:
    // A quantity reply that resets the connection instead of answering.
    static constexpr const char* kReset = "<reset>";
    enum class Body { WithLength, WithoutLength, ResetMidBody, ResetWithoutLength };

    FakeInventoryServer();

    uint16_t Port() const { return m_peer.Port(); }
    int Accepted() const { return m_peer.Accepted(); }
    // Replies to quantity requests (also tests), in order; then "Quantity Change Successful\n".
    void QueueQuantityReply(const std::string& reply);
    void SetSyncReply(const std::string& firstLine, const std::string& body = "", Body kind = Body::WithLength);
    void SetLocationsReply(const std::string& line);
    // Accepts and never answers, until stopped.
    void SetSilent(bool silent) { m_silent = silent; }
    // Runs on the server's thread after a request was read, before its reply.
    void OnRequest(std::function<void(const std::string& target)> hook);

    // The request targets, and the raw second requests of the item list.
    std::vector<std::string> Targets();
    std::vector<std::string> Heads();
    std::vector<std::string> SecondRequests();

private:
    void Serve(PeerConnection& connection);

    std::mutex m_lock;  // guards everything below but m_peer
    std::deque<std::string> m_quantityReplies;
    std::string m_syncLine = "No New Items";
    std::string m_syncBody;
    Body m_syncKind = Body::WithLength;
    std::string m_locationsLine;
    std::function<void(const std::string&)> m_hook;
    std::vector<std::string> m_targets;
    std::vector<std::string> m_heads;
    std::vector<std::string> m_secondRequests;
    std::atomic<bool> m_silent{false};
    TestPeer m_peer;
};

}  // namespace testfakes
