#include "framework/web/LWebReply.h"

#include <cstring>

#include "framework/core/LFormat.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LSocket.h"
#include "framework/web/LWebRequest.h"

namespace {

// Up to this size a download is copied behind its header and sent with it: the browser
// is woken once for it, not once for the header and again for the file.
constexpr size_t kOneSendMaxBytes = 1 << 20;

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


bool LWebPrintfEscaped(LWebRequest& request, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool sent = SendFormatted(request, kWebBodySendTimeoutMs, format, args);
    va_end(args);
    return sent;
}

void LWebHtmlEscapeText(LStringLongTemplate<char>& out, const char* text) { LHtmlAppendEscapedLong(out, text); }
void LWebJsonEscape(LStringLongTemplate<char>& out, const char* text) { LJsonAppendEscapedLong(out, text); }
void LWebAttrEscape(LStringLongTemplate<char>& out, const char* text) { LScriptAppendEscapedLong(out, text); }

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

void LWebDownloadAsciiName(const char* name, LStringLongTemplate<char>& ascii) {
    ascii.Empty();
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name ? name : ""); *p; p++) {
        if ((*p & 0xC0) == 0x80) continue;  // the rest of a character already replaced
        bool kept = *p >= 0x20 && *p < 0x7F && *p != '%' && *p != ';' && *p != '"' && *p != '\\';
        ascii.AppendChar(kept ? char(*p) : '_');
    }
    if (!ascii.GetText()) ascii.SetText("");
}

bool LWebSendDownload(LWebRequest& request, const void* data, size_t length, const char* contentType,
                      const char* fileName, bool isInline) {
    LStringLongTemplate<char> ascii, type, header;
    LWebDownloadAsciiName(fileName, ascii);
    AppendHeaderToken(type, contentType);
    header.AppendFormat("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: %s\r\nContent-Disposition: "
                        "%s; filename=\"%s\"; filename*=UTF-8''%U\r\nCache-Control: private, no-store\r\n"
                        "Expires: Sun, 01 Jan 2012 00:00:01 GMT\r\nConnection: close\r\n\r\n",
                        length, type.GetText() ? type.GetText() : "", isInline ? "inline" : "attachment",
                        ascii.GetText(), fileName ? fileName : "");
    request.keepAlive = false;
    if (length <= kOneSendMaxBytes) {
        header.Append(static_cast<const char*>(data), uint64_t(length));
        return LWebSendBytes(request, header.GetText(), header.GetLength(), unsigned(length + kWebBodySendTimeoutMs));
    }
    if (!LWebSendBytes(request, header.GetText(), header.GetLength(), kWebHeaderSendTimeoutMs)) return false;
    return LWebSendBytes(request, data, length, unsigned(length + kWebBodySendTimeoutMs));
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
