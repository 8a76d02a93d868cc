#pragma once
// Web accounts: records of the table "Accounts" in the Shared folder, one per e-mail
// address (the record id, lower-case). Passwords are kept only as salted slow hashes
// ("Password"); a clear value left by an older store is accepted once and replaced by
// its hash at that logon. Six wrong passwords, each within 1200 s of the one before,
// lock the account until 1200 s after the last. Any thread (each call opens its own
// table; the failure counters change under the record's lock).
#include <cstdint>
#include <ctime>

#include "framework/core/LStandardFolders.h"

class LRecord;
class LRecordTable;

constexpr const char* kWebAccountsTable = kSharedAccountsTableName;
constexpr time_t kWebLogonFailWindowSeconds = 1199;
constexpr int kWebLogonMaxFailures = 5;
constexpr int kWebMinPasswordLength = 6;
// How long the link of a login-details e-mail may be used to set a password.
constexpr time_t kWebResetTokenSeconds = 3600;
constexpr int kWebResetTokenLetters = 32;
// Within this time of a link being sent, asking again sends nothing new.
constexpr time_t kWebResetRepeatSeconds = 300;

enum : int { kWebLogonRight = 0, kWebLogonWrong = 1, kWebLogonNoAccount = 2, kWebLogonLocked = 3 };

// Privileges kept on the account ("Priviligies").
enum : int { kWebPrivilegeAdministrator = 1, kWebPrivilegeUser = 2, kWebPrivilegeViewOnly = 3 };

// The clock of the lock-out and the reset links (Unix seconds).
using LWebAccountClock = time_t (*)();
time_t WebAccountNow();
// Test seam: the tests move the accounts' clock by hand (null restores the wall clock).
void WebAccountSetClock(LWebAccountClock clock);

void WebAccountsOpenTable(LRecordTable& table);
// The record id of an address: lower-cased, at most 259 bytes.
void WebAccountIdOf(const char* email, char* out260);
// Reads the account of email (its lower-case id, else the id as typed).
bool WebAccountFind(const char* email, LRecord& record, LRecordTable& table);
// 0 right, 1 wrong, 3 locked; updates the failure values (and migrates a clear value).
int WebAccountCheckPassword(LRecord& record, const char* password);
// 0 right, 1 wrong, 2 no such account, 3 locked; the check runs under the record's lock.
int WebAccountVerifyLogon(const char* email, const char* password);
// Interface: the stored form of the password (a hash, never the password itself).
void WebAccountGetPassword(const LRecord& record, char* out260);
// Stores the hash of password; false when no hash could be made.
bool WebAccountSetPassword(LRecord& record, const char* password);
// Mails the account a link to set a new password; false when there is no such account.
// The current password stays valid until the link is used; a link sent within
// kWebResetRepeatSeconds stays the one (nothing new is sent).
bool WebAccountResetPassword(const char* email);
// Makes a new set-password link for the account and queues the login-details e-mail.
bool WebAccessLoginDetailsText(LRecord& record);
// Sets a new password through a link's token; false when the token is wrong, used or old.
bool WebAccountSetPasswordWithToken(const char* email, const char* token, const char* password);
void WebServerLocalAddressText(char* out260);
void WebServerPublicAddressText(char* out260);
// How the server's local and Internet addresses are found; without a provider both are
// this computer's name.
using LWebAddressProvider = void (*)(bool publicAddress, char* out260);
// Test seam: the tests stand in fixed addresses, so that what the pages show is the
// same on every machine (null restores the computer's name).
void WebServerSetAddressProvider(LWebAddressProvider provider);
// Deletes the account and ends its sessions.
bool WebAccountDelete(const char* id);
// True when id is an administrator and no other enabled administrator exists: without
// it nobody could manage the accounts. Every face that deletes accounts refuses it with
// kWebLastAdministratorText.
bool WebAccountIsLastAdministrator(const char* id);
constexpr const char* kWebLastAdministratorText = "最後の管理者アカウントは削除できません。";
// Whether the account's "Enabled" is set, its "Priviligies" code.
bool WebAccountIsEnabled(const LRecord& record);
int WebAccountPrivileges(const LRecord& record);
