// The sign-in page opened in the (fake) browser, and the loopback receiver that takes
// the provider's redirect from the main loop.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/cocoa/LWebView.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Filled by FakeBrowser and cleared at the start of the tests that navigate, so that what they
// compare comes from their own Navigate calls.
std::vector<std::string> g_opened;

// Reports success as an opener that started a browser would, and keeps the address, so Navigate
// can be checked with no browser running.
bool FakeBrowser(const char* address) {
    g_opened.push_back(address);
    return true;
}

// Sends request to the receiver at address ("http://127.0.0.1:<port>") from a thread
// while the main loop runs, and gives the whole answer.
std::string Fetch(const std::string& address, const std::string& request) {
    // The last colon is the one before the port, as the scheme has a colon too: an address ending
    // in ":5000" gives 5000. With no colon or no digits after it std::stoi throws, so the receiver
    // must already have an address.
    int port = std::stoi(address.substr(address.rfind(':') + 1));
    std::string answer;
    // Set by the client thread and polled by the main one, hence atomic. The plain string answer
    // needs no lock because it is read only after the join.
    std::atomic<bool> done{false};
    // The receiver answers from the main loop, so the blocking connect and recv must run
    // elsewhere. On this thread they would wait for an answer that only this thread can produce.
    std::thread client([&] {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // When the connection fails, answer stays as it was and done is still set, so the caller's
        // comparison fails at once instead of after the whole wait.
        if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
            (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            // Reading goes on until recv gives 0, when the receiver closes the connection, or a
            // negative error. The block has no terminating null, so each piece is appended by its
            // length.
            char block[4096];
            ssize_t n;
            while ((n = recv(fd, block, sizeof block, 0)) > 0) answer.append(block, static_cast<size_t>(n));
        }
        close(fd);
        done = true;
    });
    // This is where the receiver gets to run and serve the request. The join that follows must
    // come before the return, as the thread writes to locals of this function.
    PumpUntil([&] { return done.load(); }, kUserWaitMs);
    client.join();
    return answer;
}

std::string Get(const std::string& address, const std::string& target) {
    return Fetch(address, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// The getters fill an LLongString passed by reference. Taking the getter as a member pointer lets
// one helper turn each of them into a std::string that can be compared and printed.
std::string Text(void (LWebView::*get)(LLongString&) const, const LWebView& view) {
    LLongString out;
    (view.*get)(out);
    return out.GetText();
}

// The body runs as the window's inspect step. A failed ASSERT inside it leaves only that lambda,
// so the caller still goes on to take the fake browser out.
void WithWindow(const std::function<void(ReadyDialog*)>& body) {
    ReadyDialog window;
    window.inspect = body;
    RunReadyDialog(window, 400, 300);
}

TEST(WebView, TheRedirectUnderTheMatchStringIsInterceptedAndEchoedNowhere) {
    g_opened.clear();
    LWebViewSetBrowserOpener(FakeBrowser);
    WithWindow([](ReadyDialog* d) {
        LWebView view;
        ASSERT_TRUE(view.Create(d, 1000));
        std::string receiver = Text(&LWebView::GetRedirectAddress, view);
        ASSERT_EQ(receiver.compare(0, 17, "http://127.0.0.1:"), 0) << receiver;
        // The port is part of the match, so the receiver's address has to be asked for first, and
        // the match has to be set before the redirect arrives.
        view.SetMatchString((receiver + "/callback").c_str());
        const std::string page = "https://auth.example/authorize?redirect_uri=" + receiver + "/callback&state=S";
        ASSERT_TRUE(view.Navigate(page.c_str()));
        ASSERT_EQ(g_opened, std::vector<std::string>{page});
        EXPECT_EQ(Text(&LWebView::GetURL, view), page);

        std::string answer = Get(receiver, "/callback?code=X&state=S");
        EXPECT_EQ(answer.compare(0, 15, "HTTP/1.1 200 OK"), 0) << answer;
        // The page shown to the user must repeat neither the parameter's name nor its value.
        EXPECT_EQ(answer.find("code"), std::string::npos);
        EXPECT_EQ(answer.find("X&state"), std::string::npos);
        EXPECT_EQ(Text(&LWebView::GetInterceptedURL, view), receiver + "/callback?code=X&state=S");
        EXPECT_FALSE(view.IsReceiving());  // one-shot

        // Navigating again opens a new receiver; its match replaces the first.
        ASSERT_TRUE(view.Navigate(page.c_str()));
        std::string second = Text(&LWebView::GetRedirectAddress, view);
        ASSERT_FALSE(second.empty());
        view.SetMatchString((second + "/callback").c_str());
        // The code and state differ from the first round, so a result left over from it could not
        // pass.
        Get(second, "/callback?code=Y&state=T");
        EXPECT_EQ(Text(&LWebView::GetInterceptedURL, view), second + "/callback?code=Y&state=T");

        // Another web view of the window is found by Attach; a button is not one.
        LWebView again;
        // This second object never navigated, yet it reads the same intercepted address: the
        // result belongs to control 1000, not to the LWebView that set it up.
        EXPECT_TRUE(again.Attach(d, 1000));
        EXPECT_EQ(Text(&LWebView::GetInterceptedURL, again), second + "/callback?code=Y&state=T");
        d->CreateButtonDefault(7, "OK");
        LWebView none;
        EXPECT_FALSE(none.Attach(d, 7));
        EXPECT_EQ(Text(&LWebView::GetURL, none), "");
    });
    LWebViewSetBrowserOpener(nullptr);
}

TEST(WebView, OnlyWebAddressesOpenAndHostileRequestsAreRefused) {
    g_opened.clear();
    LWebViewSetBrowserOpener(FakeBrowser);
    WithWindow([](ReadyDialog* d) {
        LWebView view;
        ASSERT_TRUE(view.Create(d, 1000));
        for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.com/", "", "-h"})
            EXPECT_FALSE(view.Navigate(address)) << address;
        EXPECT_TRUE(g_opened.empty());

        std::string receiver = Text(&LWebView::GetRedirectAddress, view);
        view.SetMatchString((receiver + "/callback").c_str());
        // The code alone is 20 x 1024 = 20480 characters, which the receiver refuses with 431, the
        // HTTP status for header fields that are too large.
        std::string huge = "GET /callback?code=" + std::string(20 * 1024, 'a') + " HTTP/1.1\r\n\r\n";
        std::string answer = Fetch(receiver, huge);
        EXPECT_EQ(answer.compare(0, 12, "HTTP/1.1 431"), 0) << answer.substr(0, 40);
        EXPECT_EQ(Fetch(receiver, "POST /callback?code=Z HTTP/1.1\r\n\r\n").compare(0, 12, "HTTP/1.1 400"), 0);
        EXPECT_EQ(Text(&LWebView::GetInterceptedURL, view), "");
        // Refused requests do not use up the one-shot receiver; the real redirect can still come.
        EXPECT_TRUE(view.IsReceiving());

        // Outside the match string a request is only where the page went.
        Get(receiver, "/elsewhere?x=1");
        EXPECT_EQ(Text(&LWebView::GetInterceptedURL, view), "");
        view.SetMatchString("");
        Get(receiver, "/landing");
        EXPECT_EQ(Text(&LWebView::GetURL, view), receiver + "/landing");

        view.SetReceiverTimeoutMs(50);
        EXPECT_EQ(Text(&LWebView::GetRedirectAddress, view), receiver);  // the same port
        // No request arrives here, so it is the 50 ms limit that ends the receiving.
        EXPECT_TRUE(PumpUntil([&] { return !view.IsReceiving(); }, kUserWaitMs));
    });
    LWebViewSetBrowserOpener(nullptr);
}

TEST(WebView, ResizingKeepsThePanelOverTheClientArea) {
    WithWindow([](ReadyDialog* d) {
        LWebView view;
        ASSERT_TRUE(view.Create(d, 1000));
        // The top inset moves the panel down and is taken off its height, so the bottom edge stays
        // at 300: with an inset of 40, y would be 40 and the height 260.
        LWebViewWindow::OnResize(d, 400, 300);
        int x, y, w, h;
        ASSERT_TRUE(d->GetControlRect(1000, &x, &y, &w, &h));
        int inset = LWindowGetContentTopInset(d->GetViewHandle());
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, inset);
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 300 - inset);
    });
}

}  // namespace
