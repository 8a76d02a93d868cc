#include "app/settings/WebRouting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/install/MakerSites.h"
#include "app/install/OpenURL.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LMessageBox.h"
#include "framework/web/LWebServer.h"

const char* const kLocalAddressModes[] = {"自動", "スタティック（静的） IP", "コンピュータ　ホスト", "ホスト FQDN",
                                           "パブリック IPを使用する"};
const char* const kPublicAddressModes[] = {"静的IP（自動検出）", "静的IP（指定）", "ドメイン名を使用する", "不使用"};

namespace {

void HostAddress(int, char* out) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) snprintf(host, sizeof host, "127.0.0.1");
    snprintf(out, 260, "%s", host);
}

int NoWizard(LTaskMonitor&, int, int) { return 2; }
int NoPublicAddress(LTaskMonitor&, char* out) {
    out[0] = 0;
    return 2;
}
int NoPortTest(LTaskMonitor&, int) { return 2; }

WebRoutingSeam g_seam = {HostAddress, NoWizard, NoPublicAddress, NoPortTest};
WebAccessAsker g_asker = nullptr;

void Get(const char* key, char* out) { LUserSettingsGetString("Routing", key, "", out); }

}  // namespace

void WebRoutingSetSeam(const WebRoutingSeam& seam) {
    g_seam.localAddress = seam.localAddress ? seam.localAddress : HostAddress;
    g_seam.runWizard = seam.runWizard ? seam.runWizard : NoWizard;
    g_seam.detectPublicAddress = seam.detectPublicAddress ? seam.detectPublicAddress : NoPublicAddress;
    g_seam.testPort = seam.testPort ? seam.testPort : NoPortTest;
}

const WebRoutingSeam& WebRoutingCurrent() { return g_seam; }

bool RoutingSetError(char* out260, int* article) {
    Get("Error", out260);
    char number[260];
    Get("ErrorKB", number);
    *article = atoi(number);
    return out260[0] != 0;
}

bool RoutingShowPendingError(char* out260, int* article) {
    if (!RoutingSetError(out260, article)) return false;
    char shown[260];
    Get("ErrorDisplayed", shown);
    LSettingsSetString(kSettingsCurrentUser, "Routing", "ErrorDisplayed", "1");
    return shown[0] == 0 || strcmp(shown, "0") == 0;
}

void RoutingStoreError(const char* text, int article) {
    char number[16];
    snprintf(number, sizeof number, "%d", article);
    LSettingsSetString(kSettingsCurrentUser, "Routing", "Error", text);
    LSettingsSetString(kSettingsCurrentUser, "Routing", "ErrorKB", number);
    LSettingsSetString(kSettingsCurrentUser, "Routing", "ErrorDisplayed", "0");
}

void RoutingGetConfiguredAddress(int mode, char* out260) { Get(mode == 2 ? "DomainName" : "StaticIPAddress", out260); }

void RoutingSaveAddress(int mode, const char* text) {
    if (mode == 0 || mode == 1) LSettingsSetString(kSettingsCurrentUser, "Routing", "StaticIPAddress", text);
    if (mode == 2) LSettingsSetString(kSettingsCurrentUser, "Routing", "DomainName", text);
}

int WebServerGetPublicPort() {
    int64_t port = LUserSettingsGetInt64("WebServer", "PublicPort", 0);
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

void WebAccessSetAsker(WebAccessAsker asker) { g_asker = asker; }

namespace {

int Ask(LViewHandle owner, const char* text, const char* title, const char* b1, const char* b2, const char* b3) {
    if (g_asker) return g_asker(owner, text, title, b1, b2, b3);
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
    return Ask(owner, text, title, cancel, "", confirm) == 3;
}

void WebRoutingTell(LViewHandle owner, const char* text, const char* title, const char* button) {
    Ask(owner, text, title, button, "", "");
}
