/*
 * Keeps the table of routing calls that the web access settings run through, and the message boxes
 * they show. Callers take the table from WebRoutingCurrent and call a member; each starts as a
 * thin wrapper over the network layer until WebRoutingSetSeam swaps it. The questions share one
 * helper that returns the number of the clicked button, and ShowRoutingProblem builds on them.
 */
#include "app/settings/WebRouting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/install/MakerSites.h"
#include "app/install/OpenURL.h"
#include "framework/core/LSettings.h"
#include "framework/net/LNetReachability.h"
#include "framework/gui/LMessageBox.h"
#include "framework/web/LWebServer.h"

namespace {

void LocalAddress(int mode, char* out) { RoutingGetPublicAddressText(mode, out); }
int Wizard(LTaskMonitor& monitor, int port, int* publicPort) { return RoutingTestWizard(monitor, port, publicPort); }
int PublicAddress(LTaskMonitor& monitor, char* out) { return LNetGetExternalAddress(monitor, out); }
// A service that could not be asked tested nothing: no success to report.
int PortTest(LTaskMonitor& monitor, int port) {
    char seen[260] = "";
    int r = LNetTestPortReachable(monitor, uint16_t(port), seen);
    // A 0 with nothing written to seen becomes 2, so callers read it as failed; a 0 with text
    // stays 0, and other results pass through unchanged.
    return r == 0 && !seen[0] ? 2 : r;
}

WebRoutingSeam g_seam = {LocalAddress, Wizard, PublicAddress, PortTest};


}  // namespace

// A null member puts the network wrapper back rather than keeping an earlier replacement, so a
// table of nulls restores all four.
void WebRoutingSetSeam(const WebRoutingSeam& seam) {
    g_seam.localAddress = seam.localAddress ? seam.localAddress : LocalAddress;
    g_seam.runWizard = seam.runWizard ? seam.runWizard : Wizard;
    g_seam.detectPublicAddress = seam.detectPublicAddress ? seam.detectPublicAddress : PublicAddress;
    g_seam.testPort = seam.testPort ? seam.testPort : PortTest;
}

const WebRoutingSeam& WebRoutingCurrent() { return g_seam; }

int WebServerGetPublicPort() {
    int64_t port = LUserSettingsGetInt64("WebServer", "PublicPort", 0);
    // Checked as 64 bits before narrowing, so a huge value cannot wrap into a valid port: 8443 is
    // returned, while 0 or 70000 falls through to the server's own port.
    if (port > 0 && port <= 65535) return int(port);
    return int(WebServerGetPort());
}

void MakeKnowledgeBaseUrl(char* out260, int article) {
    snprintf(out260, 260, "https://%s/kb/jp/%d.html", kMakerSites.mainSite, article);
}

void OpenKnowledgeBaseArticle(int article) {
    char url[260];
    MakeKnowledgeBaseUrl(url, article);
    OpenURL(url);
}

namespace {

int Ask(LViewHandle owner, const char* text, const char* title, const char* b1, const char* b2, const char* b3) {
    LMessageBox box(owner, text, title);
    LMessageBox::SetText(box.button1, b1);
    LMessageBox::SetText(box.button2, b2);
    LMessageBox::SetText(box.button3, b3);
    return box.Run();
}

}  // namespace

bool WebRoutingAsk(LViewHandle owner, const char* text, const char* title, const char* first, const char* second) {
    return Ask(owner, text, title, first, second, "") == 1;
}

bool WebAccessConfirm(LViewHandle owner, const char* text, const char* title, const char* cancel,
                      const char* confirm) {
    // Confirm sits on the third button and the second has no text; every result except 3 counts as
    // cancel.
    return Ask(owner, text, title, cancel, "", confirm) == 3;
}

void WebRoutingTell(LViewHandle owner, const char* text, const char* title, const char* button) {
    Ask(owner, text, title, button, "", "");
}

bool ShowRoutingProblem(LViewHandle owner, bool again) {
    char error[260] = "";
    int article = 0;
    bool firstTime = RoutingShowPendingError(error, &article);
    // An empty text means there is nothing to show.
    if (!error[0] || (!firstTime && !again)) return false;
    constexpr char kTitle[] = "Orvanta 請求書作成ソフト";
    // Without an article there is no page to read more on.
    if (article == 0) WebRoutingTell(owner, error, kTitle, "続行");
    else if (WebRoutingAsk(owner, error, kTitle, "詳細情報", "続行")) OpenKnowledgeBaseArticle(article);
    // True means a box was shown, whichever button closed it.
    return true;
}
