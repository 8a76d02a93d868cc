/*
 * Gives handlers their login check, their short replies and the clock behind WebPagesNow. A
 * handler asks WebHandlerLogin first and stops on false, since the request has then been answered.
 */
#include "app/webpages/WebHandlerFrame.h"

#include <atomic>

#include "framework/web/LWebAccess.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

// Only the login check's answer is ever written through it.
class LHandlerLoginCheck : public LWebPage {
public:
    explicit LHandlerLoginCheck(LWebRequest& request) : LWebPage(request, "") {}
    void Build() override {}
};

time_t SystemNow() { return time(nullptr); }

// Atomic, so the clock can be replaced on one thread while another reads it.
std::atomic<time_t (*)()> g_clock{SystemNow};

}  // namespace

bool WebHandlerLogin(LWebRequest& request) {
    if (!WebRequireSession(request)) return false;
    LHandlerLoginCheck check(request);
    if (WebCheckLogin(check)) return true;
    // The check's answer goes through the page, and Flush sends it before the handler ends.
    check.Flush();
    return false;
}

void WebAnswerNothing(LWebRequest& request) {
    // Agrees with the Connection: close header sent below.
    request.keepAlive = false;
    static const char kEmptyReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    LWebSendBytes(request, kEmptyReply, sizeof kEmptyReply - 1, kWebHeaderSendTimeoutMs);
}

bool WebHandlerMayChange(LWebRequest& request) { return LWebSubmitAllowed(request) && !WebIsViewOnly(request); }

void WebSendAjaxReply(LWebRequest& request, const LStringLongTemplate<char>& body) {
    // With an empty body, nothing follows what LWebBeginAjaxReply has sent.
    if (LWebBeginAjaxReply(request, true) && body.GetLength() > 0)
        LWebSendBytes(request, body.GetText(), body.GetLength(), kWebBodySendTimeoutMs);
}

void WebPagesSetClock(time_t (*now)()) { g_clock = now ? now : SystemNow; }

time_t WebPagesNow() { return g_clock.load()(); }
