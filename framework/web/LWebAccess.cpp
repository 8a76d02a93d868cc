#include "framework/web/LWebAccess.h"

#include <cstring>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LStandardFolders.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSession.h"

namespace {

class LWebMissingRecordPage : public LWebPage {
public:
    explicit LWebMissingRecordPage(LWebRequest& request) : LWebPage(request, "記録が見つかりません") {
        status = "404 Not Found";
    }
    bool CheckAccess() override { return true; }
    void Build() override {
        Write("<center>指定された記録は見つかりません。削除された可能性があります。<a href=\"main\"><b>メイン"
              "</b></a>に戻ってください。</center>");
    }
};

class LWebSessionExpiredPage : public LWebPage {
public:
    explicit LWebSessionExpiredPage(LWebRequest& request) : LWebPage(request, "") {}
    bool CheckAccess() override { return true; }
    void Build() override {
        Write("<center>セッションが時間切れになりました。<a href=\"logon\"><b>ここをクリックして</b></a>"
              "再度ログインしてください。</center>");
    }
};

class LWebRefusalPage : public LWebPage {
public:
    LWebRefusalPage(LWebRequest& request, const char* title, const char* statusLine, const char* said)
        : LWebPage(request, title), message(said) {
        status = statusLine;
    }
    bool CheckAccess() override { return true; }
    void Build() override {
        Printf("<center>%H<a href=\"main\"><b>メイン</b></a>に戻ってください。</center>", message);
    }

private:
    const char* message;
};

bool ProfilesAllow(const char* profiles, const char* company) {
    LCommaTokenizer tokenizer;
    for (tokenizer.Begin(profiles); !tokenizer.IsEnd(); tokenizer.Next())
        if (strcmp(tokenizer.GetField(), company) == 0) return true;
    return false;
}

// Only the access check's answer is ever written through it.
class LWebGateAnswer : public LWebPage {
public:
    explicit LWebGateAnswer(LWebRequest& request) : LWebPage(request, "") {}
    void Build() override {}
};

bool ReadSessionAccount(LWebRequest& request, LRecord& record) {
    LRecordTable table;
    WebAccountsOpenTable(table);
    return WebAccountFind(request.session.GetValue("user"), record, table);
}

void CompanyNameOf(const char* folder, char* out260) {
    LRecordTable misc;
    misc.OpenFolder(*folder ? folder : LSharedFolderPathCached(), "Misc");
    LRecord company;
    out260[0] = 0;
    if (misc.OpenRecord(company, "Company")) company.GetString("Name", "", out260);
}

// An administrator opens every business; anyone else those whose company "Profiles" names.
bool AccountMayOpen(const LRecord& account, const char* folder) {
    if (account.GetInt("Administrator", 0) == 1) return true;
    char company[kShortTextSize];
    CompanyNameOf(folder, company);
    LStringLongTemplate<char> profiles;
    account.GetLongString("Profiles", "", profiles);
    return ProfilesAllow(profiles.GetText(), company);
}

// A session the account's current state refuses: gone, disabled, or in a business it
// may no longer open (a session that has chosen none yet is asked at its choice). One
// whose business could not be read, its folder refused, is not refused for it.
bool SessionRefused(const LStringTreeMap& values, void* context) {
    const LRecord* account = static_cast<const LRecord*>(context);
    if (!account) return true;
    const char* folder = values.Get("profile", "");
    LRecordRefusalScope refusals;
    return *folder && !AccountMayOpen(*account, folder) && !refusals.Refused();
}

enum class Standing { kAllowed, kNoBusiness, kFolderRefused, kRefused };

// How the request's session stands with its account and, with business, with the
// business it chose. A folder of the records that another user could change is refused
// by the store (neither read nor written): a session that could not be checked for that
// is no refused session, and refused names the folder and why.
Standing SessionStanding(LWebRequest& request, bool business, LStringLongTemplate<char>& refused) {
    refused.Empty();
    if (!request.HasSession()) return Standing::kRefused;
    LRecordRefusalScope refusals;
    LRecord account;
    bool live = ReadSessionAccount(request, account) && WebAccountIsEnabled(account);
    if (live && business && !*request.session.GetValue("profile")) return Standing::kNoBusiness;
    if (live && (!business || AccountMayOpen(account, request.session.GetValue("profile")))) return Standing::kAllowed;
    if (!refusals.Refused()) return Standing::kRefused;
    refusals.Explain(refused);
    return Standing::kFolderRefused;
}

// The answer of the access check to a session it does not let through: a redirect to
// the logon page, which says why when a refused folder was the cause (that session is
// kept: the same cookie works again once the folder is private); otherwise the session
// ends first.
bool RefuseSession(LWebResponse& page, Standing standing) {
    if (standing == Standing::kRefused) page.request.session.End();
    page.WriteRedirect("logon");
    return false;
}

}  // namespace

bool WebSessionSignedIn(LWebRequest& request, LStringLongTemplate<char>& refusedWhy) {
    Standing standing = SessionStanding(request, true, refusedWhy);
    if (standing == Standing::kAllowed || standing == Standing::kNoBusiness) return true;
    if (standing == Standing::kRefused && request.HasSession()) request.session.End();
    return false;
}

int WebAccountEndRefusedSessions(const char* user) {
    LRecordRefusalScope refusals;
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord account;
    bool live = WebAccountFind(user, account, table) && WebAccountIsEnabled(account);
    // An account that cannot be read for a refused folder is not gone.
    if (!live && refusals.Refused()) return 0;
    return LWebSessionEndUserSessionsIf(user, nullptr, SessionRefused, live ? &account : nullptr);
}

bool WebCheckAccount(LWebResponse& page) {
    LStringLongTemplate<char> refused;
    Standing standing = SessionStanding(page.request, false, refused);
    return standing == Standing::kAllowed || RefuseSession(page, standing);
}

bool WebCheckLogin(LWebResponse& page) {
    LStringLongTemplate<char> refused;
    Standing standing = SessionStanding(page.request, true, refused);
    if (standing == Standing::kAllowed) return true;
    if (standing != Standing::kNoBusiness) return RefuseSession(page, standing);
    page.WriteRedirect("chooseprofile");
    return false;
}

bool WebPassAccessGate(LWebRequest& request, int access) {
    if (access == kWebAccessOpen) return true;
    if (access == kWebAccessBusinessRequest && !WebRequireSession(request)) {
        request.keepAlive = false;
        return false;
    }
    LWebGateAnswer answer(request);
    bool passed = false;
    // Without any session the account's own pages lead back here after the logon.
    if (access == kWebAccessAccount && !request.HasSession()) answer.RedirectToLogon();
    else passed = access == kWebAccessAccount ? WebCheckAccount(answer) : WebCheckLogin(answer);
    if (!passed) {
        request.keepAlive = false;
        answer.Flush();
    }
    return passed;
}

bool WebIsAdministrator(LWebRequest& request) {
    LRecord account;
    return ReadSessionAccount(request, account) && account.GetInt("Administrator", 0) == 1;
}

bool WebIsViewOnly(LWebRequest& request) {
    LRecord account;
    return !ReadSessionAccount(request, account) || WebAccountPrivileges(account) == kWebPrivilegeViewOnly;
}

void WebWriteViewOnlyRefusal(LWebRequest& request) {
    request.keepAlive = false;
    LWebRefusalPage page(request, "閲覧のみ", "403 Forbidden", kWebViewOnlyRefusal);
    page.Process();
}

void WebWriteRefusal(LWebRequest& request, const char* title, const char* status, const char* message) {
    LWebRefusalPage page(request, title, status, message);
    page.Process();
}

void WebWriteMissingRecord(LWebRequest& request) {
    LWebMissingRecordPage page(request);
    page.Process();
}

void WebWriteSessionExpired(LWebRequest& request) {
    LWebSessionExpiredPage page(request);
    page.Process();
}

bool WebRequireSession(LWebRequest& request) {
    if (request.HasSession()) return true;
    WebDialogSetReturnUrls(request, "logon", "logon");
    WebWriteSessionExpired(request);
    return false;
}

void WebDialogSetReturnUrls(LWebRequest& request, const char* ok, const char* cancel) {
    if (!*request.GetParam("onok")) request.parameters.SetText("onok", ok);
    if (!*request.GetParam("oncancel")) request.parameters.SetText("oncancel", cancel);
}
