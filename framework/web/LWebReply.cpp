#include "framework/web/LWebReply.h"

#include <cstring>

#include "framework/core/LFormat.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LSocket.h"
#include "framework/web/LWebRequest.h"

namespace {

bool SendFormatted(LWebRequest& request, unsigned extraTimeoutMs, const char* format, va_list args) {
    LStringLongTemplate<char> text;
    text.Reserve(kWebPrintfStartCapacity);
    LWebFormat(text, format, args);
    return LWebSendBytes(request, text.GetText(), text.GetLength(), (unsigned)text.GetLength() + extraTimeoutMs);
}

// A header value may not end its line: control bytes go.
void AppendHeaderToken(LStringLongTemplate<char>& out, const char* text) {
    for (const char* p = text ? text : ""; *p; p++)
        if ((unsigned char)*p >= 32 && *p != 127) out.AppendChar(*p);
}

}  // namespace

uint64_t LWebFormat(LStringLongTemplate<char>& out, const char* format, va_list args) {
    return LStringFormatCore(out, format, args);
}

bool LWebSendBytes(LWebRequest& request, const void* data, size_t length, unsigned timeoutMs) {
    if (!request.monitor || !request.socket) return false;
    return LSocketSendAll(*request.monitor, request.socket, data, length, timeoutMs) == 0;
}

bool LWebPrintf(LWebRequest& request, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool sent = SendFormatted(request, kWebHeaderSendTimeoutMs, format, args);
    va_end(args);
    return sent;
}


void LWebAppendSessionRefusal(const LWebRequest& request, LStringLongTemplate<char>& lines) {
    if (!request.sessionCookieRefused || request.HasSession()) return;
    LStringLongTemplate<char> cookie;
    cookie.AppendFormat("Set-Cookie: %s=", kWebSessionCookieName);
    if (lines.GetText() && strstr(lines.GetText(), cookie.GetText())) return;
    LWebSessionExpiredCookieHeader(lines);
}

bool LWebRedirect(LWebRequest& request, const char* location) {
    LStringLongTemplate<char> clean, cookie;
    AppendHeaderToken(clean, location);
    LWebAppendSessionRefusal(request, cookie);
    return LWebPrintf(request, "HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\n%s\r\n", clean.GetText(),
                      cookie.GetText() ? cookie.GetText() : "");
}

bool LWebBeginAjaxReply(LWebRequest& request, bool utf8) {
    request.keepAlive = false;
    LStringLongTemplate<char> header;
    header.Append("HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache, no-store\r\nContent-Type: text/plain");
    header.Append(utf8 ? "; charset=utf-8\r\n" : "\r\n");
    LWebAppendSessionRefusal(request, header);
    header.Append("\r\n");
    return LWebSendBytes(request, header.GetText(), header.GetLength(), kWebHeaderSendTimeoutMs);
}
