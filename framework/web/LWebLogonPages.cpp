/*
 * Serves the account pages: logging on and off, changing a password, asking for a reset by e-mail
 * and setting a new password through a link. A handler builds its page object on the stack from
 * the request and lets Process run it, except that a browser already signed in is redirected away
 * from the logon form. In the dialogs the constructor sets captions and target addresses, Build
 * adds the fields, and Submit checks the input and acts, returning true only when the work is
 * done. Logon and reset requests share one rate table keyed by the client's peer, so both use up
 * the same allowance.
 */
#include "framework/web/LWebLogonPages.h"

#include <cstring>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LTextUtils.h"
#include "framework/web/LBackgroundEmailItem.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEmailAddress.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSession.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

// Also shown when the attempt limit stops a logon or no session can be created, so the text alone
// does not tell which case occurred.
constexpr const char* kLogonRefused = "ログインに失敗しました。パスワードが正しいかどうか、確認してください。";
constexpr const char* kLogonFolderRefused = "ログインに失敗しました。Webアカウントのデータフォルダが拒否されています。";
constexpr const char* kSessionFolderRefused =
    "データフォルダが拒否されているため、ページを開けません。ログインはそのまま残っています。"
    "フォルダを自分だけが使えるようにすると、ログインし直さずにページを開けます。";
constexpr const char* kEmailEmpty = "電子メールアドレスを入力してください。";
constexpr const char* kPasswordEmpty = "パスワードが必要です。パスワードを入力してください。";
// CheckNewPassword fills this through snprintf with a single number, so a new wording must keep
// exactly one %d.
constexpr const char* kPasswordShort = "アカウントのパスワードは%d文字以上でなければなりません。";
constexpr const char* kRetypeDiffers = "再入力したパスワードが新しいパスワードと一致しません。";
constexpr const char* kTooManyRequests = "リクエストが多すぎます。しばらくしてからもう一度やり直してください。";
// Reset e-mails waiting to go out at most: a sender that cannot send must not let
// requests pile up mail without end.
constexpr uint64_t kMaxQueuedMails = 100;
constexpr const char* kResetLinkInvalid =
    "このリンクは無効か期限切れです。もう一度パスワードのリセットを行ってください。";

// The entry of nulls ends the list, here and in the two lists below; new links go before it.
const LWebTopLink kLogonLinks[] = {{"help/login.html", "ヘルプ", true}, {nullptr, nullptr, false}};
const LWebTopLink kChangePasswordLinks[] = {{"main", "メイン", false},
                                            {"logoff", "ログオフ", false},
                                            {"help/password.html", "ヘルプ", true},
                                            {nullptr, nullptr, false}};
const LWebTopLink kLostPasswordLinks[] = {{"help/password.html", "ヘルプ", true}, {nullptr, nullptr, false}};

// The buffer must hold kShortTextSize characters, as both callers' do. Lower case makes an address
// typed with capitals reach the same account at logon and reset, and keeps the session's "user"
// value in one form.
void ReadEmail(const LWebDialog& dialog, int id, char* out260) {
    dialog.GetValueTrimmed(id, out260);
    LTextToLower(out260);
}

// The checks shared by the pages that set a new password; false after showing the error.
bool CheckNewPassword(LWebDialog& dialog, const char* password, const char* retype) {
    // Tested before the length, since an empty password is also too short and would otherwise get
    // the less helpful message.
    if (!*password) {
        dialog.SetError(kWebNewPasswordId, kPasswordEmpty);
        return false;
    }
    // A password of exactly kWebMinPasswordLength passes.
    if (strlen(password) < size_t(kWebMinPasswordLength)) {
        char message[kShortTextSize];
        snprintf(message, sizeof message, kPasswordShort, kWebMinPasswordLength);
        dialog.SetError(kWebNewPasswordId, message);
        return false;
    }
    // Upper and lower case count here. The callers trim both texts the same way, so a stray blank
    // at the end of one does not make them differ.
    if (strcmp(password, retype) != 0) {
        dialog.SetError(kWebRetypePasswordId, kRetypeDiffers);
        return false;
    }
    return true;
}

// Must be called before the page's head goes out, because the cookie is dropped by a header line;
// the log-off page does it in its constructor.
void ExpireCookie(LWebResponse& page) {
    LStringLongTemplate<char> line;
    LWebSessionExpiredCookieHeader(line);
    page.AddHeaderLine(line.GetText());
}

}  // namespace

// Logon --------------------------------------------------------------------------------

LWebLogonPage::LWebLogonPage(LWebRequest& webRequest) : LWebDialog(webRequest, 0) {
    okCaption = "  ログイン  ";
    SetTitle("ログイン");
    AddTopLinks(kLogonLinks);
    SetDefaultOkUrl("main");
    buttonsAtTop = false;
    // The remember box sits in the button row, so Build adds no field for it although Submit reads
    // its value.
    buttonRowCheckBox = kWebLogonRememberId;
    buttonRowCheckBoxCaption.Set("次回から入力を省略");
}

void LWebLogonPage::Load() {
    SetControlTitle(kWebLogonEmailId, "ここに電子メールアドレスを入力してください");
    SetControlTitle(kWebLogonPasswordId, "パスワードを入力してください。パスワードを忘れた場合は、"
                                         "「パスワードをお忘れですか？」をクリックしてください。");
}

void LWebLogonPage::Build() {
    AddTextField(kWebLogonEmailId, "電子メール:", 27);
    focusControl = kWebLogonEmailId;
    AddPasswordField(kWebLogonPasswordId, "パスワード:", 27);
    AddLink(-1, "lostpassword", "パスワードをお忘れですか？");
}

// True only for the right password. A client at its attempt limit is turned away before the
// password is looked at, so even the right one fails then, and refusedFolder stays empty.
bool LWebLogonPage::CheckLogon(const char* email, const char* password) {
    if (LWebLogonAttemptLimit(request.peer)) return false;
    // Has to exist before the verification, so that a folder refused during that call is noticed
    // below.
    LRecordRefusalScope refusals;
    int result = WebAccountVerifyLogon(email, password);
    if (result == kWebLogonRight) return true;
    // The user did not cause a refused folder: counted, it would keep the owner blocked
    // once the folder is private again.
    if (refusals.Refused()) {
        // Kept for LogonFailureText, which chooses its message by whether this text is empty.
        refusals.Explain(refusedFolder);
        return false;
    }
    // An unknown account counts like a wrong password, so trying out addresses uses up the limit
    // too. Any other result fails the logon without being counted.
    if (result == kWebLogonWrong || result == kWebLogonNoAccount) LWebRateCountAttempt(LWebLogonTable(), request.peer);
    return false;
}

// Called by the handler before Process, so that the form appears with the explanation already on
// it. The session is left as it is.
void LWebLogonPage::ShowSessionFolderRefused(const LStringLongTemplate<char>& why) {
    LStringLongTemplate<char> text;
    text.Format("%s\n\n%s", kSessionFolderRefused, why.GetText());
    SetError(kWebLogonEmailId, text.GetText());
}

void LWebLogonPage::LogonFailureText(LStringLongTemplate<char>& out) const {
    if (refusedFolder.IsEmpty())
        out.SetText(kLogonRefused);
    else
        out.Format("%s\n\n%s", kLogonFolderRefused, refusedFolder.GetText());
}

// The request's session is replaced only after CheckLogon accepts; every earlier return leaves the
// session the browser already had untouched.
bool LWebLogonPage::Submit() {
    char email[kShortTextSize], password[kShortTextSize];
    ReadEmail(*this, kWebLogonEmailId, email);
    if (!*email) {
        SetError(kWebLogonEmailId, kEmailEmpty);
        return false;
    }
    // A malformed address stops here, before CheckLogon, and so costs the client no counted
    // attempt.
    if (!LWebEmailIsValidAddress(email)) {
        SetError(kWebLogonEmailId, "電子メールアドレスを入力してください");
        return false;
    }
    GetValueTrimmed(kWebLogonPasswordId, password);
    bool accepted = CheckLogon(email, password);
    memset(password, 0, sizeof password);
    if (!accepted) {
        LStringLongTemplate<char> failure;
        LogonFailureText(failure);
        SetError(kWebLogonEmailId, failure.GetText());
        return false;
    }
    // Any non-empty value means ticked. The same flag goes to the session and to its cookie, so
    // that the two agree on how long the logon is meant to last.
    bool remember = *GetValue(kWebLogonRememberId) != 0;
    // A new session every time: a session id the browser had before is never reused.
    request.session.Clear();
    if (!request.session.CreateNew(remember)) {
        SetError(kWebLogonEmailId, kLogonRefused);
        return false;
    }
    // The lower-cased address from ReadEmail; the change password page later finds the account by
    // this value.
    request.session.SetValue("user", email);
    LWebSessionNewToken(request);
    // The cookie travels in the reply's header, out of reach of page scripts.
    LStringLongTemplate<char> cookie;
    // Built only after CreateNew, because session.id does not name the new session before that.
    LWebSessionCookieHeader(request.session.id, remember, cookie);
    AddHeaderLine(cookie.GetText());
    Redirect(request.GetParam("onok"));
    return true;
}

// Log-off ------------------------------------------------------------------------------

LWebLogoffPage::LWebLogoffPage(LWebRequest& webRequest) : LWebPage(webRequest, "ログオフ") {
    // Ended while the page is being constructed, before any of its body is written, so the expired
    // cookie can still travel in the reply's head.
    request.session.End();
    ExpireCookie(*this);
}

void LWebLogoffPage::Build() {
    Write("<center>ログアウトしました。Orvanta 請求書作成ソフトをご利用いただきありがとうございました。<br><br>"
          "再度ログインするには<a href=\"logon\">こちら</a>をクリックしてください。</center>");
    if (request.HasSession()) request.session.End();
}

// Change password ----------------------------------------------------------------------

LWebChangePasswordPage::LWebChangePasswordPage(LWebRequest& webRequest) : LWebDialog(webRequest, 0) {
    SetTitle("パスワードの変更");
    AddTopLinks(kChangePasswordLinks);
    // The target page requires a signed-in account. That still holds after the change, because
    // Submit spares the current session when it ends the others.
    SetDefaultOkUrl("changepasswordchanged");
    SetDefaultCancelUrl("main");
    buttonsAtTop = false;
}

void LWebChangePasswordPage::Build() {
    AddPasswordField(kWebOldPasswordId, "古いパスワード: ", 24);
    AddPasswordField(kWebNewPasswordId, "新しいパスワード: ", 24);
    AddPasswordField(kWebRetypePasswordId, "パスワードを再入力: ", 24);
}

bool LWebChangePasswordPage::Submit() {
    char oldPassword[kShortTextSize], newPassword[kShortTextSize], retype[kShortTextSize];
    GetValueTrimmed(kWebOldPasswordId, oldPassword);
    GetValueTrimmed(kWebNewPasswordId, newPassword);
    GetValueTrimmed(kWebRetypePasswordId, retype);
    // Checked before the old password, so a slip in the new one is never counted as a wrong guess
    // at the old one.
    if (!CheckNewPassword(*this, newPassword, retype)) return false;
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord account;
    // The account comes from the session, not from the form, so a user can change only the
    // password of the account they logged on with.
    if (!WebAccountFind(request.session.GetValue("user"), account, table)) return false;
    // The old password goes through the logon check, so guessing it here counts toward
    // the same lock.
    if (WebAccountCheckPassword(account, oldPassword) != kWebLogonRight) {
        // Saved although the change is refused: the check works on the record in memory, and
        // without this write the failed attempt would be forgotten.
        table.WriteRecord(account);
        SetError(kWebOldPasswordId, "パスワードが正しくありません。もう一度やり直してください。");
        return false;
    }
    // The new password is first set in the record in memory and then written. If setting it fails
    // nothing is written, and after either failure the user's other sessions stay open.
    if (!WebAccountSetPassword(account, newPassword) || !table.WriteRecord(account)) {
        ShowErrorScript("パスワードを保存できませんでした。");
        return false;
    }
    // Whoever knew the old password is logged off everywhere but here.
    LWebSessionEndUserSessions(account.GetId(), request.session.id);
    return true;
}

void LWebPasswordChangedPage::Build() {
    Write("<center>Your password has been changed.<p>Click <a href='main'>here</a> to return.</center>");
}

// Lost password ------------------------------------------------------------------------

LWebLostPasswordPage::LWebLostPasswordPage(LWebRequest& webRequest) : LWebDialog(webRequest, 0) {
    SetTitle("パスワードのリセット");
    AddTopLinks(kLostPasswordLinks);
    SetDefaultOkUrl("lostpasswordsent");
    SetDefaultCancelUrl("logon");
    buttonsAtTop = false;
}

void LWebLostPasswordPage::Build() {
    AddStaticText("電子メールアドレスを入力してください。パスワードをリセットし、新しいパスワードをメールにてお知らせいたします。");
    AddTextField(kWebLostEmailId, "電子メール：", 24);
}

bool LWebLostPasswordPage::Submit() {
    char email[kShortTextSize];
    ReadEmail(*this, kWebLostEmailId, email);
    if (!*email) {
        SetError(kWebLostEmailId, kEmailEmpty);
        return false;
    }
    if (!LWebEmailIsValidAddress(email)) {
        SetError(kWebLostEmailId, "この電子メールは無効です。もう一度やり直してください。");
        return false;
    }
    // Each request may cost a slow hash and an e-mail: it counts toward the logon limit.
    if (LWebLogonAttemptLimit(request.peer) || BackgroundEmailQueueCount() >= kMaxQueuedMails) {
        // With 99 mails waiting a request still goes through, with 100 it is refused until one has
        // left. A request refused here is not added to the client's attempts.
        SetError(kWebLostEmailId, kTooManyRequests);
        return false;
    }
    // Counted before the reset is tried, so a request for an unknown address counts as well.
    // Repeated requests can therefore also stop this client from logging on for a while.
    LWebRateCountAttempt(LWebLogonTable(), request.peer);
    if (!WebAccountResetPassword(email)) {
        SetError(kWebLostEmailId, "このユーザーは Orvanta 請求書作成ソフト システムに存在しません");
        return false;
    }
    return true;
}

void LWebPasswordSentPage::Build() {
    Write("<center>パスワードのリセットを行い、メールアドレスに送信しました。<p>パスワードの受け取り後"
          "<a href=\"logon\">こちら</a> をクリックしてログインしてください。</center>");
}

// Reset through a link -----------------------------------------------------------------

LWebResetPasswordPage::LWebResetPasswordPage(LWebRequest& webRequest) : LWebDialog(webRequest, 0) {
    SetTitle("パスワードの設定");
    AddTopLinks(kLostPasswordLinks);
    // Setting the password creates no session, so the user goes on to the logon page and enters
    // the new password there.
    SetDefaultOkUrl("logon");
    SetDefaultCancelUrl("logon");
    buttonsAtTop = false;
}

void LWebResetPasswordPage::Build() {
    AddReadOnlyField(kWebLostEmailId, "電子メール：", 24);
    AddPasswordField(kWebNewPasswordId, "新しいパスワード: ", 24);
    AddPasswordField(kWebRetypePasswordId, "パスワードを再入力: ", 24);
    // The link's account and token arrive as parameters of the first request only; the hidden
    // fields carry them into the submitted form, where Submit reads them. The e-mail field above
    // is for display and does not choose the account.
    AddHiddenField("account", request.GetParam("account"));
    AddHiddenField("token", request.GetParam("token"));
}

bool LWebResetPasswordPage::Submit() {
    char password[kShortTextSize], retype[kShortTextSize];
    GetValueTrimmed(kWebNewPasswordId, password);
    GetValueTrimmed(kWebRetypePasswordId, retype);
    // A mistyped password is refused before the token is tried, so the user can correct it and
    // submit the same form again.
    if (!CheckNewPassword(*this, password, retype)) return false;
    if (!WebAccountSetPasswordWithToken(request.GetParam("account"), request.GetParam("token"), password)) {
        SetError(kWebNewPasswordId, kResetLinkInvalid);
        return false;
    }
    char id[kShortTextSize];
    WebAccountIdOf(request.GetParam("account"), id);
    // Null spares no session, unlike the password change: the browser that followed the link has
    // not logged on by doing so.
    LWebSessionEndUserSessions(id, nullptr);
    return true;
}

// Handlers -----------------------------------------------------------------------------

void LWebHandleLogon(LWebRequest& request) {
    LWebLogonPage page(request);
    // A stale cookie of a deleted or disabled account is logged off here, not sent on.
    LStringLongTemplate<char> refused;
    // True means there is nothing to log on for. False with text in refused means that a session
    // exists but its data folder was refused, which is explained on the form below.
    if (WebSessionSignedIn(request, refused)) {
        LStringShortTemplate<char> target;
        LWebSafeReturnUrl(request.GetParam("onok"), "main", target);
        page.WriteRedirect(target);
        // Process is not run on this path, so the redirect has to be sent here.
        page.Flush();
        return;
    }
    if (!refused.IsEmpty()) page.ShowSessionFolderRefused(refused);
    page.Process();
}

void LWebHandleLogoff(LWebRequest& request) {
    LWebLogoffPage page(request);
    page.Process();
}

void LWebHandleChangePassword(LWebRequest& request) {
    LWebChangePasswordPage page(request);
    page.Process();
}

void LWebHandlePasswordChanged(LWebRequest& request) {
    LWebPasswordChangedPage page(request);
    page.Process();
}

void LWebHandleLostPassword(LWebRequest& request) {
    LWebLostPasswordPage page(request);
    page.Process();
}

void LWebHandlePasswordSent(LWebRequest& request) {
    LWebPasswordSentPage page(request);
    page.Process();
}

void LWebHandleResetPassword(LWebRequest& request) {
    LWebResetPasswordPage page(request);
    // Fills the displayed address from the link when the form first opens; a value that came back
    // with a submitted form is kept.
    if (!*page.GetValue(kWebLostEmailId)) page.SetValue(kWebLostEmailId, request.GetParam("account"));
    page.Process();
}

// These names are also the addresses used by the links, redirects and default targets above, so
// renaming one means changing those strings too. Logon, log-off, lost password and reset name no
// access level, because their visitors may have no session.
void LWebRegisterAccountPages() {
    LWebRegisterHandler("logon", LWebHandleLogon, true);
    LWebRegisterHandler("logoff", LWebHandleLogoff, true);
    // A password is changed only by a session of a live account.
    LWebRegisterHandler("changepassword", LWebHandleChangePassword, true, kWebAccessAccount);
    LWebRegisterHandler("changepasswordchanged", LWebHandlePasswordChanged, true, kWebAccessAccount);
    LWebRegisterHandler("lostpassword", LWebHandleLostPassword, true);
    LWebRegisterHandler("lostpasswordsent", LWebHandlePasswordSent, true);
    LWebRegisterHandler("resetpassword", LWebHandleResetPassword, true);
}
