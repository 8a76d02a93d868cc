#include "framework/web/LWebResponse.h"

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

LWebResponse::~LWebResponse() = default;

bool LWebResponse::CheckAccess() { return request.HasSession(); }

void LWebResponse::Process() {
    processing = true;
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
    processing = false;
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
    Printf("HTTP/1.1 %s\r\nConnection: close\r\nCache-Control: no-cache, no-store\r\nContent-Type: text/html; "
           "charset=utf-8\r\n",
           status);
    Write(kWebFrameHeaders);
    Write(extraHeaders.GetText());
    Write("\r\n");
    request.keepAlive = false;
}

void LWebResponse::WriteRedirect(const char* location) {
    DiscardOutput();
    LStringLongTemplate<char> clean;
    for (const char* p = location ? location : ""; *p; p++)
        if ((unsigned char)*p >= 32 && *p != 127) clean.AppendChar(*p);
    Printf("HTTP/1.1 302 Found\r\nLocation: %s\r\nConnection: close\r\nContent-Length: 0\r\n%s\r\n", clean.GetText(),
           extraHeaders.GetText());
    request.keepAlive = false;
}

bool LWebResponse::Flush() { return SendPending(false); }

bool LWebResponse::SendPending(bool last) {
    if (!replyStarted && request.socket && request.monitor && output.GetLength() > sentLength) {
        replyStarted = true;
        if (processing && !StartReply(last)) return false;
    }
    if (gzip) {
        LStringLongTemplate<char> packed;
        uint64_t from = sentLength;
        sentLength = output.GetLength();
        bool ok = gzip->Append(output.GetText() + from, output.GetLength() - from, packed);
        if (ok && last) ok = gzip->Finish(packed);
        if (last) gzip.reset();
        return ok && (packed.IsEmpty() || LWebSendBytes(request, packed.GetText(), packed.GetLength(), kWebPageSendTimeoutMs));
    }
    // output stays whole after sending: tests read the reply from it without a socket.
    if (output.GetLength() <= sentLength) return true;
    uint64_t from = sentLength;
    sentLength = output.GetLength();
    return LWebSendBytes(request, output.GetText() + from, output.GetLength() - from, kWebPageSendTimeoutMs);
}

bool LWebResponse::StartReply(bool last) {
    const char* text = output.GetText() + sentLength;
    const char* headerEnd = strstr(text, "\r\n\r\n");
    if (!headerEnd) return true;
    size_t headerLength = size_t(headerEnd - text) + 2;  // through the last header line's CR LF
    uint64_t bodyLength = output.GetLength() - sentLength - headerLength - 2;
    std::string header(text, headerLength);
    // A page that ends below the threshold is not worth compressing; one that is sent in
    // parts is long already.
    bool compress = strncmp(text, "HTTP/1.1 200 ", 13) == 0 && header.find("Content-Type: text/html") != std::string::npos &&
                    header.find("Content-Encoding:") == std::string::npos &&
                    header.find("Content-Length:") == std::string::npos && (!last || bodyLength >= kWebGzipFromBytes) &&
                    LWebAcceptsGzip(request.GetHeader("Accept-Encoding", ""));
    if (!compress) return true;
    gzip = std::make_unique<LWebGzipStream>();
    // The form token guards every change a page can post; pages echo the user's own and
    // other people's text beside it.
    if (request.HasSession()) gzip->AddSecret(LWebSessionToken(request));
    header += "Content-Encoding: gzip\r\nVary: Accept-Encoding\r\n\r\n";
    sentLength += headerLength + 2;
    return LWebSendBytes(request, header.data(), header.size(), kWebPageSendTimeoutMs);
}

bool LWebResponse::SendWritten() {
    if (!request.socket || !request.monitor) return false;
    if (!Flush()) return false;
    DiscardOutput();
    return true;
}

void LWebAppendPlainHeader(LStringLongTemplate<char>& out, const LStringLongTemplate<char>& extraHeaders) {
    out.Append("HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache, no-store\r\nContent-Type: text/plain; "
               "charset=utf-8\r\n");
    out.Append(extraHeaders.GetText());
    out.Append("\r\n");
}
