/*
 * Finds, checks, changes and deletes the account records of the Shared folder's table. A logon
 * goes from WebAccountVerifyLogon through WebAccountFind to WebAccountCheckPassword, which keeps
 * the failure count and may replace a clear password by its hash. A forgotten password goes from
 * WebAccountResetPassword, which puts a hashed token and its expiry on the record and queues the
 * link, to WebAccountSetPasswordWithToken, which uses them up. Lock-out and link times are read
 * through WebAccountNow, so one clock moves both.
 */
#include "framework/web/LWebAccounts.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LRandom.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTextUtils.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/web/LBackgroundEmailItem.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebSession.h"

namespace {

constexpr int kDefaultWebPort = 1096;
constexpr const char* kLoginDetailsSubject = "Orvanta 請求書作成ソフト: ログイン詳細";

LWebAccountClock gClock = nullptr;
LWebAddressProvider gAddressProvider = nullptr;

bool LegacyClearMatches(const char* stored, const char* password) {
    // A clear value compares on its first 259 bytes, as it was stored.
    LStringShortTemplate<char> a(stored), b(password);
    size_t length = strlen(a);
    // An empty stored value matches nothing, not even an empty password. The lengths are compared
    // first because the constant-time comparison reads length bytes from both texts.
    return length > 0 && strlen(b) == length && LConstantTimeEquals(a.GetText(), b.GetText(), length);
}

// Joins host and port. PublicPort replaces Port for the public address only, and only when it is
// not 0: with Port 8080 and PublicPort 80 the local text is "host:8080" and the public one "host".
// With both unset the port is 1096.
void AddressText(bool publicAddress, char* out260) {
    char host[kShortTextSize] = {};
    if (gAddressProvider) gAddressProvider(publicAddress, host);
    else LNetGetComputerName(host);
    int64_t port = LWebSettingsGetInt("WebServer", "Port", 0);
    if (publicAddress) {
        int64_t publicPort = LWebSettingsGetInt("WebServer", "PublicPort", 0);
        if (publicPort) port = publicPort;
    }
    if (port == 0) port = kDefaultWebPort;
    // 80 is the default port of http, so an address without a port still reaches it.
    if (port == 80) snprintf(out260, kShortTextSize, "%s", host);
    else snprintf(out260, kShortTextSize, "%s:%lld", host, (long long)port);
}

}  // namespace

void WebAccountSetClock(LWebAccountClock clock) { gClock = clock; }
time_t WebAccountNow() { return gClock ? gClock() : time(nullptr); }
void WebServerSetAddressProvider(LWebAddressProvider provider) { gAddressProvider = provider; }
void WebServerLocalAddressText(char* out260) { AddressText(false, out260); }
void WebServerPublicAddressText(char* out260) { AddressText(true, out260); }

void WebAccountsOpenTable(LRecordTable& table) { table.OpenFolder(LSharedFolderPathCached(), kWebAccountsTable); }

void WebAccountIdOf(const char* email, char* out260) {
    LStringShortTemplate<char> id(email);
    // Copies the full kShortTextSize bytes whatever the length of the address, so out260 must have
    // that much room.
    memcpy(out260, id.GetText(), kShortTextSize);
    LTextToLower(out260);
}

bool WebAccountFind(const char* email, LRecord& record, LRecordTable& table) {
    if (!email || !*email) return false;
    char id[kShortTextSize];
    WebAccountIdOf(email, id);
    if (table.RecordExists(id) && table.OpenRecord(record, id)) return true;
    // Reached when the lower-case id gave no record: an account stored under mixed case is still
    // found if the address is typed exactly so. The strcmp saves a second search for the same id.
    return strcmp(id, email) != 0 && table.RecordExists(email) && table.OpenRecord(record, email);
}

int WebAccountCheckPassword(LRecord& record, const char* password) {
    time_t now = WebAccountNow();
    int64_t failTime = record.GetInt64("LogonFailTime", 0);
    int failures = record.GetInt("LogonFailures", 0);
    // The window is measured from the last wrong password, not the first, so each counted failure
    // starts it anew. A failure at 1000 keeps it open up to 2199; at 2200 it is closed.
    bool inWindow = now - failTime <= kWebLogonFailWindowSeconds;
    // The count must exceed 5: the sixth wrong password in a row is still answered as wrong and
    // stores 6, and the next attempt is locked, even with the right password. Returning before any
    // value is changed keeps the lock from being prolonged by further attempts.
    if (inWindow && failures > kWebLogonMaxFailures) return kWebLogonLocked;
    LStringLongTemplate<char> stored;
    record.GetLongString("Password", "", stored);
    bool right;
    if (LPasswordHashIsHash(stored.GetText())) {
        right = LPasswordHashVerify(password ? password : "", stored.GetText());
    } else {
        right = LegacyClearMatches(stored.GetText(), password ? password : "");
        if (right) WebAccountSetPassword(record, password);
    }
    if (right) {
        record.SetString("LogonFailTime", "0");
        record.SetString("LogonFailures", "0");
        return kWebLogonRight;
    }
    char text[32];
    snprintf(text, sizeof text, "%lld", (long long)now);
    record.SetString("LogonFailTime", text);
    // Outside the window the old count is forgotten and this failure is the first of a new series.
    snprintf(text, sizeof text, "%d", inWindow ? failures + 1 : 1);
    record.SetString("LogonFailures", text);
    return kWebLogonWrong;
}

int WebAccountVerifyLogon(const char* email, const char* password) {
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord probe;
    if (!WebAccountFind(email, probe, table)) {
        // The same slow hash as for a wrong password: the answer's time must not tell
        // which addresses have an account.
        // (Making a hash costs what checking one does.)
        LStringLongTemplate<char> scratch;
        LPasswordHashMake(password ? password : "", scratch);
        return kWebLogonNoAccount;
    }
    // The search only settles which id the account is stored under. The id is copied out and the
    // probe released, so that the password is checked on the record handed over under the lock,
    // not on values read earlier.
    LStringShortTemplate<char> id(probe.GetId());
    probe.Reset();
    int result = kWebLogonNoAccount;
    // Under the record's lock, so parallel attempts cannot each count on the same old
    // failure values.
    table.UpdateRecordWith(id, [&](LRecord& record) {
        // A record with neither value counts as no account, and result keeps its starting
        // kWebLogonNoAccount.
        if (!record.HasValue("Password") && !record.HasValue("Enabled")) return false;
        result = WebAccountCheckPassword(record, password);
        return result != kWebLogonLocked;
    });
    return result;
}

void WebAccountGetPassword(const LRecord& record, char* out260) { record.GetString("Password", "", out260); }

bool WebAccountSetPassword(LRecord& record, const char* password) {
    LStringLongTemplate<char> hash;
    // The hash is made before the record is touched, so on failure the old password stays in
    // place.
    if (!LPasswordHashMake(password ? password : "", hash)) return false;
    record.SetString("Password", hash.GetText());
    return true;
}

// Changes the record in memory and queues the e-mail; WebAccountResetPassword writes the record to
// the table afterwards. Only the token's hash goes into the record, the token itself only into the
// link.
bool WebAccessLoginDetailsText(LRecord& record) {
    char token[kWebResetTokenLetters + 1];
    if (!LRandomSecureLetters(token, kWebResetTokenLetters)) return false;
    LStringLongTemplate<char> tokenHash;
    if (!LPasswordHashMake(token, tokenHash)) return false;
    record.SetString(kAccountResetTokenValue, tokenHash.GetText());
    record.SetInt64(kAccountResetExpiresValue, int64_t(WebAccountNow() + kWebResetTokenSeconds));
    char internetAddress[kShortTextSize], localAddress[kShortTextSize];
    WebServerPublicAddressText(internetAddress);
    WebServerLocalAddressText(localAddress);
    // The password itself is never mailed: the e-mail carries a link, valid for a short
    // time and once, where the user sets a new one.
    LStringLongTemplate<char> body;
    body.AppendFormat("ログイン詳細は既に発行されています： Orvanta 請求書作成ソフト:\n\n    Orvanta サーバー: %s "
                      "(インターネット上)\n    Orvanta サーバー: %s (ローカルインターネット上)\n    電子メール: %s\n    "
                      "パスワード: 次のアドレスで新しいパスワードを設定してください（1時間有効）:\n    "
                      "http://%s/resetpassword?account=%U&token=%s\n\n",
                      internetAddress, localAddress, record.GetId(), localAddress, record.GetId(), token);
    BackgroundEmailEnqueue(record.GetId(), kLoginDetailsSubject, body.GetText(), "", nullptr, 0, false);
    return true;
}

bool WebAccountResetPassword(const char* email) {
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    if (!WebAccountFind(email, record, table)) return false;
    // A link sent moments ago stays the valid one: asking again neither cancels it nor
    // sends another e-mail.
    int64_t expires = record.GetInt64(kAccountResetExpiresValue, 0);
    // The time of sending is worked back from the expiry. A link made at 1000 expires at 4600, and
    // 4600 - 3600 + 300 = 1300, so a request up to 1299 returns true without a new e-mail.
    if (record.HasValue(kAccountResetTokenValue) &&
        expires - kWebResetTokenSeconds + kWebResetRepeatSeconds > int64_t(WebAccountNow()))
        return true;
    if (!WebAccessLoginDetailsText(record)) return false;
    return table.WriteRecord(record);
}

bool WebAccountSetPasswordWithToken(const char* email, const char* token, const char* password) {
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord probe;
    if (!token || !*token || !WebAccountFind(email, probe, table)) return false;
    LStringShortTemplate<char> id(probe.GetId());
    probe.Reset();
    bool done = false;
    table.UpdateRecordWith(id, [&](LRecord& record) {
        LStringLongTemplate<char> stored;
        record.GetLongString(kAccountResetTokenValue, "", stored);
        // A record without an expiry reads as 0 and is refused as too old. The test comes before
        // the slow hash check.
        if (record.GetInt64(kAccountResetExpiresValue, 0) < int64_t(WebAccountNow())) return false;
        if (!LPasswordHashVerify(token, stored.GetText())) return false;
        if (!WebAccountSetPassword(record, password)) return false;
        // Removing the token and its expiry makes the link work once. Zeroing the failure values
        // also lifts a lock-out, so the new password can be used at once.
        record.RemoveValue(kAccountResetTokenValue);
        record.RemoveValue(kAccountResetExpiresValue);
        record.SetString("LogonFailTime", "0");
        record.SetString("LogonFailures", "0");
        done = true;
        return true;
    });
    return done;
}

bool WebAccountDelete(const char* id) {
    if (!id || !*id) return false;
    LRecordTable table;
    WebAccountsOpenTable(table);
    if (!table.DeleteRecord(id)) return false;
    // Whoever is logged on with it is logged off at once, whichever program deleted it.
    LWebSessionEndUserSessions(id, nullptr);
    return true;
}

bool WebAccountIsEnabled(const LRecord& record) { return record.GetInt("Enabled", 0) == 1; }

bool WebAccountIsLastAdministrator(const char* id) {
    LRecordTable accounts;
    WebAccountsOpenTable(accounts);
    LRecord account;
    // An unknown id or an ordinary account is not the last administrator, so the answer is false.
    if (!WebAccountFind(id, account, accounts) || account.GetInt("Administrator", 0) != 1) return false;
    LRecord other;
    LRecordEnumerator* walk = accounts.EnumerateRecords(other);
    bool another = false;
    // Another administrator counts only when enabled. Ids are compared without case, so the
    // account is not taken for its own replacement, and the walk ends once one is found.
    for (; other.IsBound() && !another; walk->Next(other))
        another = strcasecmp(other.GetId(), account.GetId()) != 0 && other.GetInt("Administrator", 0) == 1 &&
                  WebAccountIsEnabled(other);
    // The record is released before the enumerator that filled it is disposed of.
    other.Reset();
    walk->DeleteThis();
    return !another;
}
int WebAccountPrivileges(const LRecord& record) { return record.GetInt("Priviligies", 0); }
