/*
 * Moves a web account between its record and the dialog's form, checks the input and writes the
 * result. When editing, Load must come before Store: it keeps a digest of the record, and Store
 * refuses to write if the record no longer matches it. A failed Store names the control to return
 * to and the message to show. After a successful one the editor holds the new id, digest and
 * enabled state, so it can store the same account again.
 */
#include "app/settings/WebAccountEditor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "framework/core/LFile.h"
#include "framework/core/LLog.h"
#include "framework/core/LUtf.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEmailAddress.h"

const char* const kAccountNameMissing = "アカウント名を入力してください。";
const char* const kAccountEmailInvalid = "新規アカウント用の正しい電子メールアドレスを入力してください。";
const char* const kAccountEmailTaken =
    "この電子メールアドレスは別のアカウントで使われています。\n別の電子メールアドレスを入力してください。";
const char* const kAccountPasswordShort = "アカウントのパスワードを入力してください。\nパスワードは最低6文字必要です。";
const char* const kAccountRetypeDiffers =
    "アカウントのパスワードを再入力してください。\nパスワードが一致する必要があります。";
const char* const kAccountChangedMeanwhile =
    "この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。";
const char* const kAccountNotStored = "アカウントを保存できませんでした。もう一度お試しください。";

namespace {

// Values the logon and the password pages change on their own: not the user's edits.
const char* const kNotEdited[] = {"LogonFailTime", "LogonFailures", "ResetToken", "ResetExpires",
                                  "LastUsedProfiles", "Password", nullptr};

void Trim(const char* from, char* out) {
    while (*from && static_cast<unsigned char>(*from) <= ' ') from++;
    // The caller's buffer must hold 260 bytes, and longer text is cut to 259. The cut comes before
    // the end is trimmed, so blanks left at the end by it go too: "  a b " becomes "a b".
    snprintf(out, 260, "%s", from);
    size_t n = strlen(out);
    while (n && static_cast<unsigned char>(out[n - 1]) <= ' ') out[--n] = 0;
}

bool Fail(int id, const char* text, int* control, const char** message) {
    *control = id;
    *message = text;
    // Always false, so a check can report its control and message and leave in a single return.
    // The message is passed as a pointer: it is either a constant or m_failure, which lives as
    // long as the editor.
    return false;
}

}  // namespace

// Picks the most exact cause it can find: a recorded refusal first, then a folder that cannot be
// written, and otherwise the file. The text is kept in m_failure, so the next call overwrites it.
const char* WebAccountEditor::NotStoredText(const char* folder, const char* file) {
    if (const LRecordRefusalScope* refusals = LRecordRefusalScopeCurrent(); refusals && refusals->Refused()) {
        LStringLongTemplate<char> why;
        refusals->Explain(why);
        snprintf(m_failure, sizeof m_failure, "アカウントを保存できませんでした。\n\n%s", why.GetText());
    } else if (!LFolderIsWritable(folder))
        snprintf(m_failure, sizeof m_failure, "%s\n次のフォルダに書き込むことができません。書き込みアクセスを確認してください。\n%s",
                 kAccountNotStored, folder);
    else
        snprintf(m_failure, sizeof m_failure, "%s\n次のファイルに書き込むことができません。書き込みアクセスを確認してください。\n%s",
                 kAccountNotStored, file);
    return m_failure;
}

// The businesses are collected once, and the form's ticks are matched to them by position. Load
// and Store therefore have to use this same list.
WebAccountEditor::WebAccountEditor(const char* editId) {
    if (editId) snprintf(m_id, sizeof m_id, "%s", editId);
    BusinessCollectList(m_businesses);
}

// Returns false when the record is gone or cannot be opened; the form then holds its defaults with
// no business ticked.
bool WebAccountEditor::Load(WebAccountForm& form) {
    form = WebAccountForm();
    form.businesses.assign(m_businesses.GetCount(), false);
    if (IsNew()) {
        // A new account starts with the first business ticked, if there is one.
        if (!form.businesses.empty()) form.businesses[0] = true;
        return true;
    }
    LRecordTable table;
    LRecord record;
    WebAccountsOpenTable(table);
    if (!table.RecordExists(m_id) || !table.OpenRecord(record, m_id)) return false;
    // The digest leaves out the values in kNotEdited. A failed logon between Load and Store thus
    // does not count as someone else's edit.
    LRecordDigest(record, kNotEdited, m_digest);
    record.GetString("DisplayName", "", form.displayName);
    snprintf(form.email, sizeof form.email, "%s", record.GetId());
    form.enabled = m_wasEnabled = WebAccountIsEnabled(record);
    // A privilege other than view-only or administrator is shown as an ordinary user.
    int privileges = WebAccountPrivileges(record);
    form.privilege = privileges == kWebPrivilegeViewOnly        ? kWebPrivilegeViewOnly
                     : privileges == kWebPrivilegeAdministrator ? kWebPrivilegeAdministrator
                                                                : kWebPrivilegeUser;
    LStringLongTemplate<char> profiles;
    record.GetLongString("Profiles", "", profiles);
    for (uint64_t k = 0; k < m_businesses.GetCount(); k++)
        form.businesses[k] = AccountProfilesContain(profiles.GetText(), m_businesses.names.Get(k));
    return true;
}

// Checks the name, the address and the password in that order and reports only the first problem.
// The record is written at the end, after every check has passed; control and message are set only
// on failure.
bool WebAccountEditor::Store(WebAccountForm& form, int* control, const char** message) {
    char name[260], email[260], password[260], retype[260];
    Trim(form.displayName, name);
    if (!name[0]) return Fail(kAccountNameId, kAccountNameMissing, control, message);

    // Opened before the table, so that refusals during the work below are collected for
    // NotStoredText to explain.
    LRecordRefusalScope refusals;
    LRecordTable table;
    WebAccountsOpenTable(table);
    char id[260];
    if (IsNew()) {
        Trim(form.email, email);
        // One address: the record's id and the logon name, never a list.
        if (!LWebEmailIsValidAddress(email)) return Fail(kAccountEmailId, kAccountEmailInvalid, control, message);
        LRecord other;
        if (WebAccountFind(email, other, table)) return Fail(kAccountEmailId, kAccountEmailTaken, control, message);
        WebAccountIdOf(email, id);
    } else {
        // The address is the record's id, so it stays fixed while editing and form.email is not
        // read.
        snprintf(id, sizeof id, "%s", m_id);
    }

    // Both inputs are trimmed alike, so a blank typed at the end of only one of them does not make
    // them differ.
    Trim(form.password, password);
    Trim(form.retype, retype);
    // Editing with both inputs left empty keeps the stored password.
    bool keepPassword = !IsNew() && !password[0] && !retype[0];
    if (!keepPassword) {
        const char* problem = nullptr;
        int at = 0;
        // The length is taken after trimming: "abcde" is refused and "abcdef" passes. It is tested
        // before the comparison, so a short password is reported as short even if the two differ.
        if (strlen(password) <= 5) {
            problem = kAccountPasswordShort;
            at = kAccountPasswordId;
        } else if (strcmp(password, retype) != 0) {
            problem = kAccountRetypeDiffers;
            at = kAccountRetypeId;
        }
        if (problem) {
            // Both inputs are emptied, so the user types the password twice again.
            form.password[0] = form.retype[0] = 0;
            return Fail(at, problem, control, message);
        }
    }

    LRecord record;
    if (IsNew()) {
        table.BindRecord(record, id);
    } else {
        // The empty folder and file are not used: with a refusal recorded, NotStoredText explains
        // that instead.
        if (!table.RecordExists(id) || !table.OpenRecord(record, id))
            return Fail(kAccountNameId, refusals.Refused() ? NotStoredText("", "") : kAccountNotStored, control,
                        message);
        char digest[33];
        // Computed from the record as it is now, with the same exclusions as in Load; otherwise
        // the two digests could not be compared.
        LRecordDigest(record, kNotEdited, digest);
        if (strcmp(digest, m_digest) != 0) return Fail(kAccountNameId, kAccountChangedMeanwhile, control, message);
    }
    record.SetString("DisplayName", name);
    if (!keepPassword && !WebAccountSetPassword(record, password))
        return Fail(kAccountPasswordId, kAccountNotStored, control, message);
    // For an existing account the switch is written and logged only when the user changed it. A
    // new account gets the value without a log line.
    if (IsNew() || form.enabled != m_wasEnabled) {
        if (!IsNew())
            LLogTextParam(form.enabled ? "以下のアカウントは有効になりました：" : "以下のアカウントは無効になりました：", id);
        record.SetString("Enabled", form.enabled ? "1" : "0");
    }
    bool administrator = form.privilege == kWebPrivilegeAdministrator;
    // Any other value in the form is stored as an ordinary user. The flag and the number below
    // come from the same choice, so they agree.
    int privilege = administrator || form.privilege == kWebPrivilegeViewOnly ? form.privilege : kWebPrivilegeUser;
    record.SetString("Administrator", administrator ? "1" : "0");
    record.SetInt("Priviligies", privilege);
    LStringLongTemplate<char> profiles;
    // An administrator gets every business whatever is ticked. With three businesses and only the
    // second ticked, a user gets one name and an administrator three. Entries missing from a
    // shorter form count as not ticked.
    for (uint64_t k = 0; k < m_businesses.GetCount(); k++)
        if (administrator || (k < form.businesses.size() && form.businesses[k]))
            AccountProfilesAppend(profiles, m_businesses.names.Get(k));
    record.SetString("Profiles", profiles.GetText());
    memset(password, 0, sizeof password);
    memset(retype, 0, sizeof retype);
    // The path is looked up only for the message, in case the file turns out to be the cause.
    if (!table.WriteRecord(record)) {
        char file[260] = "";
        table.GetRecordPath(file, id);
        return Fail(kAccountNameId, NotStoredText(table.GetPath(), file), control, message);
    }
    // A disabled account, or one that lost a business, is logged off the web pages there.
    if (!IsNew()) WebAccountEndRefusedSessions(id);
    // From here on the editor works on the stored account. The digest is taken again from the
    // record just written, so a further Store does not mistake this change for another user's.
    if (IsNew()) snprintf(m_id, sizeof m_id, "%s", id);
    LRecordDigest(record, kNotEdited, m_digest);
    m_wasEnabled = form.enabled;
    return true;
}
