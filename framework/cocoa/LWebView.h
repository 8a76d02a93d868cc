#pragma once
// The sign-in page of a network service, shown in the user's own browser: the window's
// control is a panel saying the page is open there (with a button to open it again),
// and the provider's redirect comes back to a one-shot receiver on 127.0.0.1 (a port the
// system chooses), served from the main loop. A request under the match string becomes
// the intercepted address. The receiver closes after such a match, with the window, or
// at its time-out; Navigate opens it again (on a new port). Only http and https
// addresses are opened. Main thread.
#include "framework/core/LStringLongTemplate.h"

class LWindow;
class LCocoaWebViewImpl;

class LWebView {
public:
    // The panel as control id of window, placed over the client area.
    bool Create(LWindow* window, int controlId);
    // Binds to an existing panel; false (holder unchanged) when id is no such panel.
    bool Attach(LWindow* window, int controlId);

    // Interface: the sign-in panel: a page shown, the loopback receiver's redirect caught.
    // Opens address in the browser; false (nothing opened) for other schemes.
    bool Navigate(const char* address);
    // The address last navigated to, or last reached outside the match string.
    void GetURL(LLongString& out) const;
    // Interface: the address caught at the match string, and the string itself.
    void GetInterceptedURL(LLongString& out) const;
    // Interface: the address prefix at which navigation is caught.
    void SetMatchString(const char* prefix);
    // Interface: the loopback address to register as the redirect.
    // "http://127.0.0.1:<port>" of the receiver ("" when it is closed).
    void GetRedirectAddress(LLongString& out) const;
    bool IsReceiving() const;
    // Test seam: the tests shorten the wait for the redirect through it.
    // How long the receiver waits for the redirect (10 minutes by default).
    void SetReceiverTimeoutMs(unsigned ms);

private:
    LCocoaWebViewImpl* Impl() const;
    LWindow* m_window = nullptr;
    int m_id = 0;
};

namespace LWebViewWindow {
// Control 1000 between a visible toolbar and the status bar, at the window's full width.
void OnResize(LWindow* window, int widthPx, int heightPx);
}  // namespace LWebViewWindow

// Opens an address in the user's browser; tests put a fake in (null: the desktop's).
using LBrowserOpener = bool (*)(const char* address);
// Test seam: the tests take the address the browser would open through it.
void LWebViewSetBrowserOpener(LBrowserOpener opener);
