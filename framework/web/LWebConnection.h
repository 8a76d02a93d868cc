#pragma once
// One accepted browser connection: reads its requests one after the other
// (keep-alive), answers malformed requests and attack probes itself, and hands every
// other request to its registered handler or serves it as a file of the web folder.
// Started as a detached thread of the listener's connection list; deletes itself when
// its Run ends. It is the task monitor of every send of its requests.
#include <cstdint>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/net/LSocket.h"

struct LWebRequest;

constexpr unsigned kWebRequestLineTimeoutMs = 30000;
constexpr unsigned kWebHeaderLineTimeoutMs = 20000;
constexpr unsigned kWebFixedReplyTimeoutMs = 20000;
constexpr unsigned kWebBodyTimeoutExtraMs = 40000;
constexpr int64_t kWebMaxContentLength = 3000000;
constexpr unsigned kWebRefusedSessionPauseMs = 550;
// Bounds on what one request's head may hold (each line has its own 16 KiB cap).
constexpr int kWebMaxHeaderLines = 100;
constexpr uint64_t kWebMaxHeaderBytes = 65536;

// What the connection's waits take; tests shorten them.
struct LWebConnectionTimeouts {
    unsigned requestLineMs = kWebRequestLineTimeoutMs;
    unsigned headerLineMs = kWebHeaderLineTimeoutMs;
    unsigned refusedSessionPauseMs = kWebRefusedSessionPauseMs;
};

class LWebConnection : public LDetachedThread {
public:
    LWebConnection(uint32_t peer, const char* root, const LWebConnectionTimeouts& limits);
    ~LWebConnection() override;

    // Keeps the last message of work run on this connection's monitor.
    void ShowMessage(const char* text) override;

    LSocket socket;
    LStringLongTemplate<char> lastMessage;
    char webRoot[kShortTextSize];
    uint32_t peerAddress;
    char peerText[16];
    LWebConnectionTimeouts timeouts;

protected:
    void Run() override;

private:
    // One request; true when the connection stays open for the next.
    bool ServeRequest(LWebRequest& request);
    bool ReadHeaders(LWebRequest& request);
    void LoadSession(LWebRequest& request);
    bool SendFixed(const char* reply);
};

// Reads the body named by "Content-Length" into the request's parameters; false when
// it sent the 500 reply (body too long) or could not read the body.
bool LWebReadContentLength(LWebConnection& connection, LWebRequest& request);
