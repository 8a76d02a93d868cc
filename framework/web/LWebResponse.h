#pragma once
// The bare HTML reply that every page of the web access builds on. A page object is
// made by its handler for one request, run once and destroyed; it never owns the
// request. The page writes its reply into output as it goes and Process sends it in one
// piece at the end, so a reply can still gain a header line (a cookie) late and a page
// that is refused halfway never leaves half a document on the wire. Connection thread
// only.
#include <cstdarg>
#include <memory>
#include <string>

#include "framework/core/LStringListTemplate.h"
#include "framework/core/LStringLongTemplate.h"

struct LWebRequest;
class LWebGzipStream;

// An HTML page at least this long goes out gzip-compressed to a browser that takes it.
constexpr uint64_t kWebGzipFromBytes = 8192;

// Fixed texts written by the page classes go out with this time limit.
constexpr unsigned kWebPageSendTimeoutMs = 600000;

class LWebResponse {
public:
    explicit LWebResponse(LWebRequest& request);
    virtual ~LWebResponse();
    LWebResponse(const LWebResponse&) = delete;
    LWebResponse& operator=(const LWebResponse&) = delete;

    // Runs the page: access check, head, Build, scripts, end; then sends the reply.
    virtual void Process();
    // True when the request may see the page; otherwise it has written its answer (the
    // redirect to the logon page). The default asks for a session.
    virtual bool CheckAccess();
    virtual void Build() = 0;

    // Formats with the framework formatter (%H %J %U %V besides the numbers and %s)
    // onto the reply.
    void Printf(const char* format, ...);
    void PrintfV(const char* format, va_list args);
    void Write(const char* text);
    // Appends a text to the inline scripts unless exactly that text is there already.
    void AppendScriptFormat(const char* format, ...);
    // "<script src>" of a static script file, once per page.
    void IncludeScriptFile(const char* name);
    // The collected inline scripts in one script element (nothing when there are none).
    void WriteScripts();
    void WriteGetOffsetScript();
    const char* GetStyle() const { return style.GetText(); }

    // The status line. Pages carry what the account may see, so no browser keeps them (the
    // back button after logoff asks again). As written the reply closes the connection
    // after it; when it goes out to a client that keeps its connection, it is sent with
    // its length (or in chunks while it is still being written) and the connection stays.
    void WriteStatusHtml();
    // A 302 to location, as the whole reply (line breaks in it are dropped).
    void WriteRedirect(const char* location);
    // A header line (with its CR LF) for the text/plain replies built by dialogs.
    void AddHeaderLine(const char* line) { extraHeaders.Append(line); }
    // Sends what was written (nothing twice); false when the send failed.
    bool Flush();
    // Sends what was written so far and, once a client has taken it, frees its room for
    // what follows: for long pages past the point where their reply could still gain a
    // header line or turn into another one. Without a client everything stays in output.
    bool SendWritten();
    // Drops what was written but not sent.
    void DiscardOutput() {
        output.Empty();
        sentLength = 0;
        statusHtmlAt = kNoStatusHtml;
    }

    LWebRequest& request;
    LStringLongTemplate<char> scripts;
    LStringListTemplate<char> includedScripts;
    // List tables of the page whose icon links went out short (LWebListLinks.h).
    int shortLinkTables = 0;
    // List tables of the page whose cells take their alignment from a style sheet.
    int alignedTables = 0;
    bool getOffsetAdded = false;
    LStringLongTemplate<char> style;
    LStringLongTemplate<char> output;
    LStringLongTemplate<char> extraHeaders;
    // The status of WriteStatusHtml ("404 Not Found" for the message of a missing record).
    const char* status = "200 OK";
    // How much of output has gone out; the rest is sent by the next Flush.
    uint64_t sentLength = 0;

private:
    // Sends what was written; last ends a compressed reply, partial says the page goes
    // on being written after this part.
    bool SendPending(bool last, bool partial = false);
    // At the first send: whether the reply is compressed and how its end is told. A reply
    // that changes its header leaves it in head (without the blank line) and moves
    // sentLength past it; otherwise it goes out as written.
    void StartReply(bool last, bool partial, std::string& head);

    static constexpr uint64_t kNoStatusHtml = ~uint64_t(0);
    bool replyStarted = false;
    std::unique_ptr<LWebGzipStream> gzip;
    // Where WriteStatusHtml wrote its header in output, and whether the connection could
    // stay open then.
    uint64_t statusHtmlAt = kNoStatusHtml;
    bool keepAliveAsked = false;
    // The reply says its length (sent whole at once) or goes out in chunks, ended by the
    // last send.
    bool lengthFramed = false;
    bool chunked = false;
    // The framed reply has ended: nothing more belongs to it.
    bool framedEnd = false;
};

// The header text of a text/plain reply with the extra header lines (to which the
// request's session refusal is added).
void LWebAppendPlainHeader(LStringLongTemplate<char>& out, const LWebRequest& request,
                           LStringLongTemplate<char>& extraHeaders);
