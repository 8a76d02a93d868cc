/*
 * Adds, edits and deletes web accounts. One dialog serves adding and editing: an id that opens a
 * record means an edit, otherwise Submit creates an account. Load fills the controls from the
 * record, Build lays them out with a check box for each business, and Submit validates the input
 * before it changes the record, saves it and then ends sessions the change has made stale. A
 * digest kept by Load and carried in the form lets Submit detect that the record changed in the
 * meantime. WebHandleUserDelete asks for confirmation and then shows the user list again.
 */
#include "app/webpages/LUserPropPage.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/records/BusinessList.h"
#include "app/webpages/LUserListPage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LLog.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEmailAddress.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSession.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"userlist", "ユーザー一覧", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/usersmainweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// Moved by logons, password resets and the account's own business choice.
const char* const kNotEdited[] = {"LogonFailTime", "LogonFailures", "ResetToken", "ResetExpires",
                                  "LastUsedProfiles", "Password", nullptr};

// Trims in place. In "  abc \n" start becomes 2 and length drops from 7 to 5, so three bytes move
// to the front and the terminator goes to index 3; a text of blanks alone becomes empty. The casts
// to unsigned char matter: where char is signed, bytes from 0x80 up would be negative and be
// trimmed as if they were control characters.
void TrimBlanksAndControls(char* text) {
    size_t start = 0, length = strlen(text);
    while (start < length && (unsigned char)text[start] <= ' ') start++;
    while (length > start && (unsigned char)text[length - 1] <= ' ') length--;
    // Source and target overlap, which memmove allows and memcpy does not.
    memmove(text, text + start, length - start);
    text[length - start] = 0;
}

// Opens the table even when the id is empty or unknown, because Submit then still needs it to look
// for a duplicate address and to bind the new record.
bool OpenAccount(const char* id, LRecord& account, LRecordTable& accounts) {
    WebAccountsOpenTable(accounts);
    return *id && accounts.OpenRecord(account, id);
}

}  // namespace

LUserPropPage::LUserPropPage(LWebRequest& request) : LWebRecordEditorPage(request, 0) {
    // The title depends only on whether an id was given; the record is not opened here.
    bool existing = *request.GetParam("id") != 0;
    SetTitle(existing ? "ユーザー情報を編集" : "新規ユーザーを追加");
    heading.Set(title);
    SetDefaultOkUrl("userlist");
    SetDefaultCancelUrl("userlist");
    AddTopLinks(kTopLinks);
    businessTable.AddColumn("", 5, kWebAlignCenter, true, nullptr);
    businessTable.AddColumn("会社名", 25, kWebAlignLeft, true, nullptr);
}

bool LUserPropPage::CheckAccess() { return WebRequireAdministrator(*this); }

void LUserPropPage::Load() {
    LRecordTable accounts;
    LRecord account;
    if (OpenAccount(request.GetParam("id"), account, accounts)) {
        char text[kShortTextSize];
        account.GetString("DisplayName", "", text);
        SetValue(kUserNameId, text);
        SetValue(kUserEmailId, account.GetId());
        SetValue(kUserEnabledId, WebAccountIsEnabled(account) ? "1" : "");
        int privileges = account.GetInt("Priviligies", 0);
        // A stored value that is neither administrator nor view only selects the plain user.
        SetRadio(privileges == kWebPrivilegeAdministrator ? kUserAdministratorId
                 : privileges == kWebPrivilegeViewOnly    ? kUserViewOnlyId
                                                          : kUserUserId,
                 true);
        // The fields in kNotEdited stay out of the digest, so a logon while the form is open does
        // not count as a conflicting edit.
        KeepRecordDigest(account, kNotEdited);
    } else {
        // An id that opened no record is cleared, so the hidden field Build writes is empty and
        // the post creates an account instead of looking for the old id again.
        request.parameters.SetText("id", "");
        SetValue(kUserEnabledId, "1");
        SetRadio(kUserUserId, true);
    }
}

void LUserPropPage::Build() {
    // Passwords never travel into a page, stored or posted.
    SetValue(kUserPasswordId, "");
    SetValue(kUserRetypeId, "");
    LRecordTable accounts;
    LRecord account;
    bool existing = OpenAccount(request.GetParam("id"), account, accounts);
    AddHiddenField("id", request.GetParam("id"));
    AddHiddenField("donotpocess", "0");
    if (existing) WriteDigestField();
    SetControlTitle(kUserNameId, "ユーザー名を入力");
    SetControlTitle(kUserEmailId, "ユーザーのメールアドレスを入力");
    SetControlTitle(kUserPasswordId, "Webパネルのアクセス時に使用するパスワードを入力してください。");
    AddTextField(kUserNameId, "ユーザー名：", 24);
    // Read-only for an existing account, in line with Submit, which takes the address from the
    // record and not from the post.
    if (existing) AddReadOnlyField(kUserEmailId, "電子メールアドレス：", 24);
    else AddTextField(kUserEmailId, "電子メールアドレス：", 24);
    AddPasswordField(kUserPasswordId, "Webアクセスのパスワード：", 24);
    AddPasswordField(kUserRetypeId, "パスワードを再入力：", 24);
    AddSpacer(1);
    AddCheckBox(kUserEnabledId, "アカウントを有効にする", false);
    AddRadio(kUserAdministratorId, "管理者", true, false, true);
    AddRadio(kUserUserId, "ユーザー", true, false, true);
    AddRadio(kUserViewOnlyId, "閲覧のみ", true, false, true);
    AddSpacer(1);
    if (existing) {
        LStringLongTemplate<char> profiles;
        account.GetLongString("Profiles", "", profiles);
        WriteBusinessTable(profiles.GetText(), account.GetInt("Priviligies", 0));
    } else {
        WriteBusinessTable(nullptr, 0);
    }
    AddIndentedTable(businessTable, 100, -1, false);
}

void LUserPropPage::WriteBusinessTable(const char* profiles, int privileges) {
    LBusinessList businesses;
    BusinessCollectList(businesses);
    for (uint64_t k = 0; k < businesses.GetCount(); k++) {
        // Ties a box to its business by position: the third business has control 402. Submit
        // collects the list again and reads the same ids, so both places must use the same order
        // and the same first id.
        int id = kUserFirstBusinessId + int(k);
        // An administrator has every business, so the boxes are checked and locked. Disabled boxes
        // are not posted, which is why Submit adds all businesses for an administrator without
        // looking at them.
        bool administrator = profiles && privileges == kWebPrivilegeAdministrator;
        bool checked = administrator || (profiles && AccountProfilesContain(profiles, businesses.names.Get(k)));
        LWebListRow* row = new LWebListRow;
        row->AddCellWithSortKey(businesses.names.Get(k), "<input type=checkbox  id=%d name=\"%d\" value=\"1\"%s%s>", id,
                                id, checked ? " checked" : "", administrator ? " disabled" : "");
        row->AddCell("%H", businesses.names.Get(k));
        businessTable.AddRow(row);
        // A new account starts with the first business checked, and this is done by script, not in
        // the box's markup.
        if (!profiles && k == 0)
            enableScript.AppendFormat("document.getElementById('%d').checked = true;\r\n", id);
        ScriptKeepDisabled(id, kUserAdministratorId);
        // When the script runs with the administrator button chosen, it checks the box, so the
        // page shows what Submit will store for that choice.
        enableScript.AppendFormat("if (document.getElementById('%d').checked) document.getElementById('%d').checked = "
                                  "true;\r\n",
                                  kUserAdministratorId, id);
    }
}

// The input checks come before the first change to the record, and nothing is written until
// WriteRecord, so a rejected form leaves the stored account as it was.
bool LUserPropPage::Submit() {
    char name[kShortTextSize], email[kShortTextSize];
    GetValueTrimmed(kUserNameId, name);
    if (!*name) {
        SetError(kUserNameId, "ユーザー名を入力してください");
        return false;
    }
    LRecordTable accounts;
    LRecord account;
    bool existing = OpenAccount(request.GetParam("id"), account, accounts);
    if (existing) {
        // The address is the record's id: an edit never moves the account to another.
        snprintf(email, sizeof email, "%s", account.GetId());
    } else {
        // The address becomes the record's id, so blanks around it are removed and it is put in
        // lower case; spellings that differ only in these ways give the same id.
        GetValueCopy(kUserEmailId, email);
        TrimBlanksAndControls(email);
        LTextToLower(email);
    }
    if (!LWebEmailIsValidAddress(email)) {
        SetError(kUserEmailId, "電子メールアドレスが無効です。\n新規アカウントを作成するには、有効なメール"
                               "アドレスを入力してください。");
        return false;
    }
    // Only a new account is checked for a duplicate, as an existing one would find itself.
    if (!existing) {
        LRecord other;
        if (WebAccountFind(email, other, accounts)) {
            SetError(kUserEmailId, "同じメールアドレスを持つ別のユーザーが既に存在します。別の名前を使用してください。");
            return false;
        }
    }
    const char* password = GetValue(kUserPasswordId);
    const char* retype = GetValue(kUserRetypeId);
    // The old password stays only when both fields are empty. If just the second one is filled,
    // the length check below rejects the empty first field, and a new account always needs a
    // password.
    bool keepPassword = existing && !*password && !*retype;
    if (!keepPassword) {
        // A length of 5 is refused, 6 is accepted.
        if (strlen(password) <= 5) {
            SetError(kUserPasswordId, "アカウントのパスワードを入力してください。\nパスワードは最低6文字必要です。");
            return false;
        }
        if (strcmp(password, retype) != 0) {
            SetError(kUserRetypeId, "アカウントのパスワードを2度入力してください。\n2度とも同じパスワードを入力"
                                    "する必要があります。");
            return false;
        }
    }
    // Has to run before the setters below, since their changes would make the record differ from
    // the digest.
    if (existing && !RecordUnchanged(account, kNotEdited)) return false;
    if (!existing) accounts.BindRecord(account, email);

    account.SetString("DisplayName", name);
    if (!keepPassword && !WebAccountSetPassword(account, password)) {
        ShowErrorScript("パスワードを保存できませんでした。");
        return false;
    }
    bool enable = *GetValue(kUserEnabledId) != 0;
    // For an existing account the flag is written and logged only when it really changes, so
    // saving other fields leaves no misleading log entry.
    if (!existing || enable != WebAccountIsEnabled(account)) {
        account.SetString("Enabled", enable ? "1" : "0");
        if (existing) LLogTextParam(enable ? "アカウントは有効になりました： " : "アカウントは無効になりました： ", email);
    }
    bool administrator = IsRadioChecked(kUserAdministratorId);
    // Both fields come from the same radio buttons and are written together, so they agree. If
    // neither administrator nor user is chosen, the account becomes view only.
    account.SetString("Administrator", administrator ? "1" : "0");
    account.SetInt("Priviligies", administrator                         ? kWebPrivilegeAdministrator
                                  : IsRadioChecked(kUserUserId)         ? kWebPrivilegeUser
                                                                        : kWebPrivilegeViewOnly);
    LBusinessList businesses;
    BusinessCollectList(businesses);
    LStringLongTemplate<char> profiles;
    // The list is built from nothing on each save: an unchecked business drops out, and so does a
    // stored name that is no longer among the businesses.
    for (uint64_t k = 0; k < businesses.GetCount(); k++)
        if (administrator || *GetValue(kUserFirstBusinessId + int(k)))
            AccountProfilesAppend(profiles, businesses.names.Get(k));
    account.SetString("Profiles", profiles.GetText());
    if (!accounts.WriteRecord(account)) {
        ShowErrorScript(LRecordNotSavedText("ユーザーを保存できませんでした。").GetText());
        return false;
    }
    // Whoever knew the old password is logged off, as when the user changes it; a
    // disabled account, or one that lost a business, is logged off there at once.
    if (existing && !keepPassword) LWebSessionEndUserSessions(email, request.session.id);
    // Runs after each saved edit, even without a new password, because the account may have been
    // disabled or have lost a business. It follows WriteRecord, so a failed save ends no session.
    if (existing) WebAccountEndRefusedSessions(email);
    return true;
}

void WebHandleUserDelete(LWebRequest& request) {
    // This list serves only for the access check. If that fails, its output, the redirect, is
    // sent; otherwise it is discarded so that the confirmation or the second list can answer the
    // request.
    LUserListPage list(request);
    if (!WebRequireAdministrator(list)) {
        list.Flush();
        return;
    }
    list.DiscardOutput();
    const char* id = request.GetParam("id");
    {
        // The inner block closes the record and the table before the confirmation and the
        // deletion.
        LRecordTable accounts;
        WebAccountsOpenTable(accounts);
        LRecord account;
        if (!WebAccountFind(id, account, accounts)) {
            WebWriteMissingRecord(request);
            return;
        }
    }
    // A true result ends the handler here, so nothing is deleted until the confirmation lets the
    // request through.
    if (WebConfirmDelete(request, "userdelete", "userlist", "")) return;
    LUserListPage page(request);
    // Without an enabled administrator nobody could manage the accounts any more.
    if (*id && WebAccountIsLastAdministrator(id))
        page.AppendScriptFormat("alert('%J');", kWebLastAdministratorText);
    else if (*id)
        WebAccountDelete(id);
    // The list is produced after the deletion, so the deleted account is no longer in it.
    page.Process();
}
