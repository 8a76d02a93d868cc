// Banners on a notification server (python3-dbusmock's notification-daemon template on
// the session bus of dbus-run-session): one at a time, time-outs, clicks, dismissals,
// and a main window that is gone. NotificationsNoServer runs without a server.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "framework/cocoa/LUserNotificationManager.h"
#include "framework/core/LLog.h"
#include "framework/gui/LMainWindow.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

// Puts banners from a main window onto a mock D-Bus notification server and judges the result by
// the server's own call log. A test starts Server first, so that the bus name has an owner, then
// opens a BannerWindow and calls ShowNotification. Clicks and dismissals go the other way: the
// mock is told to emit the signal, and the window's callbacks count what arrives. Both directions
// need the main loop, so tests pump until an expected count is reached, then pump a little longer
// where a surplus call would be a failure.
extern char** environ;

using namespace windowtest;

namespace {

const char kName[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";

struct BannerWindow : LMainWindow {
    int clicked = 0;
    int dismissed = 0;
    void OnNotificationClicked() override { clicked++; }
    void OnNotificationDismissed() override { dismissed++; }
    // Must succeed before a test shows a banner; the pumping lets the window finish appearing
    // first.
    bool Open() {
        if (!CreateCocoaWindow(300, 200, kWindowStyleTitled, false, 0)) return false;
        Show(true);
        PumpUntilIdle();
        return true;
    }
};

// Returns a new reference to the shared session connection, which the caller must unref, or null
// when there is no bus.
GDBusConnection* Bus() { return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr); }

// The mock daemon for one test.
struct Server {
    pid_t pid = 0;
    Server() {
        const char* argv[] = {"/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon",
                              "-p", "{\"capabilities\": \"body actions\"}", nullptr};
        // posix_spawn does not search PATH, hence the full path in argv[0]. Passing environ on
        // gives the child the same session bus address, so both ends meet on one bus.
        EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        // The spawn returns long before Python has claimed the name. Without this wait the first
        // ShowNotification could find no server.
        EXPECT_TRUE(PumpUntil([] { return HasOwner(); }, 10000)) << "the mock notification server did not start";
    }
    ~Server() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        // The bus frees the name when the child's connection closes. Waiting for that keeps the
        // next Server from taking the old owner for its own child.
        PumpUntil([] { return !HasOwner(); }, kUserWaitMs);
    }
    // Asks the bus daemon rather than the notification server, so there is an answer even while
    // nobody owns the name. No connection, or a call that fails, counts as not owned.
    static bool HasOwner() {
        GDBusConnection* bus = Bus();
        if (!bus) return false;
        GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kName),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
        gboolean owned = FALSE;
        if (r) {
            g_variant_get(r, "(b)", &owned);
            g_variant_unref(r);
        }
        g_object_unref(bus);
        return owned;
    }
    // The calls the server got: method names and, for Notify, the identifier hint; for
    // CloseNotification, the id.
    struct Call {
        std::string method;
        std::string identifier;
        unsigned id = 0;
    };
    // Fetches the whole log since the server started, oldest first. A failed call gives an empty
    // list, so a count of 0 can also mean that the server did not answer.
    std::vector<Call> Calls() {
        std::vector<Call> calls;
        GDBusConnection* bus = Bus();
        GVariant* r = g_dbus_connection_call_sync(bus, kName, kPath, "org.freedesktop.DBus.Mock", "GetCalls", nullptr,
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        g_object_unref(bus);
        if (!r) return calls;
        GVariant* list = g_variant_get_child_value(r, 0);
        for (gsize i = 0; i < g_variant_n_children(list); i++) {
            GVariant* entry = g_variant_get_child_value(list, i);
            GVariant* method = g_variant_get_child_value(entry, 1);
            GVariant* args = g_variant_get_child_value(entry, 2);
            Call call;
            call.method = g_variant_get_string(method, nullptr);
            // In Notify the hints are the seventh argument, index 6, so shorter argument lists are
            // passed over. Arguments arrive boxed in variants and have to be unboxed before use.
            if (call.method == "Notify" && g_variant_n_children(args) >= 7) {
                GVariant* boxed = g_variant_get_child_value(args, 6);
                GVariant* hints = g_variant_get_variant(boxed);
                const char* id = nullptr;
                // "&s" lends a pointer into hints, so the string is copied before hints is
                // released. Without the hint, identifier stays empty.
                if (g_variant_lookup(hints, "x-orvanta-identifier", "&s", &id)) call.identifier = id;
                g_variant_unref(hints);
                g_variant_unref(boxed);
            } else if (call.method == "CloseNotification" && g_variant_n_children(args) >= 1) {
                GVariant* boxed = g_variant_get_child_value(args, 0);
                GVariant* value = g_variant_get_variant(boxed);
                // Takes the id as unsigned or signed 32-bit, since the getter has to match the
                // type actually stored in the box.
                call.id = g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32) ? g_variant_get_uint32(value)
                                                                             : static_cast<unsigned>(g_variant_get_int32(value));
                g_variant_unref(value);
                g_variant_unref(boxed);
            }
            calls.push_back(call);
            g_variant_unref(args);
            g_variant_unref(method);
            g_variant_unref(entry);
        }
        g_variant_unref(list);
        g_variant_unref(r);
        return calls;
    }
    // Each use is a fresh round trip to the server, and the totals run from its start: after two
    // banners the expected count is 2, not 1 more.
    int Count(const std::string& method) {
        int n = 0;
        for (const Call& c : Calls()) n += c.method == method;
        return n;
    }
    // Has the mock send the signal and waits for its reply. The window still sees nothing until
    // the loop is pumped. Errors are dropped here and show up as a time-out in the waiting test.
    // The floating args are consumed by g_variant_new.
    void Emit(const char* signal, const char* signature, GVariant* args) {
        GDBusConnection* bus = Bus();
        GVariant* r = g_dbus_connection_call_sync(
            bus, kName, kPath, "org.freedesktop.DBus.Mock", "EmitSignal",
            g_variant_new("(sss@av)", "org.freedesktop.Notifications", signal, signature, args),
            nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (r) g_variant_unref(r);
        g_object_unref(bus);
    }
    // The server numbers banners from 1 in the order it got them.
    void Click(unsigned id) {
        // The mock wants an array of variants, so both values are boxed; the signature "us" tells
        // it which types to send.
        GVariant* items[] = {g_variant_new_variant(g_variant_new_uint32(id)), g_variant_new_variant(g_variant_new_string("default"))};
        Emit("ActionInvoked", "us", g_variant_new_array(G_VARIANT_TYPE_VARIANT, items, 2));
    }
    void CloseByUser(unsigned id) {
        // Reason 2 is the freedesktop code for a banner dismissed by the user, as opposed to one
        // that expired or was closed by a call.
        GVariant* items[] = {g_variant_new_variant(g_variant_new_uint32(id)), g_variant_new_variant(g_variant_new_uint32(2))};
        Emit("NotificationClosed", "uu", g_variant_new_array(G_VARIANT_TYPE_VARIANT, items, 2));
    }
};

TEST(Notifications, OneBannerAtATimeGoneAfterItsTimeOut) {
    Server server;
    BannerWindow window;
    ASSERT_TRUE(window.Open());
    // One second now lasts 100 ms: the first banner's 30 s become 3 s and the second's 1 s becomes
    // 100 ms. The first is therefore still far from its time-out when the second replaces it.
    LUserNotificationManager::SetMillisecondsPerSecond(100);
    window.ShowNotification("最初", "Orvanta", 30);
    window.ShowNotification("請求書を送信しました", "Orvanta", 1);
    ASSERT_TRUE(PumpUntil([&] { return server.Count("Notify") == 2; }, kUserWaitMs));
    std::vector<Server::Call> calls = server.Calls();
    std::vector<std::string> identifiers;
    for (const auto& c : calls)
        if (c.method == "Notify") identifiers.push_back(c.identifier);
    EXPECT_EQ(identifiers, (std::vector<std::string>{"LNOTIFICATION_Orvanta_1", "LNOTIFICATION_Orvanta_2"}));
    // The first went before the second came.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(server.Count("CloseNotification"), 1);
    // The second goes after its time-out ("1 s", scaled to 100 ms here).
    EXPECT_TRUE(PumpUntil([&] { return server.Count("CloseNotification") == 2; }, kUserWaitMs));
    // Leaves time for a stray callback: neither being replaced nor timing out may count as a click
    // or a dismissal.
    PumpFor(100);
    EXPECT_EQ(window.clicked + window.dismissed, 0);
    window.Destroy();
    // The scale is static and would otherwise carry over into later tests.
    LUserNotificationManager::SetMillisecondsPerSecond(1000);
}

TEST(Notifications, AClickAndADismissalReachTheMainWindowOnce) {
    Server server;
    BannerWindow window;
    ASSERT_TRUE(window.Open());
    window.ShowNotification("見積書", "Orvanta", 60);
    ASSERT_TRUE(PumpUntil([&] { return server.Count("Notify") == 1; }, kUserWaitMs));
    server.Click(1);
    ASSERT_TRUE(PumpUntil([&] { return window.clicked == 1; }, kUserWaitMs));
    // A click also makes the program take the banner down itself, and that removal must not come
    // back as a dismissal.
    EXPECT_TRUE(PumpUntil([&] { return server.Count("CloseNotification") == 1; }, kUserWaitMs));
    PumpFor(100);
    EXPECT_EQ(window.clicked, 1);
    EXPECT_EQ(window.dismissed, 0);

    window.ShowNotification("二つ目", "Orvanta", 60);
    ASSERT_TRUE(PumpUntil([&] { return server.Count("Notify") == 2; }, kUserWaitMs));
    server.CloseByUser(2);
    ASSERT_TRUE(PumpUntil([&] { return window.dismissed == 1; }, kUserWaitMs));
    PumpFor(100);
    EXPECT_EQ(window.clicked, 1);
    window.Destroy();
}

TEST(Notifications, AfterTheMainWindowIsGoneAClickOnlyRemovesTheBanner) {
    Server server;
    // Static, so that it outlives the window and a local struct can reach it. A count kept in the
    // window could not be read after the delete.
    static int clicks = 0;
    struct Counting : BannerWindow {
        void OnNotificationClicked() override { clicks++; }
    };
    Counting* window = new Counting;
    ASSERT_TRUE(window->Open());
    window->ShowNotification("控え", "Orvanta", 60);
    ASSERT_TRUE(PumpUntil([&] { return server.Count("Notify") == 1; }, kUserWaitMs));
    window->Destroy();
    delete window;
    // Gives a close request sent on destruction the chance to reach the log before the count of 0
    // is checked.
    PumpUntilIdle();
    EXPECT_EQ(server.Count("CloseNotification"), 0);  // the banner outlives the window
    server.Click(1);
    EXPECT_TRUE(PumpUntil([&] { return server.Count("CloseNotification") == 1; }, kUserWaitMs));
    PumpFor(100);
    EXPECT_EQ(clicks, 0);
}

// At namespace scope because the broadcaster lambda captures nothing.
std::vector<std::string> g_logged;

TEST(NotificationsNoServer, TheTextGoesToTheLog) {
    testsupport::ScopedUserHome home;
    LLogSetBroadcaster([](const char*, const char* text, int) { g_logged.push_back(text); });
    BannerWindow window;
    ASSERT_TRUE(window.Open());
    window.ShowNotification("サーバーなし", "Orvanta", 5);
    PumpFor(50);
    // Taken out before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the hook installed.
    LLogSetBroadcaster(nullptr);
    // The hook was in place before the window opened, so this also shows that opening it logged
    // nothing.
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_NE(g_logged[0].find("Orvanta: サーバーなし"), std::string::npos) << g_logged[0];
    // Nothing to click or dismiss, and nothing pending: the window goes cleanly.
    EXPECT_EQ(window.clicked + window.dismissed, 0);
    window.Destroy();
}

}  // namespace
