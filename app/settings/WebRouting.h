#pragma once
// The routing work the web access settings run (the wizard, the public address, the
// connection test) through one seam the routing code fills; until then each reports a
// failure. Also the stored routing problem, the maker's knowledge-base articles and the
// questions of these windows. Main thread.
#include "framework/gui/LWindow.h"

class LTaskMonitor;

struct WebRoutingSeam {
    // The address text of a local address mode (0 to 4).
    void (*localAddress)(int mode, char* out260);
    // Each: 0 done, 1 stopped, 2 failed.
    int (*runWizard)(LTaskMonitor& monitor, int port, int publicPort);
    int (*detectPublicAddress)(LTaskMonitor& monitor, char* out260);
    int (*testPort)(LTaskMonitor& monitor, int port);
};
// Null members keep the failing defaults.
void WebRoutingSetSeam(const WebRoutingSeam& seam);
const WebRoutingSeam& WebRoutingCurrent();

// Routing/Error and Routing/ErrorKB; true when a problem is stored.
bool RoutingSetError(char* out260, int* article);
// True once per stored problem (Routing/ErrorDisplayed).
bool RoutingShowPendingError(char* out260, int* article);
void RoutingStoreError(const char* text, int article);
// The labels of the local address modes (5) and the public address modes (4).
extern const char* const kLocalAddressModes[];
extern const char* const kPublicAddressModes[];
constexpr int kLocalAddressModeCount = 5;
constexpr int kPublicAddressModeCount = 4;
// Routing/DomainName for mode 2, Routing/StaticIPAddress otherwise.
void RoutingGetConfiguredAddress(int mode, char* out260);
// Modes 0 and 1 store the static address, 2 the domain name, others nothing.
void RoutingSaveAddress(int mode, const char* text);

// WebServer/PublicPort, else Port, else 1096.
int WebServerGetPublicPort();

// "https://<maker site>/kb/jp/%d.html".
void MakeKnowledgeBaseUrl(char* out260, int article);
void OpenKnowledgeBaseArticle(int article);

// The message box of these windows (1, 2 or 3 as LMessageBox::Run; an empty title
// shows no button). Tests replace the box; null restores it.
using WebAccessAsker = int (*)(LViewHandle owner, const char* text, const char* title, const char* button1,
                               const char* button2, const char* button3);
void WebAccessSetAsker(WebAccessAsker asker);
// A question with two buttons over owner; true only for the first (Escape is "no").
bool WebRoutingAsk(LViewHandle owner, const char* text, const char* title, const char* first, const char* second);
// A confirmation whose default is to cancel: true only when confirm was clicked, never
// for Enter, Escape or closing the box.
bool WebAccessConfirm(LViewHandle owner, const char* text, const char* title, const char* cancel,
                      const char* confirm);
// A message with one button.
void WebRoutingTell(LViewHandle owner, const char* text, const char* title, const char* button);
