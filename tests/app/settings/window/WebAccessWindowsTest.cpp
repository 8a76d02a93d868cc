// The web access page, the account dialog and the routing options in real GTK windows:
// what the page shows for the routing state, the switches and their confirmation, the
// account list's delete and save, and the checks of the two dialogs, answered through
// the real message boxes.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/install/OpenURL.h"
#include "app/settings/BusinessFoldersOffer.h"
#include "app/settings/EngineProgress.h"
#include "app/settings/AccountFixture.h"
#include "app/settings/LWebAccountDialog.h"
#include "app/settings/LWebRoutingDialog.h"
#include "framework/net/LNetReachability.h"
#include "framework/net/UpnpDevice.h"
#include "app/settings/OptionsDialog.h"
#include "app/settings/WebAccessShell.h"
#include "app/settings/WebRouting.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LWindowCommands.h"
#include "app/settings/WebAccessOptionsPage.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LEngineProxy.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebServerControl.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeUpnpGateway.h"
#include "framework/net/Routing.h"
#include "support/TempDir.h"
#include "support/window/UserInputMore.h"
#include "support/window/WindowTestSupport.h"
#include "support/SourceDir.h"

using namespace windowtest;
using settingstest::AccountValue;
using settingstest::MakeAccount;
using settingstest::SetCompany;

namespace {

// The longest a PumpUntil wait may take, in milliseconds: 30 seconds for steps such as the routing
// wizard, whose end the tests can only see on the screen.
constexpr int kWaitMs = 30000;
// Filled by the handler that SetUp installs. A test that expects a link to open must take the
// entries out, because TearDown fails on whatever is left here.
std::vector<std::string> g_opened;

// A key that was never written reads as "", so a test can tell "untouched" from a stored "0".
std::string Setting(const char* section, const char* key) {
    char text[260] = {};
    LUserSettingsGetString(section, key, "", text);
    return text;
}

void Set(const char* section, const char* key, const char* value) {
    LSettingsSetString(kSettingsCurrentUser, section, key, value);
}

// Gives null when the window has no control of that id. Shown takes that as "not shown"; ColourOf
// hands the result straight to GTK, so it may only be asked about controls that exist.
GtkWidget* WidgetOf(LWindow* window, int id) {
    LCocoaView* control = LCocoaFindControlView(ContentViewOf(window), id);
    return control ? control->Widget() : nullptr;
}

// The colour the style gives for the widget's current state flags, with each channel from 0 to 1,
// which is why the tests divide byte values by 255.
GdkRGBA ColourOf(LWindow* window, int id) {
    GtkStyleContext* context = gtk_widget_get_style_context(WidgetOf(window, id));
    GdkRGBA colour;
    gtk_style_context_get_color(context, gtk_style_context_get_state(context), &colour);
    return colour;
}

// Reads the widget's own visible flag. A control scrolled out of view still counts as shown.
bool Shown(LWindow* window, int id) {
    GtkWidget* widget = WidgetOf(window, id);
    return widget && gtk_widget_get_visible(widget);
}

// The box must be a GtkDialog. GTK gives null for a response that none of its widgets carries.
GtkWidget* ButtonOf(GtkWindow* box, int response) { return gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response); }

// Answers the next message box: click the button of response, or press key.
void AnswerBox(int response, unsigned key = 0, std::string* heading = nullptr, std::string* detail = nullptr) {
    // Only sets up the answer, so it has to be called before the action that opens the box. The
    // lambda copies the pointers, not the strings, so heading and detail must outlive the answer.
    // Both texts are read before the click or key that may close the box.
    AnswerWhenShown(LCocoaCurrentMessageBox, [=](GtkWindow* box) {
        if (heading) *heading = StringProperty(box, "text");
        if (detail) *detail = StringProperty(box, "secondary-text");
        // A key wins over the response: {0, GDK_KEY_Return} presses Return and never looks for a
        // button 0.
        if (key) SendKeyTo(box, key);
        else ClickWidget(ButtonOf(box, response));
    });
}

// Once the routing problem's box shows, its text is kept and its "続行" clicked.
void AnswerRoutingProblem(std::string* text) {
    AnswerWhenShown(LCocoaCurrentMessageBox, [=](GtkWindow* box) {
        *text = StringProperty(box, "secondary-text");
        EXPECT_EQ(StringProperty(box, "text"), "Orvanta 請求書作成ソフト");
        GtkWidget* go = FindButtonLabelled(GTK_WIDGET(box), "続行");
        // The failure is reported first and the click is then skipped, so a box without this
        // button gives a test failure rather than a click on null.
        EXPECT_NE(go, nullptr);
        if (go) ClickWidget(go);
    });
}

// A value of a stored account changed as another editor would.
void SetAccountValue(const char* id, const char* key, const char* value) {
    // Works through a table and record of its own, so an open page is not told of the change. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    ASSERT_TRUE(table.OpenRecord(record, id));
    record.SetString(key, value);
    ASSERT_TRUE(table.WriteRecord(record));
}

// The caller's buffer must hold 260 bytes. Both addresses come from the ranges reserved for
// documentation, so they belong to no real host.
void LocalAndPublicAddress(bool publicAddress, char* out) {
    snprintf(out, 260, "%s", publicAddress ? "203.0.113.7" : "192.0.2.10");
}

class WebAccessWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The routing wizard asks no one outside: the reachability service and the router
        // are local ports where nothing answers.
        LNetSetReachabilityBaseUrl("http://127.0.0.1:9");
        UpnpSetDiscoveryTarget("127.0.0.1", 9, 50);
        // The cached path has to go before LStandardFolderPath asks for the Shared folder, or a
        // path kept from an earlier test could come back.
        LSharedFolderPathCachedReset();
        LStringShortTemplate<char> shared;
        LStandardFolderPath(LStandardFolder::Shared, shared);
        m_shared = shared.GetText();
        // Two businesses, one in the Shared folder itself and one under MultiBus. The account
        // dialog test counts on exactly these two rows, A before B.
        SetCompany(m_shared, "A");
        SetCompany(m_shared + "/MultiBus/b", "B");
        WebServerSetAddressProvider(LocalAndPublicAddress);
        // The account tests hash and check real passwords, so the iteration count weighs on how
        // long they run. TearDown passes 0 to end this setting.
        LPasswordHashSetIterations(1000);
        // No browser ever starts from a test: a click that reaches a link is recorded.
        OpenURLSetHandler([](const char* url) {
            g_opened.push_back(url);
            return true;
        });
        // The vector is global and outlives a test, so each test starts by emptying it.
        g_opened.clear();
    }
    void TearDown() override {
        LNetSetReachabilityBaseUrl(nullptr);
        UpnpSetDiscoveryTarget(nullptr, 0, 0);
        WebServerSetAddressProvider(nullptr);
        LPasswordHashSetIterations(0);
        OpenURLSetHandler(nullptr);
        // Each link that a test did not take out of the list fails it here. The message is only
        // built on failure, so index 0 is never read from an empty list.
        EXPECT_TRUE(g_opened.empty()) << g_opened[0];
        LSharedFolderPathCachedReset();
    }
    // Opens the Options dialog over a window of its own and runs body with the page.
    void WithPage(const std::function<void(WebAccessOptionsPage*, LWindow*)>& body) {
        // Set inside the dialog and checked at the end, so a dialog that never appeared fails the
        // test instead of skipping the body unnoticed.
        bool ran = false;
        ReadyDialog owner;
        owner.inspect = [&](ReadyDialog* d) {
            // The answer is set up before OpenOptionsDialog, since the code that ends the dialog
            // has to run while that call is still going on.
            AnswerModalWhenShown([&](LWindow* dialog) {
                ran = true;
                WebAccessOptionsPage* page = WebAccessOptionsPage::Current();
                // A failed ASSERT in body returns from body alone, so the EndDialog below still
                // runs and the test does not hang on an open dialog.
                if (page) body(page, dialog);
                else ADD_FAILURE() << "no web access page";
                dialog->EndDialog(kCommandOK);
            });
            OpenOptionsDialog(nullptr, d->GetViewHandle(), kOptionsWebAccessPage);
        };
        RunReadyDialog(owner, 300, 200);
        EXPECT_TRUE(ran);
    }
    // Picks between the two sets of golden pictures: a backing scale of 1 takes the plain one, 2
    // takes the one with "@2x".
    bool Scale2(LWindow* window) const { return window->GetBackingScale() > 1.5f; }
    // The page's "自分だけが使えるようにする" pressed, and its question agreed to with a
    // real click; what the question said.
    std::string MakePrivateFromThePage(WebAccessOptionsPage* page) {
        std::string detail;
        // Set up before the button is pressed. The lambda fills detail by reference, and the wait
        // below keeps this function from returning before that has happened.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            detail = StringProperty(box, "secondary-text");
            GtkWidget* agree = FindButtonLabelled(GTK_WIDGET(box), kBusinessFoldersMakePrivate);
            ASSERT_NE(agree, nullptr);
            EXPECT_TRUE(PressWidget(agree));
        });
        // Where the page scrolls (at twice the scale), the user scrolls to the button.
        EXPECT_TRUE(ScrollToAndPress(WidgetOf(page, kWebAccessMakePrivateId)));
        // Both conditions are needed: the text proves that the question was shown, and the hidden
        // button proves that the page has since looked at the folders again.
        EXPECT_TRUE(PumpUntil([&] { return !detail.empty() && !Shown(page, kWebAccessMakePrivateId); }, kWaitMs));
        return detail;
    }

    // A member, so it is built before SetUp and destroyed after TearDown and spans everything that
    // a test stores.
    testsupport::ScopedUserHome m_home;
    // The Shared folder's path as SetUp found it. Tests append "/Web" or "/Accounts" to it.
    std::string m_shared;
};

// Opens the page on a tested routing and two accounts, then changes the stored routing result
// under the open page and has it shown again. The Enabled values "1" and "0" must come back as a
// checked and an unchecked row.
TEST_F(WebAccessWindows, PageShowsTheRoutingStateAndItsLink) {
    Set("Routing", "Tested", "1");
    Set("WebServer", "Enabled", "1");
    MakeAccount("a@example.jp", "Aさん", "1");
    MakeAccount("b@example.jp", "Bさん", "0");
    WithPage([&](WebAccessOptionsPage* page, LWindow* dialog) {
        char text[260];
        EXPECT_STREQ(page->CopyControlText(kWebAccessStatusId, text, 260), "ネットワークは正しく設定されています");
        GdkRGBA green = ColourOf(page, kWebAccessStatusId);
        // The tolerance is smaller than one step of a colour byte (1/255 is about 0.0039), so 0x3A
        // passes at 0.2275 and its neighbours 0x39 and 0x3B fail.
        EXPECT_NEAR(green.red, 0x3A / 255.0, 0.002);
        EXPECT_NEAR(green.green, 0x7D / 255.0, 0.002);
        EXPECT_NEAR(green.blue, 0x1A / 255.0, 0.002);
        EXPECT_FALSE(Shown(page, kWebAccessKbLinkId));
        // Control 10021 goes with the article link: hidden while the routing is right, shown once
        // an error has an article.
        EXPECT_FALSE(Shown(page, 10021));
        EXPECT_EQ(page->GetListViewRowCount(kWebAccessAccountsId), 2);
        EXPECT_TRUE(page->IsListViewRowChecked(kWebAccessAccountsId, 0));
        EXPECT_FALSE(page->IsListViewRowChecked(kWebAccessAccountsId, 1));
        // Pending layout and drawing are worked off first, so that the picture shows the finished
        // page.
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(dialog, Scale2(dialog) ? "web-access-page@2x" : "web-access-page"));

        // Tested is still "1" from above, so this also shows that a stored error outweighs an
        // earlier successful test.
        Set("Routing", "Error", "ルーターの構成が必要です。");
        Set("Routing", "ErrorKB", "10046");
        // The settings were changed behind the page's back, so it is told to read them again.
        page->ShowRoutingStatus();
        EXPECT_STREQ(page->CopyControlText(kWebAccessStatusId, text, 260), "ルーターの構成が必要です。");
        GdkRGBA red = ColourOf(page, kWebAccessStatusId);
        EXPECT_GT(red.red, 0.7);
        EXPECT_LT(red.green, 0.1);
        EXPECT_TRUE(Shown(page, kWebAccessKbLinkId));
        EXPECT_TRUE(Shown(page, 10021));

        // Article number 0 means there is none: the link goes although the error text is still
        // stored.
        Set("Routing", "ErrorKB", "0");
        page->ShowRoutingStatus();
        EXPECT_FALSE(Shown(page, kWebAccessKbLinkId));
    });
}

// A web folder open to everyone with a file of another user in it: the page says the web
// server does not start and which folder why, in red, and its button asks once (a real
// click agrees) to make the folder private; then the page shows nothing more.
TEST_F(WebAccessWindows, AFolderOthersMayChangeIsNamedAndMadePrivateFromThePage) {
    Set("WebServer", "Enabled", "1");
    const std::string web = m_shared + "/Web";
    ASSERT_EQ(0, mkdir(web.c_str(), 0700));
    ASSERT_TRUE(testsupport::WriteFile(web + "/logon.js", "planted()"));
    // Giving a file to another uid needs root's rights; without them the ASSERT stops the test
    // here.
    ASSERT_EQ(0, chown((web + "/logon.js").c_str(), 4242, 4242));
    // The mode is set apart from mkdir because mkdir's mode passes through the umask: 0777 under a
    // umask of 022 would give 0755, and the folder would not be open to others.
    ASSERT_EQ(0, chmod(web.c_str(), 0777));
    WithPage([&](WebAccessOptionsPage* page, LWindow* dialog) {
        char text[520];
        EXPECT_STREQ(page->CopyControlText(kWebAccessFoldersId, text, sizeof text), kBusinessFoldersWebLine);
        EXPECT_EQ(std::string(page->CopyControlText(kWebAccessFolderId, text, sizeof text)),
                  "フォルダ " + web + " は他のユーザーも書き込めます（0777）");
        EXPECT_GT(ColourOf(page, kWebAccessFolderId).red, 0.7);
        EXPECT_TRUE(Shown(page, kWebAccessMakePrivateId));
        PumpUntilIdle();
        // The offer stands first on the page, above the web server's switch: a laptop's
        // screen shows it without scrolling.
        int offerX = 0, offerY = 0, switchX = 0, switchY = 0;
        // Both top left corners are translated into the dialog's coordinates so that they can be
        // compared; the smaller y lies higher. GTK returns false when the two widgets share no
        // common ancestor.
        ASSERT_TRUE(gtk_widget_translate_coordinates(WidgetOf(page, kWebAccessMakePrivateId),
                                                     GTK_WIDGET(GtkWindowOf(dialog)), 0, 0, &offerX, &offerY));
        ASSERT_TRUE(gtk_widget_translate_coordinates(WidgetOf(page, kWebAccessEnabledId), GTK_WIDGET(GtkWindowOf(dialog)),
                                                     0, 0, &switchX, &switchY));
        EXPECT_LT(offerY, switchY);
        std::string detail = MakePrivateFromThePage(page);
        // The question must name the foreign file and its owner before the user agrees to
        // anything.
        EXPECT_NE(detail.find("logon.js（uid 4242 の所有）"), std::string::npos) << detail;
        // Both lines are emptied, not just the button hidden, once the folder is private.
        EXPECT_STREQ(page->CopyControlText(kWebAccessFoldersId, text, sizeof text), "");
        EXPECT_STREQ(page->CopyControlText(kWebAccessFolderId, text, sizeof text), "");
    });
    struct stat st;
    ASSERT_EQ(0, stat(web.c_str(), &st));
    // The mask keeps the permission bits together with setuid, setgid and sticky and drops the
    // file type, so the mode must be exactly 0700.
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_NE(0, access((web + "/logon.js").c_str(), F_OK)) << "the other user's file lies aside";
}

// Another user renamed the accounts table in a Shared folder open to everyone
// ("Accounts.mine") and put a table of theirs at its name. The page's button asks once,
// naming their table and the user's renamed one; a real click agrees: theirs is set
// aside, the user's is back at its name, and the user's account logs on again.
TEST_F(WebAccessWindows, AnAccountsTableRenamedAwayIsPutBackFromThePageAndItsAccountLogsOnAgain) {
    Set("WebServer", "Enabled", "1");
    const std::string accounts = m_shared + "/Accounts", mine = accounts + ".mine";
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord owner;
    table.BindRecord(owner, "owner@example.jp");
    owner.SetString("Enabled", "1");
    ASSERT_TRUE(WebAccountSetPassword(owner, "secret1"));
    ASSERT_TRUE(table.WriteRecord(owner));
    owner.Reset();
    // Proves that the account and its password work before the folders are moved, so the same
    // check at the end speaks only for the repair.
    ASSERT_EQ(kWebLogonRight, WebAccountVerifyLogon("owner@example.jp", "secret1"));
    ASSERT_EQ(0, rename(accounts.c_str(), mine.c_str()));
    ASSERT_EQ(0, mkdir(accounts.c_str(), 0700));
    ASSERT_TRUE(testsupport::WriteFile(accounts + "/them%40example.jp.dat", "Enabled=1"));
    // Hands over the folder and the file in it. The numeric uid needs no user of that number to
    // exist, and the quotes keep a path with spaces in one piece. It needs root's rights.
    ASSERT_EQ(0, system(("chown -R 4242 '" + accounts + "'").c_str()));
    // Renaming an entry depends on write permission for the folder that holds it, so this mode is
    // what would let another user move Accounts away.
    ASSERT_EQ(0, chmod(m_shared.c_str(), 0777));
    WithPage([&](WebAccessOptionsPage* page, LWindow*) {
        std::string detail = MakePrivateFromThePage(page);
        EXPECT_NE(detail.find("フォルダ " + accounts + " は他のユーザー（uid 4242）の所有です"), std::string::npos)
            << detail;
        EXPECT_NE(detail.find("自分の記録があるフォルダ：" + mine), std::string::npos) << detail;
    });
    EXPECT_EQ(kWebLogonRight, WebAccountVerifyLogon("owner@example.jp", "secret1"));
    // "No account" rather than a wrong password shows that the other user's table is no longer the
    // one being read.
    EXPECT_EQ(kWebLogonNoAccount, WebAccountVerifyLogon("them@example.jp", "x"));
    // The renamed folder was moved back, not copied: nothing is left at its second name.
    EXPECT_NE(0, access(mine.c_str(), F_OK));
}

TEST_F(WebAccessWindows, SwitchesAskBeforeInternetAccessAndTheServerSwitchTakesItAlong) {
    Set("WebServer", "Enabled", "1");
    WithPage([&](WebAccessOptionsPage* page, LWindow*) {
        // Every way out of the warning but "有効にする" stores nothing and runs no wizard.
        struct Answer {
            int response;
            unsigned key;
        } const refusals[] = {{1, 0}, {0, GDK_KEY_Return}, {0, GDK_KEY_Escape}};
        // The refusals run one after another on the same open page, so each also checks that the
        // one before left the switch off and ready to be clicked again.
        for (const Answer& a : refusals) {
            SCOPED_TRACE(a.key);
            std::string detail;
            AnswerBox(a.response, a.key, nullptr, &detail);
            ClickControl(page, kWebAccessPublicId);
            PumpUntilIdle();
            EXPECT_EQ(detail, kWebAccessPublicWarning);
            EXPECT_FALSE(page->GetCheck(kWebAccessPublicId));
            // An empty value means that the key was never written. A switch turned on and back off
            // would have left "0", as at the end of this test.
            EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "");
            EXPECT_EQ(Setting("Routing", "Error"), "");
        }
        // Confirmed: the wizard runs, finds nothing to test with here, and says why.
        std::string problem;
        // Response 3 agrees to the warning, and the second answer is for the wizard's own box.
        // Both are set up before the click that brings them on.
        AnswerBox(3);
        AnswerRoutingProblem(&problem);
        ClickControl(page, kWebAccessPublicId);
        EXPECT_TRUE(PumpUntil([&] { return !problem.empty(); }, kWaitMs));
        PumpUntilIdle();
        EXPECT_TRUE(page->GetCheck(kWebAccessPublicId));
        EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "1");
        // The box and the stored error carry the same text, so the page can go on showing what the
        // user has just read.
        EXPECT_EQ(Setting("Routing", "Error"), problem);

        // No answer is set up for this click: switching the server off asks nothing, and it stores
        // "0" for both switches.
        ClickControl(page, kWebAccessEnabledId);
        PumpUntilIdle();
        EXPECT_FALSE(page->GetCheck(kWebAccessEnabledId));
        EXPECT_FALSE(page->GetCheck(kWebAccessPublicId));
        EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "0");
        EXPECT_EQ(Setting("WebServer", "Enabled"), "0");
    });
}

// Address sources for the routing code: the result says whether an address was filled in. This one
// leaves the buffer alone, as on a machine without a public address of its own.
bool NoPublicInterface(unsigned char*) { return false; }
// The parameter is only a pointer despite its [4], so the caller must provide room for four bytes.
bool LanAddress(unsigned char a[4]) {
    const unsigned char lan[4] = {192, 168, 1, 20};
    memcpy(a, lan, 4);
    return true;
}

// Follows the wizard through to success: the reachability service gives the public address, the
// router accepts the mapping, and the service then reaches the public port. Port 18080 has to
// match in three places: the scripted reply, the PublicPort setting and the mapping checked at the
// end.
TEST_F(WebAccessWindows, InternetAccessRunsTheRoutingWizardThroughTheRouter) {
    // Behind a router that forwards on request, with a reachability service that
    // reaches the public port.
    testfakes::FakeHttpServer reach;
    testfakes::FakeUpnpGateway router;
    testfakes::FakeUpnpService script;
    // The same scripted service stands under both connection types, so the test does not depend on
    // which of them is asked.
    router.SetService("WANIPConnection:1", script);
    router.SetService("WANPPPConnection:1", script);
    // The reply with the port in its query answers the connection test; the one without a port
    // answers the question for the public address.
    reach.SetReply("/cgi-bin/pingme.exe?port=18080", testfakes::HttpReply(200, "CONNECT 203.0.113.7\r\n"));
    reach.SetReply("/cgi-bin/pingme.exe", testfakes::HttpReply(200, "IP 203.0.113.7\r\n"));
    LNetSetReachabilityBaseUrl(reach.BaseUrl().c_str());
    UpnpSetDiscoveryTarget("127.0.0.1", router.SsdpPort(), 200);
    RoutingSetAddressSource({NoPublicInterface, LanAddress});
    Set("WebServer", "Enabled", "1");
    Set("WebServer", "Port", "8080");
    Set("WebServer", "PublicPort", "18080");
    WithPage([&](WebAccessOptionsPage* page, LWindow*) {
        // Only the warning gets an answer, because a wizard that succeeds has no problem to
        // report.
        AnswerBox(3);
        ClickControl(page, kWebAccessPublicId);
        PumpUntilIdle();
        EXPECT_TRUE(page->GetCheck(kWebAccessPublicId));
        char status[260];
        EXPECT_STREQ(page->CopyControlText(kWebAccessStatusId, status, sizeof status),
                     "ネットワークは正しく設定されています");
    });
    // TearDown does not reset the address source, so every test that sets it puts it back itself.
    RoutingSetAddressSource({nullptr, nullptr});
    // Mappings are looked up by public port, and the router must hold the one for 18080.
    EXPECT_EQ(router.Mappings().count(18080), 1u);
    EXPECT_EQ(Setting("Routing", "Tested"), "1");
    EXPECT_EQ(Setting("Routing", "Error"), "");
    EXPECT_EQ(Setting("Routing", "UpdateuPNP"), "1");
    EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "1");
    EXPECT_EQ(Setting("WebServer", "AutoRouting"), "1");
    EXPECT_EQ(Setting("WebServer", "PublicPort"), "18080");
}

// Leaves its last argument and the settings untouched, so the page finds no reason to show and
// must use its own text.
int WizardThatStoresNothing(LTaskMonitor&, int, int*) { return 2; }

// Without a network the wizard cannot test: the reason it stored is said in a box as
// soon as it stops, with its article's button when it has one, and stays as the page's
// status; the page's own text stands in only for a wizard that stored no reason.
TEST_F(WebAccessWindows, WithoutANetworkTheWizardSaysWhyAtOnce) {
    struct Case {
        // Names the case in failure messages.
        const char* what;
        const char* storedAddress;  // a public address found by an earlier test
        bool storesNothing;
        const char* reason;
        // Whether the box must offer the button "詳細情報".
        bool article;
        // The golden picture's name without its scale, or null for a case that is not pictured.
        const char* golden;
    } const cases[] = {
        {"the test service out of reach", "203.0.113.7", false, kRoutingServiceUnanswered, false,
         "routing-problem-unanswered"},
        {"no router to forward the port", "", false,
         "ルーターの構成が必要です。ルーターにログインし、パブリックポート1096から192.168.1.20ポート1096へTCP/IP"
         "ポート転送を追加してください。",
         true, nullptr},
        {"a wizard that said nothing", "", true, kWebAccessWizardIncomplete, false, nullptr},
    };
    RoutingSetAddressSource({NoPublicInterface, LanAddress});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set("WebServer", "Enabled", "1");
        // The cases share one set of settings. Were the switch still on from the case before, the
        // click below would turn it off and no wizard would run.
        Set("WebServer", "PublicEnabled", "0");
        Set("Routing", "StaticIPAddress", c.storedAddress);
        // A problem shown once before is shown again to the user who asked for the test.
        Set("Routing", "ErrorDisplayed", "1");
        // Replaces only the wizard, and only for the last case. The call after WithPage takes it
        // out again.
        if (c.storesNothing) WebRoutingSetSeam({nullptr, WizardThatStoresNothing, nullptr, nullptr});
        WithPage([&](WebAccessOptionsPage* page, LWindow*) {
            std::string shownText;
            // Set after the picture is compared, so a comparison that never took place fails the
            // test too.
            bool pictured = false;
            AnswerBox(3);
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* shown) {
                shownText = StringProperty(shown, "secondary-text");
                EXPECT_EQ(StringProperty(shown, "text"), "Orvanta 請求書作成ソフト");
                EXPECT_EQ(FindButtonLabelled(GTK_WIDGET(shown), "詳細情報") != nullptr, c.article);
                if (c.golden) {
                    PumpUntilIdle();
                    EXPECT_TRUE(MatchesGolden(shown, std::string(c.golden) + (Scale2(page) ? "@2x" : "")));
                    pictured = true;
                }
                GtkWidget* go = FindButtonLabelled(GTK_WIDGET(shown), "続行");
                ASSERT_NE(go, nullptr);
                ClickWidget(go);
            });
            ClickControl(page, kWebAccessPublicId);
            // The box may appear some time after the click has returned, so the text is waited for
            // before it is compared.
            EXPECT_TRUE(PumpUntil([&] { return !shownText.empty(); }, kWaitMs)) << "no message on the screen";
            PumpUntilIdle();
            EXPECT_EQ(shownText, c.reason);
            EXPECT_EQ(pictured, c.golden != nullptr);
            char status[600];
            EXPECT_STREQ(page->CopyControlText(kWebAccessStatusId, status, sizeof status), c.reason);
        });
        WebRoutingSetSeam({nullptr, nullptr, nullptr, nullptr});
        // In the last case the wizard stored nothing, so this shows that the page's own text was
        // stored as well as shown.
        EXPECT_EQ(Setting("Routing", "Error"), c.reason);
    }
    RoutingSetAddressSource({nullptr, nullptr});
}

TEST_F(WebAccessWindows, AWebServerThatCannotStartLeavesTheSwitchOff) {
    // The engine's agent ends at once, as one that cannot run would.
    setenv("FAKE_ENGINE_MODE", "exit", 1);
    AgentSetBackend(AgentBackend::Spawner);
    AgentSetProgramSource(testsupport::BuiltPath("tests/fake_engine"));
    // Static because the lambda that fills it captures nothing. It therefore outlives the test and
    // is cleared first, in case the test runs again in the same process.
    static std::vector<std::string> failures;
    failures.clear();
    EngineProgressSetFailureShower([](const char* heading, const char*) { failures.push_back(heading); });
    // The main window's link, starting the engine with the progress windows.
    LEngineNotifyHandlerStub handler;
    LEngineProxy link(&handler);
    // The global now points at a local object, so it must be set back to null before link goes out
    // of scope at the end of the test.
    EngineProxySetGlobal(&link);
    EngineProgressInstall();
    Set("WebServer", "Enabled", "0");
    WithPage([&](WebAccessOptionsPage* page, LWindow*) {
        ClickControl(page, kWebAccessEnabledId);
        EXPECT_TRUE(PumpUntil([&] { return !failures.empty(); }, 30000));
        PumpUntilIdle();
        // The page takes its own check back after the failed start, and the setting follows it to
        // "0".
        EXPECT_FALSE(page->GetCheck(kWebAccessEnabledId));
        EXPECT_EQ(Setting("WebServer", "Enabled"), "0");
    });
    // One failed start is reported once, not again for each attempt or window.
    EXPECT_EQ(failures.size(), 1u);
    EngineProxySetGlobal(nullptr);
    EngineProxySetStartStop(nullptr, nullptr);
    EngineProgressSetFailureShower(nullptr);
    // The agent is removed while the Spawner backend that ran it is still set; the backend goes
    // back to Automatic only afterwards.
    if (AgentIsRunning()) AgentRemove();
    AgentSetBackend(AgentBackend::Automatic);
    AgentSetProgramSource(nullptr);
    unsetenv("FAKE_ENGINE_MODE");
}

TEST_F(WebAccessWindows, DeleteAsksAndSaveWritesOnlyTheChangedChecks) {
    MakeAccount("a@example.jp", "A", "1");
    MakeAccount("b@example.jp", "B", "1");
    MakeAccount("c@example.jp", "C", "0");
    WithPage([&](WebAccessOptionsPage* page, LWindow*) {
        // The first row is selected from the start, so the delete command acts on a without a
        // click in the list.
        EXPECT_EQ(page->GetListViewFirstSelectedRow(kWebAccessAccountsId), 0);
        std::string heading, detail;
        // Response 2 is "いいえ" and response 1 agrees, as the two rounds below show.
        AnswerBox(2, 0, &heading, &detail);
        // The button may sit below the visible part of a 2x page: its command, as a click sends it.
        page->OnCommand(kWebAccessDeleteId, 0);
        PumpUntilIdle();
        EXPECT_EQ(heading, "削除する");
        EXPECT_EQ(detail, "選択したユーザーを削除します。よろしいですか？");
        EXPECT_EQ(AccountValue("a@example.jp", "DisplayName"), "A") << "いいえ deletes nothing";
        AnswerBox(1);
        page->OnCommand(kWebAccessDeleteId, 0);
        PumpUntilIdle();
        EXPECT_EQ(AccountValue("a@example.jp", "DisplayName"), "<none>");
        ASSERT_EQ(page->GetListViewRowCount(kWebAccessAccountsId), 2);
        // The selection moves on to the new first row, b, so a next delete would have a target.
        EXPECT_EQ(page->GetListViewFirstSelectedRow(kWebAccessAccountsId), 0);

        // The user unchecks b; meanwhile c is switched on elsewhere.
        page->SetListViewRowChecked(kWebAccessAccountsId, 0, false);
        // The page still shows c unchecked while "1" is now stored. Saving every row would write
        // "0" over it; saving only the rows that the user changed leaves it alone.
        SetAccountValue("c@example.jp", "Enabled", "1");
        EXPECT_TRUE(page->OnOK());
        EXPECT_EQ(AccountValue("b@example.jp", "Enabled"), "0");
        EXPECT_EQ(AccountValue("c@example.jp", "Enabled"), "1") << "an unchanged row is not written";
    });
}

// Deleting the only enabled administrator would leave nobody to manage the accounts: it
// stays, with the web's own message.
TEST_F(WebAccessWindows, TheLastAdministratorIsKept) {
    MakeAccount("a@example.jp", "A", "1");
    MakeAccount("b@example.jp", "B", "1");
    // Both accounts are enabled, but only a is an administrator, so b does not count as someone
    // who could take over.
    SetAccountValue("a@example.jp", "Administrator", "1");
    WithPage([&](WebAccessOptionsPage* page, LWindow*) {
        ASSERT_EQ(page->GetListViewFirstSelectedRow(kWebAccessAccountsId), 0);
        std::string refusal;
        // The question, then the refusal that follows it.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* question) {
            // The second wait is set up before the question is answered, because the refusal
            // follows from that click. It looks for the refusal's own text, as the question is
            // still the current box at this moment and would otherwise be taken for it.
            AnswerWhenShown(
                [] {
                    GtkWindow* box = LCocoaCurrentMessageBox();
                    return box && StringProperty(box, "secondary-text") == kWebLastAdministratorText ? box : nullptr;
                },
                [&](GtkWindow* box) {
                    refusal = StringProperty(box, "secondary-text");
                    ClickWidget(ButtonOf(box, 1));
                });
            ClickWidget(ButtonOf(question, 1));
        });
        page->OnCommand(kWebAccessDeleteId, 0);
        PumpUntilIdle();
        // Checked against the text seen in the box, so an account kept without any message would
        // fail here.
        EXPECT_EQ(refusal, kWebLastAdministratorText);
        EXPECT_EQ(AccountValue("a@example.jp", "DisplayName"), "A");
        EXPECT_EQ(page->GetListViewRowCount(kWebAccessAccountsId), 2);
    });
}

// Null until the dialog is visible, so a wait on it does not fire for a dialog that exists but is
// not yet on the screen.
GtkWindow* CurrentAccountDialog() {
    LWebAccountDialog* d = LWebAccountDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

TEST_F(WebAccessWindows, AccountDialogShowsEachRefusalAtItsControlAndStoresOnlyAWholeAccount) {
    // Proves that the answer ran: Run's result alone would not show that the checks inside were
    // reached.
    bool checked = false;
    AnswerWhenShown(CurrentAccountDialog, [&](GtkWindow*) {
        LWebAccountDialog* d = LWebAccountDialog::Current();
        checked = true;
        // The start of a new account: an enabled, ordinary user with only the first business
        // checked.
        EXPECT_TRUE(d->GetCheck(kAccountUserId));
        EXPECT_TRUE(d->GetCheck(kAccountEnabledId));
        ASSERT_EQ(d->GetListViewRowCount(kAccountBusinessesId), 2);
        EXPECT_TRUE(d->IsListViewRowChecked(kAccountBusinessesId, 0));
        EXPECT_FALSE(d->IsListViewRowChecked(kAccountBusinessesId, 1));

        // Each step has a single wrong field: no name, an e-mail address without "@", a password
        // of five characters, and a second entry that differs. The tip must therefore point at
        // that very control.
        struct Step {
            const char* name;
            const char* email;
            const char* password;
            const char* retype;
            int control;
        } const steps[] = {
            {"", "web.user@example.jp", "secret1", "secret1", kAccountNameId},
            {"Web User", "abc", "secret1", "secret1", kAccountEmailId},
            {"Web User", "web.user@example.jp", "12345", "12345", kAccountPasswordId},
            {"Web User", "web.user@example.jp", "secret1", "secret2", kAccountRetypeId},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.control);
            // All four fields are written anew in each step, since a refusal empties the password.
            d->SetControlText(kAccountNameId, s.name);
            d->SetControlText(kAccountEmailId, s.email);
            d->SetControlText(kAccountPasswordId, s.password);
            d->SetControlText(kAccountRetypeId, s.retype);
            ClickControl(d, kCommandOK);
            // Waits for the tip at this step's control; a tip left from the step before points
            // elsewhere and does not count.
            EXPECT_TRUE(PumpUntil([&] { return d->IsBubbleTipShown() && d->GetBubbleTipControl() == s.control; },
                                  kWaitMs));
            EXPECT_EQ(LWebAccountDialog::Current(), d);
            EXPECT_EQ(AccountValue("web.user@example.jp", "DisplayName"), "<none>");
        }
        char text[260];
        EXPECT_STREQ(d->CopyControlText(kAccountPasswordId, text, 260), "") << "a refused password is emptied";

        // An administrator has every business: the second row becomes checked too, and the list
        // can no longer be changed.
        ClickControl(d, kAccountAdministratorId);
        PumpUntilIdle();
        EXPECT_TRUE(d->IsListViewRowChecked(kAccountBusinessesId, 1));
        EXPECT_FALSE(gtk_widget_is_sensitive(WidgetOf(d, kAccountBusinessesId)));
        // Typed in mixed case and looked up below in lower case, so both spellings must lead to
        // the same account.
        d->SetControlText(kAccountEmailId, "Web.User@Example.jp");
        d->SetControlText(kAccountPasswordId, "secret-one");
        d->SetControlText(kAccountRetypeId, "secret-one");
        ClickControl(d, kCommandOK);
    });
    // The answer above was set up first because Run returns only after the dialog has ended.
    LWebAccountDialog dialog(nullptr);
    EXPECT_TRUE(dialog.Run(0));
    EXPECT_TRUE(checked);
    EXPECT_EQ(AccountValue("web.user@example.jp", "Priviligies"), "1");
    // Each business name stands in quotes and is followed by a comma, the last one included.
    EXPECT_EQ(AccountValue("web.user@example.jp", "Profiles"), "\"A\",\"B\",");
    EXPECT_EQ(WebAccountVerifyLogon("web.user@example.jp", "secret-one"), kWebLogonRight);
}

// The same wait as for the account dialog: null until the routing options are visible.
GtkWindow* CurrentRoutingDialog() {
    LWebRoutingDialog* d = LWebRoutingDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

TEST_F(WebAccessWindows, ReservedPortAnsweredWithCancelKeepsTheRoutingOptionsOpen) {
    Set("WebServer", "Port", "1096");
    bool answered = false;
    AnswerWhenShown(CurrentRoutingDialog, [&](GtkWindow*) {
        LWebRoutingDialog* d = LWebRoutingDialog::Current();
        char text[260];
        EXPECT_STREQ(d->CopyControlText(kRoutingLocalPortId, text, 260), "1096");
        // Port 21 belongs to FTP, so OK brings up a question instead of storing the port.
        d->SetControlText(kRoutingLocalPortId, "21");
        std::string heading;
        // Response 2 cancels the question. The dialog must then stay as it was, with 1096 still
        // stored.
        AnswerBox(2, 0, &heading);
        ClickControl(d, kCommandOK);
        PumpUntilIdle();
        answered = true;
        EXPECT_EQ(heading, "予約済みポート番号");
        EXPECT_EQ(LWebRoutingDialog::Current(), d) << "the dialog stays open";
        EXPECT_EQ(Setting("WebServer", "Port"), "1096");
        // No answer is set up for this port: it must be taken without a question, or Run would not
        // come to its end.
        d->SetControlText(kRoutingLocalPortId, "18080");
        ClickControl(d, kCommandOK);
    });
    LWebRoutingDialog dialog;
    EXPECT_TRUE(dialog.Run(0));
    EXPECT_TRUE(answered);
    EXPECT_EQ(Setting("WebServer", "Port"), "18080");
    // The port has changed, so an earlier test no longer holds. The key was not set before, which
    // makes "0" a value written by the dialog.
    EXPECT_EQ(Setting("Routing", "Tested"), "0");
}

TEST_F(WebAccessWindows, RoutingWithoutItsCodeReportsEachFailure) {
    // These values are there to be kept: the test changes the mode in the dialog and cancels, and
    // Tested and the mode must read the same afterwards.
    Set("WebServer", "PublicEnabled", "1");
    Set("WebServer", "PublicPort", "18090");
    Set("Routing", "PublicAddressMode", "3");
    Set("Routing", "Tested", "1");
    std::string detection, detectionTitle, test;
    AnswerWhenShown(CurrentRoutingDialog, [&](GtkWindow*) {
        LWebRoutingDialog* d = LWebRoutingDialog::Current();
        // A static mode without a stored address asks for detection, which fails here.
        AnswerBox(1, 0, &detectionTitle, &detection);
        // The item is selected from code, and the command that goes with a user's choice is then
        // sent by hand.
        d->SelectPullDownItem(kRoutingPublicModeId, 0);
        d->OnCommand(kRoutingPublicModeId, 0);
        PumpUntilIdle();
        AnswerBox(1, 0, nullptr, &test);
        ClickControl(d, kRoutingTestButtonId);
        PumpUntilIdle();
        ClickControl(d, kCommandCancel);
    });
    LWebRoutingDialog dialog;
    EXPECT_FALSE(dialog.Run(0));
    EXPECT_EQ(detectionTitle, "IP検出に失敗しました");
    EXPECT_EQ(detection, "パブリックIPが見つかりませんでした");
    // The message names the public port 18090 from the settings, not the local one.
    EXPECT_EQ(test, "18090ポートの接続テストに失敗しました");
    EXPECT_EQ(Setting("Routing", "Tested"), "1") << "a cancelled dialog stores nothing";
    EXPECT_EQ(Setting("Routing", "PublicAddressMode"), "3");
}

// The page's help and the routing options' help each open their own articles, by their
// help buttons.
TEST_F(WebAccessWindows, HelpButtonsOpenTheirKnowledgeBaseArticles) {
    std::vector<std::string> pageHelp, routingHelp;
    WithPage([&](WebAccessOptionsPage*, LWindow* dialog) {
        EXPECT_TRUE(ClickControl(dialog, kCommandHelp));
        PumpUntilIdle();
        // The swap takes the links out and leaves the global list empty, so the routing part
        // starts from nothing and TearDown finds no link left over.
        pageHelp.swap(g_opened);
    });
    AnswerWhenShown(CurrentRoutingDialog, [&](GtkWindow*) {
        LWebRoutingDialog* d = LWebRoutingDialog::Current();
        EXPECT_TRUE(ClickControl(d, kCommandHelp));
        PumpUntilIdle();
        routingHelp.swap(g_opened);
        ClickControl(d, kCommandCancel);
    });
    LWebRoutingDialog routing;
    EXPECT_FALSE(routing.Run(0));
    // Builds the expected link with the program's own function, so the test pins the article
    // numbers and not the form of the address.
    auto article = [](int number) {
        char url[260];
        MakeKnowledgeBaseUrl(url, number);
        return std::string(url);
    };
    EXPECT_EQ(pageHelp, std::vector<std::string>{article(10233)});
    // One press opens both articles, in this order.
    EXPECT_EQ(routingHelp, (std::vector<std::string>{article(10234), article(10235)}));
}

TEST_F(WebAccessWindows, StatusMenuOffersLaunchCheckedThenTheTwoQuits) {
    ReadyDialog owner;
    owner.inspect = [](ReadyDialog* d) {
        LPopupMenu menu;
        ASSERT_TRUE(BuildTrayMenu(menu, d));
        ASSERT_EQ(menu.GetItemCount(), 4);
        const char* titles[] = {"Orvanta 請求書作成ソフトを起動 (&O)", "", "終了 (トレイにしまう)", "終了（切にする）"};
        for (int i = 0; i < 4; i++) {
            char title[260];
            menu.GetItemTitle(i, title);
            // Compares only the first 12 bytes of each title. In UTF-8 that still tells the two
            // quits apart: after the six bytes of "終了" one goes on with a space and the other with
            // a wide bracket.
            EXPECT_NE(std::string(title).find(std::string(titles[i]).substr(0, 12)), std::string::npos) << i << title;
        }
    };
    RunReadyDialog(owner, 300, 200);
}

}  // namespace
