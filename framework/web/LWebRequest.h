#pragma once
// One HTTP request as the connection hands it to a handler. Built on the connection's
// stack for each request; nothing of it survives into the next request. Connection
// thread only.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/web/LWebPeer.h"
#include "framework/web/LWebRequestParse.h"
#include "framework/web/LWebSession.h"

class LTaskMonitor;
class LWebConnection;
struct LSocket;

struct LWebRequest {
    LWebRequest() { path[0] = 0; }
    LWebRequest(const LWebRequest&) = delete;
    LWebRequest& operator=(const LWebRequest&) = delete;

    // The connection serving the request (null for a request built by a test); every
    // send passes monitor, which is the connection itself when there is one, so a
    // stopped server stops the send.
    LWebConnection* connection = nullptr;
    LTaskMonitor* monitor = nullptr;
    LSocket* socket = nullptr;
    // Query string and URL-encoded form body; a name given twice is stored twice.
    LStringTreeMap parameters;
    LStringTreeMap cookies;
    // Names in lower case; GetHeader and SetHeader take a name in any case.
    LStringTreeMap headers;
    // The decoded path without its leading '/' ("" for the main page).
    char path[kShortTextSize];
    // The client: its address (peer.address), and its user when it is on this machine.
    LWebPeer peer;
    // From the request line (kWebMethod...); only a POST may submit a form, so a link
    // or an image address can never change anything.
    int method = kWebMethodGet;
    // The target as sent, with its query string.
    LStringLongTemplate<char> target;
    LWebSession session;
    // The session cookie named no session: a reply that still has none tells the browser
    // to drop the cookie (LWebAppendSessionRefusal).
    bool sessionCookieRefused = false;
    // Cleared by every reply without a Content-Length, so the connection closes after it.
    bool keepAlive = false;

    const char* GetParam(const char* name, const char* fallback = "") const { return parameters.Get(name, fallback); }
    const char* GetHeader(const char* name, const char* fallback = "") const {
        return LWebFindHeader(headers, name, fallback);
    }
    bool HasSession() const { return session.HasSession(); }
};
