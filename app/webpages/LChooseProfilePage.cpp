#include "app/webpages/LChooseProfilePage.h"

#include <cstring>
#include <vector>

#include "app/records/BusinessList.h"
#include "app/webpages/LWebListPage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr const char* kNoAccess = "このユーザーにはアクセス権がありません";

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/webmultibiz.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// The indexes of the businesses the account may open.
std::vector<uint64_t> AllowedBusinesses(const LRecord& account, const LBusinessList& businesses) {
    std::vector<uint64_t> allowed;
    bool administrator = account.GetInt("Administrator", 0) == 1;
    LStringLongTemplate<char> profiles;
    account.GetLongString("Profiles", "", profiles);
    for (uint64_t i = 0; i < businesses.GetCount(); i++)
        if (administrator || AccountProfilesContain(profiles.GetText(), businesses.names.Get(i))) allowed.push_back(i);
    return allowed;
}

}  // namespace

LChooseProfilePage::LChooseProfilePage(LWebRequest& request) : LWebDialog(request, 0) {
    SetTitle("会社を選択");
    heading.Set("会社を選択");
    SetDefaultOkUrl("main");
    SetDefaultCancelUrl("main");
    AddTopLinks(kTopLinks);
}

// The session needs a valid, enabled account; the business is what this page chooses,
// so the session's current one need not be allowed yet.
bool LChooseProfilePage::CheckAccess() {
    if (!WebCheckAccount(*this)) return false;
    WebExposeToken(*this);
    return true;
}

void LChooseProfilePage::Build() {
    LRecord account;
    WebSessionOpenUserRecord(request, account);
    char current[kShortTextSize];
    account.GetString("LastUsedProfiles", "", current);
    bool phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    LBusinessList businesses;
    BusinessCollectList(businesses);
    std::vector<uint64_t> allowed = AllowedBusinesses(account, businesses);
    if (allowed.empty()) {
        AddBoldText(kNoAccess);
        AddHiddenField("error", "1");
        return;
    }
    LStringLongTemplate<char> headingText;
    headingText.AppendFormat(phone ? "現在の会社：%s" : "現在選択されている会社名：%s", current);
    AddStaticText(headingText.GetText());
    AddSpacer(1);
    std::vector<const char*> names;
    for (uint64_t i : allowed) names.push_back(businesses.names.Get(i));
    names.push_back(nullptr);
    SetSelectText(kChooseProfileBusinessId, current);
    AddDropDown(kChooseProfileBusinessId, phone ? "変更先：" : "他の会社を選択する：", names.data(), true, "");
}

bool LChooseProfilePage::Submit() {
    if (strcmp(request.GetParam("error"), "1") == 0) {
        Redirect("logon");
        return true;
    }
    LRecordTable accounts;
    WebAccountsOpenTable(accounts);
    LRecord account;
    if (!WebAccountFind(request.session.GetValue("user"), account, accounts)) {
        Redirect("logon");
        return true;
    }
    LBusinessList businesses;
    BusinessCollectList(businesses);
    std::vector<uint64_t> allowed = AllowedBusinesses(account, businesses);
    // The posted name must be one of the businesses this account may open.
    char chosen[kShortTextSize];
    GetSelectText(kChooseProfileBusinessId, chosen);
    int64_t index = -1;
    for (uint64_t i : allowed)
        if (strcmp(businesses.names.Get(i), chosen) == 0) {
            index = int64_t(i);
            break;
        }
    if (index < 0) {
        SetError(kChooseProfileBusinessId, kNoAccess);
        return false;
    }
    char lastUsed[kShortTextSize];
    account.GetString("LastUsedProfiles", "", lastUsed);
    if (strcmp(chosen, lastUsed) != 0) {
        account.SetString("LastUsedProfiles", chosen);
        accounts.WriteRecord(account);
    }
    // The session takes the chosen business even when the account's last one is the
    // same: another session may have moved the account on meanwhile. What its editors
    // left open belongs to the business it leaves, and goes there first: draft numbers
    // are counted per business, so the same number names another business's draft.
    const char* folder = businesses.folders.Get(uint64_t(index));
    if (strcmp(folder, request.session.GetValue("profile")) != 0) WebLeaveBusiness(request);
    request.session.SetValue("profile", folder);
    return true;
}
