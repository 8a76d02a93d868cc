// The inventory page ("在庫") from the main window's Options dialog, against a fake
// inventory server on loopback: field checks, the two tests at OK, the warehouse
// request, and the main window restarting its item sync after the dialog.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/desktop/OptionsTestFixture.h"
#include "app/install/OpenURL.h"
#include "app/settings/InventoryLinkPage.h"
#include "fakes/FakeInventoryServer.h"

using namespace windowtest;
using namespace optionstest;

namespace {

// Each test gets a server of its own, as gtest builds the fixture anew for each one. The server is
// a member, so it still answers while the base TearDown closes the windows and is destroyed after
// that.
struct InventoryLinkWindows : OptionsFixture {
    static InventoryLinkPage* Page(LOptionsDialog* options) {
        Choose(options, kOptionsInventoryPage);
        return static_cast<InventoryLinkPage*>(options->GetPage(kOptionsInventoryPage));
    }
    // Can be called again on the same page: the box is clicked just when it is off, since a second
    // click would switch the link off. The fields are filled after the box, because they are
    // disabled and emptied while it is off.
    void Fill(InventoryLinkPage* page, const std::string& port) {
        if (!page->GetCheck(kInventoryLinkBox)) ClickControl(page, kInventoryLinkBox);
        PumpUntilIdle();
        page->SetControlText(kInventoryAuthKeyField, "secret");
        page->SetControlText(kInventoryAddressField, "127.0.0.1");
        page->SetControlText(kInventoryPortField, port.c_str());
    }
    std::string Port() { return std::to_string(server.Port()); }
    testfakes::FakeInventoryServer server;
};

// One link through its whole life: refused ports, a stored link that starts the main window's
// sync, a queued change sent on a wake, and the link switched off again, which stops the sync.
TEST_F(InventoryLinkWindows, BadPortsAreRefusedAndPassingTestsStoreTheLink) {
    server.SetSyncReply("Connection test successful.");
    // A server that cannot take quantity changes still passes: OK closes the dialog further down
    // with this reply queued.
    server.QueueQuantityReply("Quantity Change Not Supported\n");
    WithOptions(1015, [&](LOptionsDialog* options) {
        InventoryLinkPage* page = Page(options);
        EXPECT_EQ(CurrentName(options), "在庫");
        EXPECT_FALSE(page->IsControlEnabled(kInventoryPortField));
        // "0" and "65536" lie one step outside the valid range of 1 to 65535, and "x" holds no
        // number at all.
        for (const char* port : {"0", "65536", "x"}) {
            SCOPED_TRACE(port);
            Fill(page, port);
            ClickControl(options, kCommandOK);
            EXPECT_TRUE(TipShownAt(page, kInventoryPortField,
                                   "主プログラムがWeb接続に使用している正しいポート番号を入力してください。"));
            EXPECT_TRUE(options->IsAlive());
        }
        // Three refused attempts have left no trace, not even the state of the box.
        EXPECT_EQ(Get("Misc", "Options", "ClientEnabled"), "<none>");
        // Letters after the digits are dropped, not refused: the port is stored further down as
        // the bare number.
        Fill(page, Port() + "abc");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Options", "ClientEnabled"), "1");
    EXPECT_EQ(Get("Misc", "Options", "ServerPort"), Port());
    EXPECT_EQ(Get("Misc", "Options", "ServerAddress"), "127.0.0.1");
    // The changed settings restarted the main window's item sync.
    EXPECT_TRUE(PumpUntil([&] { return dialog->IsItemSyncRunning(); }, kWaitMs));
    // A stock change queued elsewhere (a web invoice) wakes it: the change goes out now,
    // not at the next quarter hour.
    PutRecord("SyncItems", "1", {{"Name", "A-100"}, {"Qty", "-2"}});
    dialog->SendCommandToSelf(kCommandItemSyncWake);
    // A sent change is deleted from the queue, so the missing record is the sign that it went out.
    EXPECT_TRUE(PumpUntil([&] { return Get("SyncItems", "1", "Name") == "<none>"; }, kWaitMs));
    // Switched off, the link's fields are stored empty.
    WithOptions(1015, [&](LOptionsDialog* options) {
        InventoryLinkPage* page = Page(options);
        EXPECT_EQ(Text(page, kInventoryPortField), Port());
        ClickControl(page, kInventoryLinkBox);
        PumpUntilIdle();
        EXPECT_EQ(Text(page, kInventoryAddressField), "");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Options", "ClientEnabled"), "0");
    EXPECT_EQ(Get("Misc", "Options", "ServerAddress"), "");
    // An emptied port is stored as the number 0, whereas the emptied address stays an empty text.
    EXPECT_EQ(Get("Misc", "Options", "ServerPort"), "0");
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsItemSyncRunning(); }, kWaitMs));
}

// Global because RecordOpen, the opener put in place of the real one, has no fixture to write to;
// the test empties it before each answer.
std::vector<std::string> g_opened;
bool RecordOpen(const char* url) {
    g_opened.push_back(url);
    return true;
}

// "設定を変更" keeps the dialog; "製品マニュアルを表示" opens the link's manual and keeps it too.
TEST_F(InventoryLinkWindows, AFailedTestLetsTheUserChangeTheSettings) {
    server.SetSyncReply("Connection rejected: wrong code");
    OpenURLSetHandler(RecordOpen);
    for (const char* answer : {"設定を変更", "製品マニュアルを表示"}) {
        SCOPED_TRACE(answer);
        g_opened.clear();
        WithOptions(1015, [&](LOptionsDialog* options) {
            InventoryLinkPage* page = Page(options);
            Fill(page, Port());
            std::string heading;
            // Registered before OK is clicked, as the box comes up while OK is being handled.
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                heading = StringProperty(box, "text");
                ClickButtonTitled(box, answer);
            });
            ClickControl(options, kCommandOK);
            PumpUntilIdle();
            EXPECT_EQ(heading, "接続テスト失敗");
            EXPECT_TRUE(options->IsAlive());
        });
        EXPECT_EQ(Get("Misc", "Options", "ClientEnabled"), "<none>");
        bool manual = strcmp(answer, "製品マニュアルを表示") == 0;
        // An ASSERT, since the next statement reads the first entry. Changing the settings opens
        // nothing; asking for the manual opens exactly one address.
        ASSERT_EQ(g_opened.size(), manual ? 1u : 0u);
        if (manual) EXPECT_NE(g_opened[0].find("linksyncclient"), std::string::npos) << g_opened[0];
    }
    OpenURLSetHandler(nullptr);
}

// The cases share one open page and run in order, so the two failures start with the names the
// first case put in the list. In the first reply the quotes keep "B,C" together: three names, not
// four.
TEST_F(InventoryLinkWindows, TheWarehouseRequestFillsTheListOrSaysWhy) {
    struct Case {
        const char* reply;
        std::vector<std::string> names;
        std::string told;  // the box's text, "" none
    } cases[] = {
        {"A,\"B,C\",D", {"A", "B,C", "D"}, ""},
        {"Locations Not Supported", {}, "サーバーのプログラムは倉庫情報が入力されていないか、倉庫に対応していません。"},
        {"Connection rejected: unknown code", {}, "Connection rejected: unknown code"},
    };
    WithOptions(1015, [&](LOptionsDialog* options) {
        InventoryLinkPage* page = Page(options);
        Fill(page, Port());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reply);
            server.SetLocationsReply(c.reply);
            std::string told;
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                ClickButtonTitled(box, "リクエストを送信");
                // The answer's own box: a rejection offers to change the settings.
                if (!c.told.empty()) ClickInNextBox(c.told[0] == 'C' ? "パラメータを変更" : "OK", &told);
            });
            ClickControl(page, kInventoryRequestLocationsButton);
            PumpUntilIdle();
            EXPECT_EQ(told, c.told);
            for (const std::string& name : c.names) EXPECT_GE(page->FindComboItem(kInventoryLocationCombo, name.c_str()), 0);
            // A failed request must also take the earlier names away: "A" was in the list after
            // the first case.
            if (c.names.empty()) EXPECT_LT(page->FindComboItem(kInventoryLocationCombo, "A"), 0);
        }
    });
}

}  // namespace
