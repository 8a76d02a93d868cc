// Device sync from the main window as a user reaches it: the Options dialog's page
// "デバイスを同期" links through the browser (a fake provider on loopback), OK starts the
// engine and the main window waits for its first sync; the sync command and refusals.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/desktop/FakeCloudLink.h"
#include "app/desktop/OptionsTestFixture.h"
#include "app/settings/LDeviceSyncOptionsPage.h"
#include "app/sync/LDropboxClient.h"
#include "app/sync/LSyncEngine.h"
#include "app/sync/SyncDeviceFixture.h"
#include "fakes/FakeCloudServer.h"
#include "fakes/TestPki.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LSharedSettings.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"
#include "framework/platform/LTlsSession.h"

using namespace windowtest;
using namespace optionstest;

namespace {

std::string g_ca;
std::thread g_browser;

std::string Title(LWindow* window) {
    const char* text = window ? gtk_window_get_title(GtkWindowOf(window)) : nullptr;
    return text ? text : "";
}

// The title of the window the sign-in waits under while the browser is open.
std::string g_openedUnder;

bool FollowInBrowser(const char* url) {
    g_openedUnder = Title(LWindowBackend::Get()->GetModalWindow());
    std::string address = url;
    if (g_browser.joinable()) g_browser.join();
    g_browser = std::thread([address] { testfakes::FakeBrowserFollow(address, g_ca); });
    return true;
}

// The browser is opened and the user never signs in; the window the sign-in waits under
// is kept.
LWindow* g_panel = nullptr;
bool IgnoreInBrowser(const char*) {
    g_panel = LWindowBackend::Get()->GetModalWindow();
    return true;
}
GtkWindow* CurrentPanel() { return g_panel && g_panel->IsAlive() ? GtkWindowOf(g_panel) : nullptr; }

int64_t Now() { return 1800000000; }

std::string StoredToken() {
    LStringLongTemplate<char> token;
    LSettingsGetSecretLong(kDropboxSection, kDropboxTokenName, token);
    return token.GetText();
}

std::string Shared(const char* key) {
    char value[260];
    LSharedSettingsGetString("Sync", key, "", value);
    return value;
}

struct DeviceSyncWindows : OptionsFixture {
    static void SetUpTestSuite() { s_pki = new testfakes::TestPki(); }
    static void TearDownTestSuite() {
        delete s_pki;
        s_pki = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_pki->Ok());
        g_ca = s_pki->CaBundle();
        cloud = std::make_unique<FakeCloudLink>(*s_pki, &Now);
        server = cloud->server.get();
        LDropboxSetBrowserOpener(&FollowInBrowser);
        OptionsFixture::SetUp();
    }
    void TearDown() override {
        SyncEngineStop();
        OptionsFixture::TearDown();
        if (g_browser.joinable()) g_browser.join();
        LDropboxSetBrowserOpener(nullptr);
        server = nullptr;
        cloud.reset();
    }
    static LDeviceSyncOptionsPage* SyncPage(LOptionsDialog* options) {
        Choose(options, kOptionsDeviceSyncPage);
        return static_cast<LDeviceSyncOptionsPage*>(options->GetPage(kOptionsDeviceSyncPage));
    }
    // Ticks the box, chooses Dropbox and presses "接続", answering the question with
    // answer ("" when none is expected).
    static void Link(LDeviceSyncOptionsPage* page, const std::string& answer, std::string* asked = nullptr) {
        ClickControl(page, kDeviceSyncEnableBox);
        PumpUntilIdle();
        ClickControl(page, kDeviceSyncDropboxChoice);
        PumpUntilIdle();
        PressLink(page, answer, asked);
    }
    // "接続" pressed on the page as it stands, the question answered.
    static void PressLink(LDeviceSyncOptionsPage* page, const std::string& answer, std::string* asked = nullptr) {
        if (!answer.empty()) ClickInNextBox(answer, asked);
        ClickControl(page, kDeviceSyncLinkButton);
        // Linked, or back to where the user may try again (or the box cleared).
        PumpUntil(
            [&] {
                return !page->page.busy && (page->page.linked || page->IsControlEnabled(kDeviceSyncLinkButton) ||
                                            !page->GetCheck(kDeviceSyncEnableBox));
            },
            kWaitMs);
        PumpUntilIdle();
    }

    // A sign-in that did not end: the page's message, the box cleared, nothing stored.
    static void ExpectNotLinkedAndClose(LOptionsDialog* options, LDeviceSyncOptionsPage* page, const std::string& told) {
        EXPECT_EQ(told, "このデバイスをDropboxアカウントに接続するための認証が完了しませんでした。");
        EXPECT_FALSE(page->page.linked);
        EXPECT_FALSE(page->GetCheck(kDeviceSyncEnableBox));
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    }
    static void ExpectNoSync() {
        EXPECT_EQ(StoredToken(), "");
        EXPECT_NE(Shared("SyncDeviceEnabled"), "1");
        EXPECT_FALSE(SyncEngineGet().IsRunning());
    }

    static inline testfakes::TestPki* s_pki = nullptr;
    std::unique_ptr<FakeCloudLink> cloud;
    testfakes::FakeCloudServer* server = nullptr;
};

TEST_F(DeviceSyncWindows, TheFirstDeviceLinksAndTheMainWindowWaitsForTheFirstSync) {
    WithOptions(1015, [&](LOptionsDialog* options) {
        LDeviceSyncOptionsPage* page = SyncPage(options);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(CurrentName(options), "デバイスを同期");
        EXPECT_FALSE(page->IsControlEnabled(kDeviceSyncLinkButton));
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-devicesync@2x" : "options-devicesync"));
        // The sign-in panel stands while the browser signs in; the redirect ends it.
        std::string asked;
        Link(page, "クラウドと同期", &asked);
        EXPECT_EQ(g_openedUnder, "DropBoxログイン");
        EXPECT_FALSE(StoredToken().empty());
        EXPECT_NE(asked.find("メインデバイス"), std::string::npos);
        EXPECT_TRUE(page->page.linked);
        EXPECT_EQ(Setting("Sync", "bIsHeadDevice"), "1");
        EXPECT_EQ(Text(page, kDeviceSyncPrefixField), "");
        EXPECT_FALSE(page->IsControlEnabled(kDeviceSyncPrefixField));
        EXPECT_TRUE(page->IsControlEnabled(kDeviceSyncUnlinkButton));
        EXPECT_TRUE(server->Exists("/devices.dat"));
        ClickControl(options, kCommandOK);
        // The main window waits under "同期" until the engine's first poll has ended.
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Shared("SyncDeviceEnabled"), "1");
    EXPECT_TRUE(SyncEngineGet().IsRunning());
    EXPECT_STREQ(dialog->GetPart(2).text, "同期済み");
    // 5033 from another window, with the engine running, changes nothing.
    dialog->SendCommandToSelf(5033);
    PumpUntilIdle();
    EXPECT_TRUE(SyncEngineGet().IsRunning());
    // Unticking asks; "いいえ" ticks the box again.
    WithOptionsAt(kOptionsDeviceSyncPage, [&](LOptionsDialog* options) {
        auto* page = static_cast<LDeviceSyncOptionsPage*>(options->GetPage(kOptionsDeviceSyncPage));
        PumpUntil([&] { return page->initialised; }, kWaitMs);
        EXPECT_TRUE(page->GetCheck(kDeviceSyncEnableBox));
        std::string asked;
        ClickInNextBox("いいえ", &asked);
        ClickControl(page, kDeviceSyncEnableBox);
        PumpUntilIdle();
        EXPECT_EQ(asked, "サーバーの接続を切断しますか？");
        EXPECT_TRUE(page->GetCheck(kDeviceSyncEnableBox));
        EXPECT_TRUE(page->GetCheck(kDeviceSyncDropboxChoice));
    });
    EXPECT_EQ(Shared("SyncDeviceEnabled"), "1");
}

TEST_F(DeviceSyncWindows, ARefusedSignInStoresNothing) {
    server->SetAuthorizeError("access_denied");
    WithOptions(1015, [&](LOptionsDialog* options) {
        LDeviceSyncOptionsPage* page = SyncPage(options);
        std::string refused, told;
        // The provider's refusal, then the page's own message.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            refused = StringProperty(box, "text") + StringProperty(box, "secondary-text");
            ClickButtonTitled(box, "OK");
            ClickInNextBox("OK", &told);
        });
        Link(page, "");
        EXPECT_EQ(refused, "ログインに失敗しましたアプリケーションが承認されませんでした。");
        ExpectNotLinkedAndClose(options, page, told);
    });
    EXPECT_EQ(Setting("Sync", "bIsHeadDevice"), "");
    ExpectNoSync();
}

TEST_F(DeviceSyncWindows, ClosingTheSignInPanelStoresNothing) {
    LDropboxSetBrowserOpener(&IgnoreInBrowser);
    g_panel = nullptr;
    WithOptions(1015, [&](LOptionsDialog* options) {
        LDeviceSyncOptionsPage* page = SyncPage(options);
        std::string panel, told;
        AnswerWhenShown(CurrentPanel, [&](GtkWindow*) {
            LWindow* shown = g_panel;
            g_panel = nullptr;
            PumpUntilIdle();
            panel = Title(shown);
            // 80 characters wide, unless the screen is narrower.
            int width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
            shown->GetClientSizePixels(&width, &height);
            shown->GetScreenWorkArea(&left, &top, &right, &bottom);
            EXPECT_GE(width, std::min(int(80 * shown->GetCharWidthPx()), right - left) - 1);
            EXPECT_TRUE(MatchesGolden(shown, Scale2(shown) ? "dropbox-login@2x" : "dropbox-login"));
            ClickInNextBox("OK", &told);
            gtk_window_close(GtkWindowOf(shown));
        });
        Link(page, "");
        EXPECT_EQ(panel, "DropBoxログイン");
        ExpectNotLinkedAndClose(options, page, told);
    });
    ExpectNoSync();
}

// The modal progress window "同期設定中", while it stands.
GtkWindow* SyncSettingUpWindow() {
    LWindow* modal = LWindowBackend::Get()->GetModalWindow();
    return Title(modal) == "同期設定中" ? GtkWindowOf(modal) : nullptr;
}

TEST_F(DeviceSyncWindows, ASecondDeviceTakesTheCloudsVersionAndTheNextPrefix) {
    server->PutFile("/devices.dat", "\r\n");
    // The upload of the new list is held while the page writes it; an OK the dialog
    // gets meanwhile is refused. The held upload then fails and the page writes again.
    server->HoldRequest(1, "/2/files/upload");
    WithOptions(1015, [&](LOptionsDialog* options) {
        LDeviceSyncOptionsPage* page = SyncPage(options);
        bool refusedWhileBusy = false;
        // The window may come before the page sends its request: the answer returns and
        // comes again until the request is held (waiting here would keep it unsent).
        std::function<void(GtkWindow*)> okWhileBusy = [&](GtkWindow*) {
            if (server->HeldCount() != 1) {
                AnswerWhenShown(SyncSettingUpWindow, okWhileBusy);
                return;
            }
            EXPECT_TRUE(page->page.busy);
            // Delivered as a posted command is (no pumping here: the page's read wait is
            // ready on its socket, so the main loop never runs dry under it).
            options->SendCommandToSelf(kCommandOK);
            refusedWhileBusy = options->IsAlive() && Shared("SyncDeviceEnabled") != "1";
            server->ReleaseHeld();
        };
        AnswerWhenShown(SyncSettingUpWindow, okWhileBusy);
        Link(page, "バックアップせずに同期");
        EXPECT_TRUE(refusedWhileBusy);
        EXPECT_TRUE(page->page.linked);
        EXPECT_EQ(Text(page, kDeviceSyncPrefixField), "A");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Setting("Sync", "SyncDevicePrefix"), "A");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");
    EXPECT_STREQ(dialog->GetPart(2).text, "同期済み");
}

TEST_F(DeviceSyncWindows, TheSyncCommandsWaitCanBeCancelledAndARefusedEngineRetried) {
    server->AddToken("engine-token");
    LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "engine-token");
    LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1");
    // The engine's first request is never answered: the first sync never ends.
    server->HoldRequest(1);
    std::string title, told;
    AnswerModalWhenShown([&](LWindow* progress) {
        const char* text = gtk_window_get_title(GtkWindowOf(progress));
        title = text ? text : "";
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            told = StringProperty(box, "secondary-text");
            ClickButtonTitled(box, "OK");
        });
        progress->EndDialog(kCommandCancel);
    });
    dialog->SendCommandToSelf(5033);
    PumpUntilIdle();
    EXPECT_EQ(title, "同期");
    EXPECT_EQ(told, "同期が中断されました。データベースが破損してる可能性があります。バックアップから復元してみて下さい。");
    server->ReleaseHeld();
    EXPECT_FALSE(SyncEngineGet().IsRunning());
    EXPECT_EQ(Shared("SyncDeviceEnabled"), "1");
    // The engine's account check refused: "再試行" starts it again, without the wait.
    ClickInNextBox("再試行");
    dialog->OnSyncNotify(kSyncNoticeRefused, "");
    EXPECT_TRUE(SyncEngineGet().IsRunning());
}

TEST_F(DeviceSyncWindows, TwoDevicesOnAnEmptyCloudAtOnceMakeOneMainDevice) {
    // The other device: a process with a home of its own, on the same cloud.
    server->AddToken("other-device-token");
    synctest::SyncDevice otherDevice(*server, *s_pki, "other-device-token");
    // This device's create-only upload of the first list waits until the other device,
    // which also found no list, has linked; answered then, it finds the other's list.
    server->HoldRequest(1, "/2/files/upload", true);
    std::thread other;
    std::string otherLinked;
    WithOptions(1015, [&](LOptionsDialog* options) {
        LDeviceSyncOptionsPage* page = SyncPage(options);
        std::string told;
        std::function<void(GtkWindow*)> otherLinks = [&](GtkWindow*) {
            if (server->HeldCount() != 1) {
                AnswerWhenShown(SyncSettingUpWindow, otherLinks);
                return;
            }
            ClickInNextBox("OK", &told);
            other = std::thread([&] {
                // It answers "クラウドと同期" too; its engine is stopped once it has
                // synced, so this device's engine later meets a quiet cloud.
                otherLinked = otherDevice.Command("link 0", 120000);
                otherDevice.Command("stop");
                server->ReleaseHeld();
            });
        };
        AnswerWhenShown(SyncSettingUpWindow, otherLinks);
        Link(page, "クラウドと同期");
        if (other.joinable()) other.join();
        EXPECT_EQ(otherLinked, "linked - 1");
        EXPECT_EQ(told, "別のデバイスが先にメインデバイスとして接続されました。もう一度「接続」を押してください。");
        EXPECT_FALSE(page->page.linked);
        // As the message says, "接続" is there to press again.
        EXPECT_TRUE(page->GetCheck(kDeviceSyncEnableBox));
        EXPECT_TRUE(page->GetCheck(kDeviceSyncDropboxChoice));
        EXPECT_TRUE(page->IsControlEnabled(kDeviceSyncLinkButton));
        EXPECT_EQ(Setting("Sync", "bIsHeadDevice"), "");
        EXPECT_EQ(server->Content("/devices.dat"), "\r\n");
        // Pressed again, this device joins the other's list.
        PressLink(page, "バックアップせずに同期");
        EXPECT_TRUE(page->page.linked);
        EXPECT_EQ(Text(page, kDeviceSyncPrefixField), "A");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    if (other.joinable()) other.join();
    EXPECT_EQ(Setting("Sync", "SyncDevicePrefix"), "A");
    EXPECT_EQ(Setting("Sync", "bIsHeadDevice"), "");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");
    EXPECT_STREQ(dialog->GetPart(2).text, "同期済み");
}

}  // namespace
