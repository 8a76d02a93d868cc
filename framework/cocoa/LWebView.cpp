/*
 * Sends the user to a sign-in page in the desktop's browser and catches the redirect with a small
 * HTTP receiver driven by the GLib main loop. LWebView holds only a window and a control id and
 * looks the panel up for each call; the panel owns the receiver, its open connections and the
 * addresses. A connection is accepted, read until its request head is whole, answered and closed,
 * and then its address is compared with the match string. The match string has to be set before
 * the redirect arrives, since a request is judged once.
 */
#include "framework/cocoa/LWebView.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LLog.h"
#include "framework/gui/LWindow.h"
#include "framework/net/LLoopbackRedirectReceiver.h"

namespace {

LBrowserOpener g_opener = nullptr;
const char kWebViewKey[] = "orvanta-web-view";
constexpr unsigned kConnectionTimeoutMs = LLoopbackRedirectReceiver::kRequestTimeoutMs;

// The desktop's default handler comes first, and LOpenUrlActivateApplication is tried only when
// that refuses. An opener that has been set replaces both.
bool OpenInBrowser(const char* address) {
    if (g_opener) return g_opener(address);
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(address, nullptr, &error)) return true;
    if (error) g_error_free(error);
    return LOpenUrlActivateApplication(address);
}

bool IsWebAddress(const char* address) {
    if (!address) return false;
    return g_ascii_strncasecmp(address, "http://", 7) == 0 || g_ascii_strncasecmp(address, "https://", 8) == 0;
}

}  // namespace

void LWebViewSetBrowserOpener(LBrowserOpener opener) { g_opener = opener; }

// The GLib sources made here hold raw pointers to the view or to one of its connections, so they
// must all be removed before the view is freed. The destructor does that through CloseReceiver.
class LCocoaWebViewImpl : public LCocoaView {
public:
    LCocoaWebViewImpl() : LCocoaView(LCocoaViewKind::Plain, gtk_box_new(GTK_ORIENTATION_VERTICAL, 12)) {
        g_object_set_data(G_OBJECT(Widget()), kWebViewKey, this);
        gtk_widget_set_valign(Widget(), GTK_ALIGN_CENTER);
        GtkWidget* label = gtk_label_new("サインインのページをブラウザで開きました。ブラウザで操作を続けてください。");
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        m_button = gtk_button_new_with_label("ブラウザでもう一度開く");
        gtk_widget_set_halign(m_button, GTK_ALIGN_CENTER);
        g_signal_connect(m_button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                             LCocoaWebViewImpl* view = static_cast<LCocoaWebViewImpl*>(self);
                             if (!view->current.empty()) OpenInBrowser(view->current.c_str());
                         }),
                         this);
        gtk_box_pack_start(GTK_BOX(Widget()), label, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(Widget()), m_button, FALSE, FALSE, 0);
        gtk_widget_show_all(Widget());
        // Listening starts with the panel, so the redirect address can be read and built into the
        // sign-in address before Navigate is called.
        OpenReceiver();
    }
    ~LCocoaWebViewImpl() override { CloseReceiver(); }

    static LCocoaWebViewImpl* FromView(LCocoaView* view) {
        // The Plain kind alone does not identify this panel; the pointer stored on the widget
        // does, and a view without it gives null.
        if (!view || view->Kind() != LCocoaViewKind::Plain) return nullptr;
        return static_cast<LCocoaWebViewImpl*>(g_object_get_data(G_OBJECT(view->Widget()), kWebViewKey));
    }

    // Does nothing while already listening, so a second Navigate keeps both the port and the
    // running time-out.
    bool OpenReceiver() {
        if (m_receiver.ListenDescriptor() >= 0) return true;
        if (!m_receiver.Open()) {
            LLogText("The sign-in receiver could not listen on 127.0.0.1");
            return false;
        }
        m_acceptSource = g_unix_fd_add(m_receiver.ListenDescriptor(), G_IO_IN, OnAcceptable, this);
        m_timeoutSource = g_timeout_add(timeoutMs, OnTimeout, this);
        return true;
    }

    void CloseReceiver() {
        // DropConnection leaves the vector alone, which keeps this loop valid. Finish erases from
        // the vector and must not be called here.
        for (Connection* c : m_connections) DropConnection(c, false);
        m_connections.clear();
        if (m_acceptSource) g_source_remove(m_acceptSource);
        if (m_timeoutSource) g_source_remove(m_timeoutSource);
        m_acceptSource = m_timeoutSource = 0;
        m_receiver.Close();
    }

    bool IsReceiving() const { return m_receiver.ListenDescriptor() >= 0; }
    // A receiver already waiting takes the new time from now, on the same port.
    void RestartTimeout() {
        if (!IsReceiving()) return;
        if (m_timeoutSource) g_source_remove(m_timeoutSource);
        m_timeoutSource = g_timeout_add(timeoutMs, OnTimeout, this);
    }
    std::string Address() const {
        if (!IsReceiving()) return "";
        return "http://127.0.0.1:" + std::to_string(m_receiver.Port());
    }

    std::string current, intercepted, match;
    unsigned timeoutMs = 10 * 60 * 1000;

private:
    struct Connection {
        LCocoaWebViewImpl* owner;
        int fd;
        std::string head;
        unsigned readSource = 0;
        unsigned timeoutSource = 0;
    };

    static gboolean OnAcceptable(gint fd, GIOCondition, gpointer self) {
        LCocoaWebViewImpl* view = static_cast<LCocoaWebViewImpl*>(self);
        int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // One failed accept, for example when the client has already gone, does not end the
        // listening.
        if (client < 0) return G_SOURCE_CONTINUE;
        Connection* c = new Connection{view, client, {}};
        c->readSource = g_unix_fd_add(client, G_IO_IN, OnReadable, c);
        // Drops a client that connects but never completes its request head.
        c->timeoutSource = g_timeout_add(kConnectionTimeoutMs, OnConnectionTimeout, c);
        view->m_connections.push_back(c);
        return G_SOURCE_CONTINUE;
    }

    static gboolean OnTimeout(gpointer self) {
        LCocoaWebViewImpl* view = static_cast<LCocoaWebViewImpl*>(self);
        // The return value ends this source, so its id is cleared first; otherwise CloseReceiver
        // would remove it a second time.
        view->m_timeoutSource = 0;
        view->CloseReceiver();
        return G_SOURCE_REMOVE;
    }

    static gboolean OnConnectionTimeout(gpointer data) {
        Connection* c = static_cast<Connection*>(data);
        c->timeoutSource = 0;
        c->owner->Finish(c);
        return G_SOURCE_REMOVE;
    }

    static gboolean OnReadable(gint fd, GIOCondition, gpointer data) {
        Connection* c = static_cast<Connection*>(data);
        char block[2048];
        ssize_t n = recv(fd, block, sizeof block, 0);
        // No data yet is not the end of the connection; 0 (closed by the peer) and other errors
        // are.
        if (n < 0 && errno == EAGAIN) return G_SOURCE_CONTINUE;
        if (n <= 0) {
            c->readSource = 0;
            c->owner->Finish(c);
            return G_SOURCE_REMOVE;
        }
        c->head.append(block, static_cast<size_t>(n));
        // The collected head is searched, not just the new block, because the blank line that ends
        // it can be split between two reads.
        size_t end = c->head.find("\r\n\r\n");
        if (end == std::string::npos && c->head.size() <= LLoopbackRedirectReceiver::kMaxRequestHead)
            return G_SOURCE_CONTINUE;
        // Cleared because the return value ends this source. Serve frees c, so nothing may touch c
        // after it.
        c->readSource = 0;
        c->owner->Serve(c, end != std::string::npos && end <= LLoopbackRedirectReceiver::kMaxRequestHead);
        return G_SOURCE_REMOVE;
    }

    // A whole request head arrived (complete), or too much arrived without one.
    void Serve(Connection* c, bool complete) {
        LLongString target;
        if (!complete) {
            LLoopbackRedirectReceiver::ReplyStatus(c->fd, "431 Request Header Fields Too Large");
            Finish(c);
            return;
        }
        if (LLoopbackRedirectReceiver::ParseRequestTarget(c->head.c_str(), target) != 0 || target.GetText()[0] != '/') {
            LLoopbackRedirectReceiver::ReplyStatus(c->fd, "400 Bad Request");
            Finish(c);
            return;
        }
        std::string address = Address() + target.GetText();
        LLoopbackRedirectReceiver::ReplyReturnPage(c->fd);
        Finish(c);
        if (!match.empty() && address.compare(0, match.size(), match) == 0) {
            intercepted = address;
            CloseReceiver();
        } else if (match.empty()) {
            current = address;
        }
    }

    // Takes c out of the list before freeing it, so that a later CloseReceiver does not free it
    // again.
    void Finish(Connection* c) {
        for (size_t i = 0; i < m_connections.size(); i++)
            if (m_connections[i] == c) m_connections.erase(m_connections.begin() + static_cast<long>(i));
        DropConnection(c, true);
    }

    static void DropConnection(Connection* c, bool) {
        if (c->readSource) g_source_remove(c->readSource);
        if (c->timeoutSource) g_source_remove(c->timeoutSource);
        close(c->fd);
        delete c;
    }

    GtkWidget* m_button;
    LLoopbackRedirectReceiver m_receiver;
    unsigned m_acceptSource = 0;
    unsigned m_timeoutSource = 0;
    std::vector<Connection*> m_connections;
};

namespace {

LCocoaView* ContentOf(LWindow* window) {
    if (!window || !window->GetWindowManager()) return nullptr;
    return static_cast<LMacWindowManager*>(window->GetWindowManager())->GetContentView();
}

}  // namespace

bool LWebView::Create(LWindow* window, int controlId) {
    LCocoaView* content = ContentOf(window);
    if (!content) return false;
    LCocoaWebViewImpl* view = new LCocoaWebViewImpl;
    view->SetTag(controlId);
    content->AddSubview(view);
    LCocoaRect frame = content->Frame();
    // The content's own offset is dropped, as the panel starts at the content's origin and takes
    // its full size.
    frame.x = frame.y = 0;
    view->SetFrame(frame);
    m_window = window;
    m_id = controlId;
    return true;
}

bool LWebView::Attach(LWindow* window, int controlId) {
    LCocoaView* content = ContentOf(window);
    if (!content || !LCocoaWebViewImpl::FromView(LCocoaFindControlView(content, controlId))) return false;
    m_window = window;
    m_id = controlId;
    return true;
}

// Looked up afresh each time instead of keeping a pointer, so a panel that is no longer found
// gives null. The window itself must still exist.
LCocoaWebViewImpl* LWebView::Impl() const {
    LCocoaView* content = ContentOf(m_window);
    return content ? LCocoaWebViewImpl::FromView(LCocoaFindControlView(content, m_id)) : nullptr;
}

bool LWebView::Navigate(const char* address) {
    LCocoaWebViewImpl* view = Impl();
    if (!view) return false;
    if (!IsWebAddress(address)) {
        LLogTextParam("Only web addresses are opened in the browser: ", address ? address : "");
        return false;
    }
    view->current = address;
    // The receiver listens before the browser starts, so even an immediate redirect finds it.
    view->OpenReceiver();
    return OpenInBrowser(address);
}

void LWebView::GetURL(LLongString& out) const {
    out.Empty();
    if (LCocoaWebViewImpl* view = Impl()) out.SetText(view->current.c_str());
}

void LWebView::GetInterceptedURL(LLongString& out) const {
    out.Empty();
    if (LCocoaWebViewImpl* view = Impl()) out.SetText(view->intercepted.c_str());
}

void LWebView::SetMatchString(const char* prefix) {
    if (LCocoaWebViewImpl* view = Impl()) view->match = prefix ? prefix : "";
}

void LWebView::GetRedirectAddress(LLongString& out) const {
    out.Empty();
    if (LCocoaWebViewImpl* view = Impl()) out.SetText(view->Address().c_str());
}

bool LWebView::IsReceiving() const {
    LCocoaWebViewImpl* view = Impl();
    return view && view->IsReceiving();
}

// While the receiver is closed the value is only stored, and it applies from the next opening.
void LWebView::SetReceiverTimeoutMs(unsigned ms) {
    if (LCocoaWebViewImpl* view = Impl()) {
        view->timeoutMs = ms;
        view->RestartTimeout();
    }
}

// The status bar is laid out first because it may reduce the height. With 580 left of 600 and a
// top inset of 40, the control sits at y 40 and is 540 high.
void LWebViewWindow::OnResize(LWindow* window, int widthPx, int heightPx) {
    if (!window) return;
    int y = LWindowGetContentTopInset(window->GetViewHandle());
    int width = widthPx, height = heightPx;
    LWindow::LayoutStatusBar(window->GetViewHandle(), &width, &height);
    window->MoveControl(1000, 0, y, width, height - y);
}
