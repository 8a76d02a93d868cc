/*
 * Loads, checks and stores the user's choice of how mail is sent. OnInit fills the controls from
 * the "Email" settings, UpdateControls enables those that fit the chosen method, and OnOK
 * validates the input before it writes anything back. For SMTP, OnOK also goes through
 * EmailSendTest, which runs the server check as a progress task when something differs from the
 * stored values. ShowEmailSettingsDialog puts the same page in a window of its own.
 */
#include "app/settings/LEmailSettingsPage.h"

#include <cstdio>
#include <cstring>

#include "app/settings/EmailOAuthSignIn.h"
#include "app/settings/EmailServerList.h"
#include "app/settings/SettingsPageLayouts.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LTextUtils.h"
#include "framework/gui/LPreferencesPageHost.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/net/LEmailDefaults.h"
#include "framework/net/LSmtpSendRequest.h"
#include "framework/net/OAuthTokens.h"
#include "framework/net/SmtpClient.h"

namespace {

constexpr char kSection[] = "Email";
constexpr int kHelpArticle = 10018;

// A missing or empty value counts as off, and so does one that begins with 0; anything else is on.
bool Flag(const char* key) {
    char value[260];
    LUserSettingsGetString(kSection, key, "", value);
    return value[0] && value[0] != '0';
}

void Store(const char* key, const char* value) { LSettingsSetUserString(kSection, key, value); }
void StoreFlag(const char* key, bool on) { Store(key, on ? "1" : "0"); }

// Blanks at both ends, the ideographic one included.
void Trim(char* text) {
    // Each pass strips the plain blanks and at most one ideographic space, since the two kinds may
    // alternate. It ends when neither end has such a space left.
    for (;;) {
        TrimBlanks(text);
        size_t n = strlen(text);
        // The three bytes are the ideographic space in UTF-8. At the front, n - 2 bytes move: the
        // n - 3 that remain and the closing zero.
        if (n >= 3 && memcmp(text + n - 3, "\xE3\x80\x80", 3) == 0) text[n - 3] = 0;
        else if (n >= 3 && memcmp(text, "\xE3\x80\x80", 3) == 0) memmove(text, text + 3, n - 2);
        else return;
    }
}

// The caller's buffer must hold 260 bytes; a longer password is cut to 259.
void StoredPassword(char* out260) {
    LStringLongTemplate<char> password;
    LSettingsGetSecretLong(kSection, "SMTPPassword", password);
    snprintf(out260, 260, "%s", password.GetText());
}

// Climbs from the page to its top-level window, or to the last ancestor if none is top-level, so
// that the progress window lies over the whole dialog.
LViewHandle WindowOf(LWindow* page) {
    LWindow* top = page;
    while (top && top->GetParentWindow() && !top->IsTopLevel()) top = top->GetParentWindow();
    return top ? top->GetViewHandle() : LViewHandle(0);
}

}  // namespace

// "Name [smtp.example.jp:25]" gives "smtp.example.jp:25", "[smtp.example.jp" gives
// "smtp.example.jp", and a text without a bracket is taken whole. host260 must hold 260 bytes.
void EmailSettingsHostFromText(const char* text, int selection, char* host260) {
    char trimmed[260];
    snprintf(trimmed, sizeof trimmed, "%s", text ? text : "");
    Trim(trimmed);
    host260[0] = 0;
    if (!trimmed[0] || selection == 0) return;
    const char* open = strchr(trimmed, '[');
    if (!open) {
        snprintf(host260, 260, "%s", trimmed);
        return;
    }
    const char* start = open + 1;
    const char* close = strchr(start, ']');
    size_t length = close ? size_t(close - start) : strlen(start);
    snprintf(host260, 260, "%.*s", int(length), start);
    Trim(host260);
}

int LEmailSendTestTask::Run() {
    SetStatusText("電子メール送信テスト", 0);
    BeginIndeterminateProgress();
    // The result is also kept in the object, where EmailSendTest reads it after Execute.
    result = SmtpCheckSettings(*this, *settings);
    return result;
}

bool EmailSendTest(LWindow* page, const char* host, const char* userName, const char* password,
                   const char* replyAddress) {
    char storedUse[260], storedHost[260], storedUser[260], storedPassword[260], storedReply[260];
    LUserSettingsGetString(kSection, "UseSMTPHost", "", storedUse);
    LUserSettingsGetString(kSection, "MailSMTPHost", "", storedHost);
    LUserSettingsGetString(kSection, "SMTPUserName", "", storedUser);
    StoredPassword(storedPassword);
    LUserSettingsGetString(kSection, "ReplyToEmail", "", storedReply);
    bool storedTls = Flag("UseSSL");
    bool tls = page->GetCheck(kEmailTlsId);
    // The sign-in comes before the comparison, so a webmail host needs it even when no setting was
    // changed.
    if (LEmailIsOAuthHost(host) && LEmailOAuthSignIn(page, host) != kWaitReady) return false;
    // Settings last stored with SMTP switched off ("0") are tested again even if every text
    // agrees, because switching to SMTP is itself a change.
    bool unchanged = strcmp(storedUse, "0") != 0 && storedTls == tls && strcmp(host, storedHost) == 0 &&
                     strcmp(userName, storedUser) == 0 && strcmp(password, storedPassword) == 0 &&
                     strcmp(replyAddress, storedReply) == 0;
    // The stored password is needed only for the comparison, so its copy is wiped before either
    // way out.
    memset(storedPassword, 0, sizeof storedPassword);
    if (unchanged) return true;
    SmtpSettings settings;
    settings.host = host;
    settings.userName = userName;
    settings.password = password;
    settings.replyAddress = replyAddress;
    settings.useTls = tls;
    // The task keeps a pointer to the local settings, so it must not outlive this call.
    LEmailSendTestTask task(&settings);
    task.Execute(WindowOf(page));
    return task.result == kWaitReady;
}

void LEmailSettingsPage::OnInit() {
    LOptionsPage::OnInit();
    LEmailInitDefaults();
    // The first flag that is on wins, in the order direct, SMTP, sendmail; with none on, the
    // desktop mail client is chosen.
    int method = Flag("SendDirect")    ? kEmailDirectId
                 : Flag("UseSMTPHost") ? kEmailSmtpId
                 : Flag("UseSendMail") ? kEmailSendmailId
                                       : kEmailAppleMailId;
    SetCheck(method, 1);
    SetCheck(kEmailDownSendId, Flag("SMTPDownSend"));
    SetComboPrompt(kEmailHostId, "例： smtp.example.jp");
    SetPlaceholderText(kEmailReplyId, "例： taro@example.jp");
    const char* rows[64];
    size_t count = 0;
    EmailServerListTexts(rows, count);
    for (size_t i = 0; i < count; i++) {
        // A null row stands for a separator line.
        if (rows[i]) AddComboItem(kEmailHostId, rows[i]);
        else AddComboSeparator(kEmailHostId);
    }
    char host[260], reply[260];
    LUserSettingsGetString(kSection, "MailSMTPHost", "", host);
    LUserSettingsGetString(kSection, "ReplyToEmail", "", reply);
    SetControlText(kEmailReplyId, reply);
    if (host[0]) {
        char wanted[264], entry[260];
        // The brackets make the match exact: "[mail.example.jp]" is not found in a row that holds
        // "[smtp.mail.example.jp]". The search starts at 1 because item 0 is the heading, and a
        // host that is not listed is shown as typed text.
        snprintf(wanted, sizeof wanted, "[%s]", host);
        int found = -1;
        int items = GetComboItemCount(kEmailHostId);
        for (int i = 1; i < items && found < 0; i++) {
            GetComboItemText(kEmailHostId, i, entry);
            if (strstr(entry, wanted)) found = i;
        }
        if (found >= 0) SelectComboItem(kEmailHostId, found);
        else SetComboText(kEmailHostId, host);
    }
    // Attached after the stored host is shown, so that filling the box cannot count as a pick and
    // change the TLS wish.
    SetComboSelectionChangeCommand(kEmailHostId, kEmailHostPickedCommand);
    char user[260], password[260];
    LUserSettingsGetString(kSection, "SMTPUserName", "", user);
    SetControlText(kEmailUserId, user);
    StoredPassword(password);
    SetControlText(kEmailPasswordId, password);
    memset(password, 0, sizeof password);
    SetCheck(kEmailTlsId, Flag("UseSSL"));
    UpdateControls();
}

void LEmailSettingsPage::UpdateControls() {
    if (!initialised) return;
    EnableControl(kEmailAppleMailId, true);
    bool smtp = GetCheck(kEmailSmtpId);
    // Direct delivery needs a reply address as SMTP does, but none of the server fields.
    bool reply = smtp || GetCheck(kEmailDirectId);
    for (int id : {kEmailHostId, kEmailHostLabelId, kEmailUserId, kEmailUserLabelId, kEmailPasswordId,
                   kEmailPasswordLabelId, kEmailTlsId, kEmailDownSendId})
        EnableControl(id, smtp);
    EnableControl(kEmailReplyId, reply);
    EnableControl(kEmailReplyLabelId, reply);
}

void LEmailSettingsPage::OnCommand(int id, int extraDetail) {
    if (id == kEmailHostPickedCommand || id == kEmailHostPickedCommand2) {
        // Only a pick from the list sets the TLS wish: port 25 relays take no TLS.
        if (GetComboSelection(kEmailHostId) != -1) {
            char text[260];
            GetComboText(kEmailHostId, text);
            SetCheck(kEmailTlsId, strstr(text, ":25") ? 0 : 1);
        }
    } else {
        LOptionsPage::OnCommand(id, extraDetail);
    }
    // Runs after every command, because a click on a method button changes which fields are
    // usable.
    UpdateControls();
}

// Each failed check leaves the block by break with ok still false. All checks stand before the
// first store, so a refused page changes no setting here, and the password copy is wiped on every
// path.
bool LEmailSettingsPage::OnOK() {
    char text[260], host[260], user[260], password[260], reply[260];
    GetComboText(kEmailHostId, text);
    EmailSettingsHostFromText(text, GetComboSelection(kEmailHostId), host);
    GetControlText(kEmailUserId, user);
    GetControlText(kEmailPasswordId, password);
    GetControlText(kEmailReplyId, reply);
    Trim(user);
    Trim(password);
    Trim(reply);
    bool tls = GetCheck(kEmailTlsId);
    bool smtp = GetCheck(kEmailSmtpId);
    bool direct = GetCheck(kEmailDirectId);
    bool ok = false;
    do {
        if (smtp || direct) {
            if (!reply[0]) {
                ShowBubbleTip(kEmailReplyId,
                              "SMTPを選択する場合は、有効な返信アドレスを入力する必要があります。"
                              "電子メールアドレスを入力してください。");
                break;
            }
            if (!LEmailIsValidAddressList(reply)) {
                ShowBubbleTip(kEmailReplyId, "有効な返信用電子メールアドレスを入力してください。");
                break;
            }
        }
        if (LEmailIsOAuthHost(host) && LEmailOAuthSignIn(this, host) != kWaitReady) break;
        if (smtp) {
            if (!host[0]) {
                ShowBubbleTip(kEmailHostId,
                              "SMTPを選択する場合は、SMTPメールホストを入力する必要があります。"
                              "SMTPメールホストがわからない場合は、お使いのインターネットプロバイダに連絡の上ご確認ください。");
                break;
            }
            // A relay that takes mail without a login gets neither; a login needs both, and
            // the webmail hosts always sign in.
            bool login = user[0] || password[0] || LEmailIsOAuthHost(host);
            if (login && !user[0]) {
                ShowBubbleTip(kEmailUserId,
                              "SMTPサーバーの接続に認証が必要な場合は、SMTPユーザー名を入力しなければなりません。");
                break;
            }
            if (login && !password[0]) {
                ShowBubbleTip(kEmailPasswordId,
                              "SMTPサーバーの接続に認証が必要な場合は、有効なSMTPパスワードを入力しなければなりません。");
                break;
            }
            // Comes last among the checks, so the server is contacted only with input that is
            // complete.
            if (!EmailSendTest(this, host, user, password, reply)) break;
            StoreFlag("SMTPDownSend", GetCheck(kEmailDownSendId));
        }
        // All four method flags are written each time, so that the method chosen before is
        // switched off.
        StoreFlag("SendDirect", direct);
        StoreFlag("UseAppleMail", GetCheck(kEmailAppleMailId));
        StoreFlag("UseSendMail", GetCheck(kEmailSendmailId));
        StoreFlag("UseSMTPHost", smtp);
        Store("MailSMTPHost", host);
        Store("SMTPUserName", user);
        // The password goes through the secret store, the same way StoredPassword reads it, and
        // not with the plain settings.
        LSettingsSetSecretLong(kSection, "SMTPPassword", password);
        Store("ReplyToEmail", reply);
        StoreFlag("UseSSL", tls);
        Store("SetViewed", "1");
        ok = true;
    } while (false);
    memset(password, 0, sizeof password);
    return ok;
}

bool ShowEmailSettingsDialog(LWindow* parent) {
    LDialogGenData description;
    description.Init("電子メール", 680, 388, LayoutEmailSendingPage, true);
    // No business is passed: what this page loads and stores belongs to the user's own settings.
    LEmailSettingsPage page(nullptr);
    page.helpArticle = kHelpArticle;
    LPreferencesPageHost host(&page, description, "電子メール");
    // The starting size is also the smallest, so the window can grow but not shrink below 90 by 32
    // characters.
    host.widthChars = host.minWidthChars = 90;
    host.heightChars = host.minHeightChars = 32;
    return host.Run(parent ? parent->GetViewHandle() : LViewHandle(0), "EmailSendSettingsPage");
}
