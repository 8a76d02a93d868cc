// The e-mail page of the Options dialog, opened from the main window: what it shows for
// the stored settings, the host list's picks and the TLS box, the checks of each way of
// sending, the settings check against Debian's SMTP server over STARTTLS on a test CA
// (a failing check stores nothing; unchanged settings need none), the page alone, and
// the password stored only in its protected form.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "app/desktop/OptionsTestFixture.h"
#include "app/settings/EmailOAuthSignIn.h"
#include "app/settings/LEmailSettingsPage.h"
#include "app/settings/LOtherOptionsPage.h"
#include "app/settings/MailPrompts.h"
#include "app/settings/OptionsDialog.h"
#include "fakes/StalledServer.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/net/LEmailMessage.h"
#include "framework/net/LMailConfig.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"
#include "framework/net/MailTestUtil.h"
#include "framework/platform/LTlsSession.h"

using namespace windowtest;
using namespace optionstest;

namespace {

constexpr int kEmailPage = 21;

void SetEmail(const char* key, const char* value) { LSettingsSetString(kSettingsCurrentUser, "Email", key, value); }

std::string Combo(LWindow* page) {
    char text[260];
    page->GetComboText(kEmailHostId, text);
    return text;
}

int EntryIndex(LWindow* page, const std::string& prefix) {
    char text[260];
    for (int i = 0; i < page->GetComboItemCount(kEmailHostId); i++) {
        page->GetComboItemText(kEmailHostId, i, text);
        if (std::string(text).rfind(prefix, 0) == 0) return i;
    }
    return -1;
}

// A pick from the list, as the user's click sends it.
void Pick(LWindow* page, int index) {
    page->SelectComboItem(kEmailHostId, index);
    PumpUntilIdle();
    if (page->GetComboSelection(kEmailHostId) == index) page->OnCommand(kEmailHostPickedCommand, 0);
}

struct MailSettingsWindows : OptionsFixture {
    testfakes::TestPki pki;
    LMailConfig config;
    void SetUp() override {
        OptionsFixture::SetUp();
        ASSERT_TRUE(pki.Ok());
        LTlsSetCaBundlePath(pki.CaBundle().c_str());
        config.checkRecipient = "check@sink.test";
        config.helloName = "client.test";
        config.sendmailProgram = "/nonexistent/sendmail";
        LMailSetConfig(&config);
    }
    void TearDown() override {
        LMailSetConfig(nullptr);
        LTlsSetCaBundlePath(nullptr);
        OptionsFixture::TearDown();
    }
    void OnEmailPage(const std::function<void(LOptionsDialog*, LPreferencesPage*)>& body) {
        WithOptions(1015, [&](LOptionsDialog* options) {
            Choose(options, kEmailPage);
            ASSERT_EQ(CurrentName(options), "電子メール");
            body(options, options->GetPage(kEmailPage));
        });
    }
};

TEST(MailSettingsHost, TheStoredHostIsTheBracketedPartOrTheTrimmedText) {
    struct Case {
        const char* text;
        int selection;
        const char* host;
    } cases[] = {
        {"Gmail [smtp.gmail.com]", 1, "smtp.gmail.com"},
        {" smtp.example.jp:587 ", -1, "smtp.example.jp:587"},
        {"Mine [smtp.example.jp", -1, "smtp.example.jp"},
        {"--人気商品--", 0, ""},
        {"   ", -1, ""},
    };
    for (const Case& c : cases) {
        char host[260];
        EmailSettingsHostFromText(c.text, c.selection, host);
        EXPECT_STREQ(host, c.host) << c.text;
    }
}

TEST_F(MailSettingsWindows, NothingStoredPicksTheMailClientAndDirectDeliveryNeedsOnlyAReplyAddress) {
    SetEmail("SMTPDownSend", "1");
    OnEmailPage([&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_TRUE(page->GetCheck(kEmailAppleMailId));
        EXPECT_FALSE(page->IsControlEnabled(kEmailHostId));
        EXPECT_FALSE(page->IsControlEnabled(kEmailReplyId));
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-email@2x" : "options-email"));
        // Picking entries sets the TLS wish; typing a host never does.
        page->SetCheck(kEmailSmtpId, 1);
        page->OnCommand(kEmailSmtpId, 0);
        int bt = EntryIndex(page, "BT Connect"), yahoo = EntryIndex(page, "Yahoo Japan");
        ASSERT_GT(bt, 0);
        ASSERT_GT(yahoo, 0);
        page->SetCheck(kEmailTlsId, 1);
        Pick(page, bt);
        EXPECT_FALSE(page->GetCheck(kEmailTlsId));
        Pick(page, yahoo);
        EXPECT_TRUE(page->GetCheck(kEmailTlsId));
        page->SetComboText(kEmailHostId, "relay.example.jp:25");
        page->OnCommand(kEmailHostPickedCommand, 0);
        EXPECT_TRUE(page->GetCheck(kEmailTlsId));
        // The heading is no host.
        Pick(page, 0);
        page->SetControlText(kEmailReplyId, "office@example.jp");
        page->SetControlText(kEmailUserId, "u");
        page->SetControlText(kEmailPasswordId, "p");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kEmailHostId,
                               "SMTPを選択する場合は、SMTPメールホストを入力する必要があります。"
                               "SMTPメールホストがわからない場合は、お使いのインターネットプロバイダに連絡の上ご確認ください。"));
        // Direct delivery: the reply address is checked, nothing else.
        page->SetCheck(kEmailDirectId, 1);
        page->OnCommand(kEmailDirectId, 0);
        page->SetControlText(kEmailReplyId, "");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kEmailReplyId,
                               "SMTPを選択する場合は、有効な返信アドレスを入力する必要があります。"
                               "電子メールアドレスを入力してください。"));
        page->SetControlText(kEmailReplyId, "office@");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kEmailReplyId, "有効な返信用電子メールアドレスを入力してください。"));
        EXPECT_EQ(Setting("Email", "SendDirect"), "");
        page->SetControlText(kEmailReplyId, " office@example.jp ");
        page->SetControlText(kEmailPasswordId, "");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive() || !options->IsVisible(); }, kWaitMs));
    });
    EXPECT_EQ(Setting("Email", "SendDirect"), "1");
    EXPECT_EQ(Setting("Email", "UseSMTPHost"), "0");
    EXPECT_EQ(Setting("Email", "ReplyToEmail"), "office@example.jp");
    EXPECT_EQ(Setting("Email", "SMTPDownSend"), "1");
    EXPECT_EQ(Setting("Email", "SetViewed"), "1");
    EXPECT_EQ(Setting("Email", "DefaultsSet"), "1");
}

TEST_F(MailSettingsWindows, ChangedSmtpSettingsAreCheckedAgainstTheServerBeforeTheyAreStored) {
    auto server = std::make_unique<AioSmtpd>(pki);
    ASSERT_GT(server->port, 0);
    std::string host = "127.0.0.1:" + std::to_string(server->port);
    OnEmailPage([&](LOptionsDialog* options, LPreferencesPage* page) {
        page->SetCheck(kEmailSmtpId, 1);
        page->OnCommand(kEmailSmtpId, 0);
        page->SetComboText(kEmailHostId, (" " + host + " ").c_str());
        page->SetControlText(kEmailUserId, "mailer");
        page->SetControlText(kEmailPasswordId, "S3cr3t-PW");
        page->SetControlText(kEmailReplyId, "office@sink.test");
        page->SetCheck(kEmailTlsId, 1);
        page->SetCheck(kEmailDownSendId, 1);
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive() || !options->IsVisible(); }, 60000));
    });
    EXPECT_EQ(Setting("Email", "UseSMTPHost"), "1");
    EXPECT_EQ(Setting("Email", "MailSMTPHost"), host);
    EXPECT_EQ(Setting("Email", "SMTPDownSend"), "1");
    // The password only in its protected form.
    EXPECT_EQ(Setting("Email", "SMTPPassword"), "");
    EXPECT_NE(Setting("Email", "__SMTPPassword"), "");
    EXPECT_EQ(Setting("Email", "__SMTPPassword").find("S3cr3t-PW"), std::string::npos);

    // Only the TLS box changed: the check runs, the server wants STARTTLS before AUTH,
    // and nothing is stored.
    std::string shown;
    OnEmailPage([&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Combo(page), host);
        EXPECT_EQ(page->GetComboSelection(kEmailHostId), -1);
        page->SetCheck(kEmailTlsId, 0);
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            shown = StringProperty(box, "text") + StringProperty(box, "secondary-text");
            SendKeyTo(box, GDK_KEY_Return);
        });
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !shown.empty(); }, 60000));
        PumpUntilIdle();
        EXPECT_TRUE(options->IsVisible());
        EXPECT_EQ(shown.find("S3cr3t-PW"), std::string::npos) << shown;
    });
    EXPECT_EQ(Setting("Email", "UseSSL"), "1");

    // Unchanged settings store without a check: the server is gone and OK still closes.
    server.reset();
    OnEmailPage([&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_TRUE(page->GetCheck(kEmailTlsId));
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive() || !options->IsVisible(); }, kWaitMs));
    });
}

// A relay that takes mail without a login (an office's own server): no user name and no
// password pass the page, the check talks to the relay without AUTH, and mail then goes
// out through it. A user name without its password is still refused, and the other way.
TEST_F(MailSettingsWindows, ARelayWithoutALoginIsCheckedStoredAndSendsMail) {
    auto relay = std::make_unique<AioSmtpd>(pki, true);
    ASSERT_GT(relay->port, 0);
    std::string host = "127.0.0.1:" + std::to_string(relay->port);
    OnEmailPage([&](LOptionsDialog* options, LPreferencesPage* page) {
        ASSERT_TRUE(ClickControl(page, kEmailSmtpId));
        page->SetComboText(kEmailHostId, host.c_str());
        page->SetControlText(kEmailReplyId, "office@sink.test");
        page->SetCheck(kEmailTlsId, 0);
        page->SetControlText(kEmailUserId, "mailer");
        page->SetControlText(kEmailPasswordId, "");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kEmailPasswordId,
                               "SMTPサーバーの接続に認証が必要な場合は、有効なSMTPパスワードを入力しなければなりません。"));
        page->SetControlText(kEmailUserId, "");
        page->SetControlText(kEmailPasswordId, "S3cr3t-PW");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kEmailUserId,
                               "SMTPサーバーの接続に認証が必要な場合は、SMTPユーザー名を入力しなければなりません。"));
        page->SetControlText(kEmailPasswordId, "");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive() || !options->IsVisible(); }, 60000));
    });
    EXPECT_EQ(Setting("Email", "UseSMTPHost"), "1");
    EXPECT_EQ(Setting("Email", "MailSMTPHost"), host);
    EXPECT_EQ(Setting("Email", "SMTPUserName"), "");

    LPlainTaskMonitor monitor;
    LEmailMessage message;
    message.to = "customer@sink.test";
    message.subject = "請求書";
    message.body = "ご確認ください。\r\n";
    EXPECT_EQ(SendEmail(monitor, message), 0);
    std::string sent = testsupport::ReadFile(relay->Message(1));
    EXPECT_NE(sent.find("customer@sink.test"), std::string::npos) << sent;
}

constexpr char kRefreshingStatus[] = "アクセストークンを取得中... ";
// The progress window's first status line when the test last looked at it.
std::string g_progressStatus;

// The modal progress window once its first status line reads the refresh step: the check
// waits on the token server then. The line reads the token's own check first, and the
// window may be on screen and the loop run while it does (a slow or loaded machine).
GtkWindow* RefreshingProgressWindow() {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || !modal->GetLWindow()->HasControl(kProgressStatusLine0Id)) return nullptr;
    char line[260];
    modal->GetLWindow()->GetControlText(kProgressStatusLine0Id, line);
    g_progressStatus = line;
    return g_progressStatus == kRefreshingStatus ? modal->GetGtkWindow() : nullptr;
}

// Gmail picked with a cached token whose refresh hangs (a token server that takes the
// connection and never answers): OK checks the token in "ユーザー認証中", whose Cancel
// keeps the page open, opens no sign-in and stores nothing.
TEST_F(MailSettingsWindows, TheTokenCheckOfAWebmailHostRunsInAProgressWindowThatStopsIt) {
    testfakes::StalledServer server;
    ASSERT_TRUE(server.Ok());
    std::string stalledUrl = "https://" + server.HostSpec() + "/token";
    LOAuthProviders providers;
    providers.mailApiTokenUrl = stalledUrl.c_str();
    providers.mailApiClientId = "gid";
    LOAuthSetProviders(&providers);
    LSettingsSetSecretLong(kOAuthMailApiSection, "AccessToken", "ya29.0ld");
    LSettingsSetString(kSettingsCurrentUser, kOAuthMailApiSection, "AccessTokenExpires", "1");
    LSettingsSetSecretLong(kOAuthMailApiSection, "RefreshToken", "1//R3fresh");
    OAuthStoreScopes(kOAuthMailApiSection, providers.mailApiScope);
    static int opened = 0;
    EmailOAuthSetBrowserOpener([](const char*) {
        opened++;
        return false;
    });
    std::string title;
    g_progressStatus.clear();
    OnEmailPage([&](LOptionsDialog* options, LPreferencesPage* page) {
        int gmail = EntryIndex(page, "Gmail");
        ASSERT_GT(gmail, 0);
        Pick(page, gmail);
        // Answered once the check waits on the server, as the user sees it then.
        AnswerWhenShown(RefreshingProgressWindow, [&](GtkWindow* window) {
            title = gtk_window_get_title(window);
            ClickControl(LMacWindowManager::CurrentModal()->GetLWindow(), kCommandCancel);
        });
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !title.empty() && LWindowBackend::Get()->GetModalWindow() == options; }, 60000));
        PumpUntilIdle();
        EXPECT_TRUE(options->IsVisible());
    });
    LOAuthSetProviders(nullptr);
    EmailOAuthSetBrowserOpener(nullptr);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(title, "ユーザー認証中");
    EXPECT_EQ(g_progressStatus, kRefreshingStatus);
    EXPECT_EQ(Setting("Email", "MailSMTPHost"), "");
    EXPECT_EQ(Setting("Email", "SetViewed"), "");
    LStringLongTemplate<char> refresh;
    LSettingsGetSecretLong(kOAuthMailApiSection, "RefreshToken", refresh);
    EXPECT_STREQ(refresh.GetText(), "1//R3fresh");
}

TEST_F(MailSettingsWindows, AStoredHostOfAnEntrySelectsItAndThePageOpensAlone) {
    SetEmail("UseSMTPHost", "1");
    SetEmail("MailSMTPHost", "smtp.mail.yahoo.co.jp");
    bool ran = false;
    AnswerModalWhenShown([&](LWindow* host) {
        ran = true;
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(host)), "電子メール");
        auto* dialog = static_cast<LPreferencesDialog*>(host);
        LPreferencesPage* page = dialog->GetPage(0);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->GetCheck(kEmailSmtpId));
        EXPECT_EQ(Combo(page), "Yahoo Japan [smtp.mail.yahoo.co.jp]");
        EXPECT_EQ(page->GetComboSelection(kEmailHostId), EntryIndex(page, "Yahoo Japan"));
        ClickControl(host, kCommandCancel);
    });
    EXPECT_FALSE(ShowEmailSettingsDialog(dialog.get()));
    EXPECT_TRUE(ran);
    EXPECT_EQ(Setting("Email", "SetViewed"), "");
}

TEST_F(MailSettingsWindows, TheOtherPagesFaxButtonSetsTheGateway) {
    WithOptions(1015, [&](LOptionsDialog* options) {
        Choose(options, kOptionsOtherPage);
        LPreferencesPage* page = options->GetPage(kOptionsOtherPage);
        bool answered = false;
        AnswerModalOver(options, [&](LWindow* settings) {
            answered = true;
            EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(settings)), "Fax設定");
            settings->SetControlText(kFaxSettingsGatewayId, " @fax.example.jp ");
            ClickControl(settings, kCommandOK);
        });
        ClickControl(page, kOtherFaxSettingsId);
        EXPECT_TRUE(PumpUntil([&] { return answered && Setting("Fax", "Gateway") == "fax.example.jp"; }, kWaitMs));
    });
    EXPECT_EQ(Setting("Fax", "Gateway"), "fax.example.jp");
}

}  // namespace
