#pragma once
// The routing work the web access settings run (the wizard, the public address, the
// connection test) through one seam, filled with the network layer's routing; tests
// replace it. Also the maker's knowledge-base articles and the questions of these
// windows. Main thread.
#include "framework/gui/LWindow.h"
#include "framework/net/Routing.h"

class LTaskMonitor;

struct WebRoutingSeam {
    // The address text of a local address mode (0 to 4).
    void (*localAddress)(int mode, char* out260);
    // Each: 0 done, 1 stopped, 2 failed.
    // The public port may change (a computer with a public address serves on its own).
    int (*runWizard)(LTaskMonitor& monitor, int port, int* publicPort);
    int (*detectPublicAddress)(LTaskMonitor& monitor, char* out260);
    int (*testPort)(LTaskMonitor& monitor, int port);
};
// Test seam: the tests answer the router and the port check.
// Null members keep the failing defaults.
void WebRoutingSetSeam(const WebRoutingSeam& seam);
const WebRoutingSeam& WebRoutingCurrent();


// WebServer/PublicPort, else Port, else 1096.
int WebServerGetPublicPort();

// "https://<maker site>/kb/jp/%d.html".
void MakeKnowledgeBaseUrl(char* out260, int article);
void OpenKnowledgeBaseArticle(int article);

// A question with two buttons over owner; true only for the first (Escape is "no").
bool WebRoutingAsk(LViewHandle owner, const char* text, const char* title, const char* first, const char* second);
// A confirmation whose default is to cancel: true only when confirm was clicked, never
// for Enter, Escape or closing the box.
bool WebAccessConfirm(LViewHandle owner, const char* text, const char* title, const char* cancel,
                      const char* confirm);
// A message with one button.
void WebRoutingTell(LViewHandle owner, const char* text, const char* title, const char* button);

// The stored routing problem in a message box over owner titled "Orvanta 請求書作成ソフト":
// its text with "詳細情報" (which opens its article) and "続行", or "続行" alone when it names
// no article; it is marked as offered. A problem offered before shows again only with
// again. False when nothing was shown.
bool ShowRoutingProblem(LViewHandle owner, bool again);
