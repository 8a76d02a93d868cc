#include "framework/web/LWebResponse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/web/LWebGzipStream.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {
constexpr const char* kGetOffsetScript =
    "function getOffset(element) {var x = 0;var y = 0;while (element && !isNaN(element.offsetLeft) && "
    "!isNaN(element.offsetTop)) {x += element.offsetLeft;y += element.offsetTop;element = "
    "element.offsetParent;};return {top: y, left: x};}\n";
}  // namespace

LWebResponse::LWebResponse(LWebRequest& webRequest) : request(webRequest) {}

LWebResponse::~LWebResponse() {
    // Pages that run their own Process end with a plain Flush: a compressed or chunked
    // reply gets its end here, when the page is done with it.
    if (gzip || chunked) SendPending(true);
}

bool LWebResponse::CheckAccess() { return request.HasSession(); }

void LWebResponse::Process() {
    if (CheckAccess()) {
        WriteStatusHtml();
        Write("<html><head><title>Orvanta 請求書作成ソフト</title><link href=s.css type='text/css' rel=stylesheet>"
              "<link href=print.css type='text/css' media=print rel=stylesheet>");
        if (!style.IsEmpty()) Printf("<style type='text/css'>%s</style>", style.GetText());
        Write("</head><body>");
        Build();
        WriteScripts();
        Write("</body></html>");
    }
    SendPending(true);
}

void LWebResponse::PrintfV(const char* format, va_list args) { output.AppendFormatV(format, args); }

void LWebResponse::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintfV(format, args);
    va_end(args);
}

void LWebResponse::Write(const char* text) { output.Append(text ? text : ""); }

void LWebResponse::AppendScriptFormat(const char* format, ...) {
    LStringLongTemplate<char> text;
    va_list args;
    va_start(args, format);
    text.AppendFormatV(format, args);
    va_end(args);
    if (text.IsEmpty() || strstr(scripts.GetText(), text.GetText())) return;
    scripts.AppendString(text);
}

void LWebResponse::IncludeScriptFile(const char* name) {
    for (uint64_t i = 0; i < includedScripts.GetCount(); i++)
        if (strcmp(includedScripts.Get(i), name) == 0) return;
    includedScripts.Add(name);
    Printf("<script type='text/javascript' src='%H'></script>", name);
}

void LWebResponse::WriteScripts() {
    if (scripts.IsEmpty()) return;
    Write("<script type='text/javascript'><!--\n");
    Write(scripts.GetText());
    Write("\n//-->\n</script>");
}

void LWebResponse::WriteGetOffsetScript() {
    if (getOffsetAdded) return;
    getOffsetAdded = true;
    AppendScriptFormat("%s", kGetOffsetScript);
}

void LWebResponse::WriteStatusHtml() {
    statusHtmlAt = output.GetLength();
    keepAliveAsked = request.keepAlive;
    Printf("HTTP/1.1 %s\r\nConnection: close\r\nCache-Control: no-cache, no-store\r\nContent-Type: text/html; "
           "charset=utf-8\r\n",
           status);
    Write(kWebFrameHeaders);
    LWebAppendSessionRefusal(request, extraHeaders);
    Write(extraHeaders.GetText());
    Write("\r\n");
    request.keepAlive = false;
}

void LWebResponse::WriteRedirect(const char* location) {
    DiscardOutput();
    LStringLongTemplate<char> clean;
    for (const char* p = location ? location : ""; *p; p++)
        if ((unsigned char)*p >= 32 && *p != 127) clean.AppendChar(*p);
    LWebAppendSessionRefusal(request, extraHeaders);
    Printf("HTTP/1.1 302 Found\r\nLocation: %s\r\nConnection: close\r\nContent-Length: 0\r\n%s\r\n", clean.GetText(),
           extraHeaders.GetText());
    request.keepAlive = false;
}

bool LWebResponse::Flush() { return SendPending(false); }

bool LWebResponse::SendPending(bool last, bool partial) {
    std::string head;
    if (!replyStarted && request.socket && request.monitor && output.GetLength() > sentLength) {
        replyStarted = true;
        StartReply(last, partial, head);
    }
    if (framedEnd) {
        // Bytes after the end a reply told cannot reach the client as part of it.
        if (output.GetLength() > sentLength) request.keepAlive = false;
        sentLength = output.GetLength();
        return true;
    }
    if (!gzip && !chunked && head.empty()) {
        // output stays whole after sending: tests read the reply from it without a socket.
        if (output.GetLength() <= sentLength) return true;
        uint64_t from = sentLength;
        sentLength = output.GetLength();
        return LWebSendBytes(request, output.GetText() + from, output.GetLength() - from, kWebPageSendTimeoutMs);
    }
    LStringLongTemplate<char> packed;
    const char* body = output.GetText() + sentLength;
    uint64_t length = output.GetLength() - sentLength;
    sentLength = output.GetLength();
    bool ok = true;
    if (gzip) {
        ok = gzip->Append(body, length, packed);
        if (ok && last) ok = gzip->Finish(packed);
        if (last) gzip.reset();
        body = packed.GetText();
        length = packed.GetLength();
    }
    if (lengthFramed) {
        head += "Content-Length: " + std::to_string(length) + "\r\n";
        lengthFramed = false;
        framedEnd = true;
    }
    if (!head.empty()) head += "\r\n";
    // A chunk of no bytes would end the reply: only the last send writes one.
    std::string chunkEnd;
    if (chunked && length > 0) {
        char size[24];
        snprintf(size, sizeof size, "%llx\r\n", static_cast<unsigned long long>(length));
        head += size;
        chunkEnd = "\r\n";
    }
    if (chunked && last) {
        chunkEnd += "0\r\n\r\n";
        chunked = false;
        framedEnd = true;
    }
    // A short reply goes out in one piece.
    if (length < 16384) {
        head.append(body, length);
        head += chunkEnd;
        length = 0;
        chunkEnd.clear();
    }
    ok = ok && (head.empty() || LWebSendBytes(request, head.data(), head.size(), kWebPageSendTimeoutMs)) &&
         (length == 0 || LWebSendBytes(request, body, length, kWebPageSendTimeoutMs)) &&
         (chunkEnd.empty() || LWebSendBytes(request, chunkEnd.data(), chunkEnd.size(), kWebPageSendTimeoutMs));
    // A reply cut short leaves the client nothing to tell where the next would begin.
    if (!ok) request.keepAlive = false;
    return ok;
}

void LWebResponse::StartReply(bool last, bool partial, std::string& head) {
    const char* text = output.GetText() + sentLength;
    const char* headerEnd = strstr(text, "\r\n\r\n");
    if (!headerEnd) return;
    size_t headerLength = size_t(headerEnd - text) + 2;  // through the last header line's CR LF
    uint64_t bodyLength = output.GetLength() - sentLength - headerLength - 2;
    std::string header(text, headerLength);
    // Decided at the first send: a short page is not worth compressing; a page sent in
    // parts while it is written is a long one.
    bool compress = strncmp(text, "HTTP/1.1 200 ", 13) == 0 &&
                    header.find("Content-Type: text/html") != std::string::npos &&
                    header.find("Content-Encoding:") == std::string::npos &&
                    header.find("Content-Length:") == std::string::npos && (partial || bodyLength >= kWebGzipFromBytes) &&
                    LWebAcceptsGzip(request.GetHeader("Accept-Encoding", ""));
    // A page's own header ends the reply by closing the connection. A client that keeps
    // its connection is told where the reply ends instead, and the connection stays for
    // its next request (an HTTP/1.1 client reads chunks).
    constexpr const char kClose[] = "Connection: close\r\n";
    size_t close = header.find(kClose);
    bool frame = keepAliveAsked && statusHtmlAt == sentLength && close != std::string::npos &&
                 header.find("Content-Length:") == std::string::npos &&
                 header.find("Transfer-Encoding:") == std::string::npos;
    if (!compress && !frame) return;
    if (frame) {
        header.erase(close, sizeof kClose - 1);
        // Only the whole reply at once has a length to tell; one that goes on being
        // written goes out in chunks.
        if (last) lengthFramed = true;
        else {
            chunked = true;
            header += "Transfer-Encoding: chunked\r\n";
        }
        request.keepAlive = true;
    }
    if (compress) {
        gzip = std::make_unique<LWebGzipStream>();
        // The form token guards every change a page can post; pages echo the user's own and
        // other people's text beside it.
        if (request.HasSession()) gzip->AddSecret(LWebSessionToken(request));
        header += "Content-Encoding: gzip\r\nVary: Accept-Encoding\r\n";
    }
    sentLength += headerLength + 2;
    head = std::move(header);
}

bool LWebResponse::SendWritten() {
    if (!request.socket || !request.monitor) return false;
    if (!SendPending(false, true)) return false;
    DiscardOutput();
    return true;
}

void LWebAppendPlainHeader(LStringLongTemplate<char>& out, const LWebRequest& request,
                           LStringLongTemplate<char>& extraHeaders) {
    out.Append("HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache, no-store\r\nContent-Type: text/plain; "
               "charset=utf-8\r\n");
    LWebAppendSessionRefusal(request, extraHeaders);
    out.Append(extraHeaders.GetText());
    out.Append("\r\n");
}
