#include "framework/web/LWebConnection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LFormat.h"
#include "framework/core/LThreadNames.h"
#include "framework/net/LSocketReadLine.h"
#include "framework/net/LWebParseQueryString.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebRequestParse.h"
#include "framework/web/LWebStaticFile.h"

namespace {

const char kNotImplemented[] = "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n";
const char kNotFoundClose[] = "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n";
const char kContentTooLong[] = "HTTP/1.1 500 Content Length Too Long\r\nContent-Length: 0\r\n\r\n";

}  // namespace

LWebConnection::LWebConnection(uint32_t peer, const char* root, const LWebConnectionTimeouts& limits)
    : peerAddress(peer), timeouts(limits) {
    LStringShortTemplate<char> copy(root);
    memcpy(webRoot, copy.GetText(), strlen(copy.GetText()) + 1);
    LWebFormatAddress(peer, peerText);
}

LWebConnection::~LWebConnection() { socket.Close(); }

void LWebConnection::ShowMessage(const char* text) { lastMessage.SetText(text); }

bool LWebConnection::SendFixed(const char* reply) {
    return LSocketSendAll(*this, &socket, reply, strlen(reply), kWebFixedReplyTimeoutMs) == 0;
}

void LWebConnection::Run() {
    LThreadSetName("WEBC");
    for (;;) {
        LWebRequest request;
        request.connection = this;
        request.monitor = this;
        request.socket = &socket;
        request.peerAddress = peerAddress;
        bool keepAlive = ServeRequest(request);
        // A changed session is written back whatever the request came to.
        request.session.Save();
        request.session.Close();
        if (!keepAlive || IsStopRequested()) break;
    }
    socket.Close();
}

bool LWebConnection::ReadHeaders(LWebRequest& request) {
    LStringLongTemplate<char> line;
    uint64_t total = 0;
    for (int count = 0;; count++) {
        line.Empty();
        if (LSocketReadLine(*this, &socket, &line, timeouts.headerLineMs) != 0) return false;
        if (line.IsEmpty()) return true;
        total += line.GetLength();
        // A head without end is an attack on memory: drop the connection.
        if (count >= kWebMaxHeaderLines || total > kWebMaxHeaderBytes) return false;
        LWebParseHeaderLine(&request.headers, line.GetText());
    }
}

void LWebConnection::LoadSession(LWebRequest& request) {
    const char* cookie = request.cookies.Get(kWebSessionCookieName, nullptr);
    LWebRateTable& sessions = LWebSessionTable();
    if (LWebSessionAttemptLimit(sessions, peerAddress, kWebSessionShortLimit, kWebSessionLongLimit)) {
        LWebRateCountAttempt(sessions, peerAddress);
        LWebTraceFormat(kWebTraceRateLimit,
                        "IPRateLimit: セッションログインを試みる回数が制限を超えました。IPをブロック %s", peerText);
        if (cookie) Sleep(timeouts.refusedSessionPauseMs);
        return;
    }
    if (request.session.Load(cookie ? cookie : "")) {
        LWebMarkTrusted(LWebConnectionTable(), peerAddress);
        LWebMarkTrusted(sessions, peerAddress);
    } else {
        LWebRateCountAttempt(sessions, peerAddress);
    }
}

bool LWebReadContentLength(LWebConnection& connection, LWebRequest& request) {
    int64_t length = LWebContentLengthOf(request.GetHeader("Content-Length"));
    if (length <= 0) return true;
    if (length > kWebMaxContentLength) {
        LWebLogFormat(kWebLogError, "Weblet: Content too long: %s %s", connection.peerText, request.path);
        LSocketSendAll(connection, &connection.socket, kContentTooLong, sizeof kContentTooLong - 1,
                       kWebFixedReplyTimeoutMs);
        return false;
    }
    char* body = (char*)malloc((size_t)length + 1);
    if (!body) return false;
    size_t count = 0;
    int result = LSocketReceiveExact(connection, &connection.socket, body, (size_t)length, &count,
                                     (unsigned)length + kWebBodyTimeoutExtraMs);
    if (result == 0) {
        body[length] = 0;
        LWebParseQueryString(&request.parameters, body);
    }
    free(body);
    return result == 0;
}

bool LWebConnection::ServeRequest(LWebRequest& request) {
    LStringLongTemplate<char> line;
    if (LSocketReadLine(*this, &socket, &line, timeouts.requestLineMs) != 0) return false;

    LWebRequestLine requestLine;
    LWebParseRequestLine(line.GetText(), &requestLine);
    int method = LWebParseMethod(requestLine.method);
    if (method != kWebMethodGet && method != kWebMethodPost) {
        SendFixed(kNotImplemented);
        return false;
    }
    request.method = method;
    request.target = requestLine.target;
    char decoded[kShortTextSize];
    LWebDecodeTarget(request.target.GetText(), decoded, &request.parameters);
    if (decoded[0] != '/') {
        LWebLogFormat(kWebLogError, "Weblet: Invalid Request URI: %s %s", peerText, decoded);
        SendFixed(kNotFoundClose);
        return false;
    }
    if (LWebIsProbePath(decoded)) {
        LWebPenaliseIp(LWebConnectionTable(), peerAddress);
        LWebLogFormat(kWebLogNormal, "Weblet: Bot access request URI: %s %s", peerText, decoded);
        SendFixed(kNotFoundClose);
        return false;
    }
    memcpy(request.path, decoded + 1, strlen(decoded + 1) + 1);

    if (!ReadHeaders(request)) return false;
    const char* connectionHeader = request.GetHeader("Connection");
    request.keepAlive = requestLine.AtLeastHttp11() && !strstr(connectionHeader, "close");
    // A body this server does not read would be taken for the next request.
    if (request.headers.Find("Transfer-Encoding")) request.keepAlive = false;

    bool readBody = false;
    const LWebHandlerEntry* entry = LWebFindHandler(request, method, &readBody);
    if (entry) {
        char threadName[kShortTextSize];
        LFormatToChars(threadName, sizeof threadName, "WEB-%s", request.path);
        LThreadSetName(threadName);
        LWebParseCookies(&request.cookies, request.GetHeader("Cookie"));
        if (entry->loadSession) LoadSession(request);
        if (readBody && !LWebReadContentLength(*this, request)) {
            LThreadSetName("WEBC");
            return false;
        }
        entry->handler(request);
        LThreadSetName("WEBC");
        return request.keepAlive;
    }
    if (strstr(request.path, "..")) {
        LWebLogFormat(kWebLogError,
                      "Weblet: Bad request: %s %s. If this is a bot, please add the filepath to gszaWebletURLPathGreyList.",
                      peerText, request.path);
        SendFixed(kNotFoundClose);
        return false;
    }
    if (LWebContentLengthOf(request.GetHeader("Content-Length")) > 0) request.keepAlive = false;
    LStringShortTemplate<char> file;
    if (LWebResolveUnderRoot(webRoot, request.path, file)) {
        LWebSendStaticFile(*this, &socket, file.GetText(), request.GetHeader("If-None-Match"),
                           request.GetHeader("If-Modified-Since"), &request);
    } else {
        char shown[kShortTextSize];
        LFormatToChars(shown, sizeof shown, "%s/%s", webRoot, request.path);
        LWebSendFileNotFound(*this, &socket, shown, &request);
    }
    return request.keepAlive;
}
