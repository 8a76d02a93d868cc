/*
 * Checks a logon and turns it into a new session with a business to work in. Submit goes through
 * the form of the address, the password, the state of the account and the businesses it may open,
 * and creates the session only after all of these have passed. The session then holds the
 * account's id as "user" and, once a business is settled, its folder as "profile". Without a
 * settled business the browser goes to the choice page and "profile" stays unset.
 */
#include "app/webpages/LLogonPage.h"

#include <cstring>

#include "app/records/BusinessList.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEmailAddress.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSession.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

constexpr const char* kNoAccess = "このユーザーにはアクセス権がありません";

}  // namespace

void LLogonPage::Load() {
    SetControlTitle(kWebLogonEmailId, "ここに電子メールアドレスを入力してください");
    SetControlTitle(kWebLogonPasswordId, "パスワードを入力してください。パスワードを忘れた場合は、"
                                         "「パスワードをお忘れですか？」をクリックしてください。");
}

void LLogonPage::Build() {
    AddTextField(kWebLogonEmailId, "電子メール:", 24);
    focusControl = kWebLogonEmailId;
    AddPasswordField(kWebLogonPasswordId, "パスワード:", 24);
    AddLink(-1, "lostpassword", "パスワードをお忘れですか？");
}

// Adds the account's state to the framework's check. Submit calls the framework's version directly
// and repeats the account test itself, so that it can show a separate message for a disabled
// account.
bool LLogonPage::CheckLogon(const char* email, const char* password) {
    if (!LWebLogonPage::CheckLogon(email, password)) return false;
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord account;
    return WebAccountFind(email, account, table) && WebAccountIsEnabled(account);
}

bool LLogonPage::Submit() {
    char email[kShortTextSize], password[kShortTextSize];
    GetValueTrimmed(kWebLogonEmailId, email);
    if (!*email) {
        SetError(kWebLogonEmailId, "電子メールアドレスを入力してください。");
        return false;
    }
    // Lowered before the address is checked and looked up, so typing it in capitals makes no
    // difference.
    LTextToLower(email);
    if (!LWebEmailIsValidAddress(email)) {
        SetError(kWebLogonEmailId, "電子メールアドレスを入力してください");
        return false;
    }
    GetValueTrimmed(kWebLogonPasswordId, password);
    bool accepted = LWebLogonPage::CheckLogon(email, password);
    memset(password, 0, sizeof password);
    if (!accepted) {
        LStringLongTemplate<char> failure;
        LogonFailureText(failure);
        SetError(kWebLogonEmailId, failure.GetText());
        return false;
    }
    LRecordTable accounts;
    WebAccountsOpenTable(accounts);
    LRecord account;
    // Tested after the password, so the message about a disabled account appears only to someone
    // who gave the right password.
    if (!WebAccountFind(email, account, accounts) || !WebAccountIsEnabled(account)) {
        SetError(kWebLogonEmailId, "ログインに失敗しました。アカウントが無効になっています。");
        return false;
    }
    // An administrator may open every business; the "Profiles" list is then not consulted.
    bool administrator = account.GetInt("Administrator", 0) == 1;
    LStringLongTemplate<char> profiles;
    account.GetLongString("Profiles", "", profiles);
    LBusinessList businesses;
    BusinessCollectList(businesses);
    int64_t only = -1;
    int allowed = 0;
    for (uint64_t i = 0; i < businesses.GetCount(); i++) {
        if (!administrator && !AccountProfilesContain(profiles.GetText(), businesses.names.Get(i))) continue;
        // Only the first permitted index is kept, and later ones are just counted. If the second
        // of three businesses is the sole permitted one, the loop ends with allowed at 1 and only
        // at 1.
        if (allowed++ == 0) only = int64_t(i);
    }
    char lastUsed[kShortTextSize];
    account.GetString("LastUsedProfiles", "", lastUsed);
    // An account that may open no business gets no session at all.
    if (allowed == 0) {
        SetError(kWebLogonEmailId, kNoAccess);
        return false;
    }

    bool remember = *GetValue(kWebLogonRememberId) != 0;
    // A new session every time: a session id the browser had before is never reused.
    request.session.Clear();
    if (!request.session.CreateNew(remember)) {
        SetError(kWebLogonEmailId, "ログインに失敗しました。パスワードが正しいかどうか、確認してください。");
        return false;
    }
    // Has to follow CreateNew, because the values belong to the new session and not to the one
    // just cleared.
    request.session.SetValue("user", account.GetId());
    LWebSessionNewToken(request);
    // The cookie travels in the reply's header, out of reach of page scripts.
    LStringLongTemplate<char> cookie;
    LWebSessionCookieHeader(request.session.id, remember, cookie);
    AddHeaderLine(cookie.GetText());

    int64_t chosen = -1;
    // With a single business there is nothing to choose, and it is also noted as the last used
    // one.
    if (allowed == 1) {
        chosen = only;
        account.SetString("LastUsedProfiles", businesses.names.Get(uint64_t(only)));
        accounts.WriteRecord(account);
    } else if (*lastUsed) {
        int64_t index = businesses.FindByName(lastUsed);
        // The remembered name is checked again, since the business may be gone or the account's
        // access to it withdrawn since the last logon.
        if (index >= 0 && (administrator || AccountProfilesContain(profiles.GetText(), lastUsed))) chosen = index;
    }
    if (chosen < 0) {
        Redirect("chooseprofile");
        return true;
    }
    // The session keeps the business's folder, while the account record remembers it by name.
    request.session.SetValue("profile", businesses.folders.Get(uint64_t(chosen)));
    Redirect(request.GetParam("onok"));
    return true;
}
