#include "framework/web/LWebAccess.h"

#include <cstring>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LStandardFolders.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"

namespace {

class LWebSessionExpiredPage : public LWebPage {
public:
    explicit LWebSessionExpiredPage(LWebRequest& request) : LWebPage(request, "") {}
    bool CheckAccess() override { return true; }
    void Build() override {
        Write("<center>セッションが時間切れになりました。<a href=\"logon\"><b>ここをクリックして</b></a>"
              "再度ログインしてください。</center>");
    }
};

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

}  // namespace

void WebSessionCompanyName(LWebRequest& request, char* out260) {
    const char* folder = request.session.GetValue("profile");
    LRecordTable misc;
    misc.OpenFolder(*folder ? folder : LSharedFolderPathCached(), "Misc");
    LRecord company;
    out260[0] = 0;
    if (misc.OpenRecord(company, "Company")) company.GetString("Name", "", out260);
}

bool WebCheckAccount(LWebResponse& page) {
    LWebRequest& request = page.request;
    if (!request.HasSession()) {
        page.WriteRedirect("logon");
        return false;
    }
    LRecord account;
    if (ReadSessionAccount(request, account) && WebAccountIsEnabled(account)) return true;
    request.session.End();
    page.WriteRedirect("logon");
    return false;
}

bool WebCheckLogin(LWebResponse& page) {
    LWebRequest& request = page.request;
    if (!request.HasSession()) {
        page.WriteRedirect("logon");
        return false;
    }
    LRecord account;
    bool allowed = ReadSessionAccount(request, account) && WebAccountIsEnabled(account);
    if (allowed && !*request.session.GetValue("profile")) {
        page.WriteRedirect("chooseprofile");
        return false;
    }
    if (allowed && account.GetInt("Administrator", 0) != 1) {
        char company[kShortTextSize];
        WebSessionCompanyName(request, company);
        LStringLongTemplate<char> profiles;
        account.GetLongString("Profiles", "", profiles);
        allowed = ProfilesAllow(profiles.GetText(), company);
    }
    if (allowed) return true;
    request.session.End();
    page.WriteRedirect("logon");
    return false;
}

bool WebPassAccessGate(LWebRequest& request, int access) {
    if (access == kWebAccessOpen) return true;
    LWebGateAnswer answer(request);
    bool passed = access == kWebAccessAccount ? WebCheckAccount(answer) : WebCheckLogin(answer);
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

void WebDialogSetReturnUrls(LWebRequest& request, const char* onok, const char* oncancel) {
    if (!*request.GetParam("onok")) request.parameters.SetText("onok", onok);
    if (!*request.GetParam("oncancel")) request.parameters.SetText("oncancel", oncancel);
}

void WebWriteSessionExpired(LWebRequest& request) {
    LWebSessionExpiredPage page(request);
    page.Process();
}

void WebWriteMissingRecord(LWebRequest& request) {
    LWebMissingRecordPage page(request);
    page.Process();
}

bool WebRequireSession(LWebRequest& request) {
    if (request.HasSession()) return true;
    WebDialogSetReturnUrls(request, "logon", "logon");
    WebWriteSessionExpired(request);
    return false;
}
