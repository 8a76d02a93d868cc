#pragma once
// The account the page tests log on with: enabled, of the company "Co".
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"

namespace webpagetest {

inline bool WriteTestAccount(const char* email, const char* privileges) {
    LRecordTable accounts;
    WebAccountsOpenTable(accounts);
    LRecord account;
    accounts.OpenOrCreateRecord(account, email);
    account.SetString("Enabled", "1");
    account.SetString("Priviligies", privileges);
    account.SetString("Profiles", "\"Co\",");
    return accounts.WriteRecord(account);
}

}  // namespace webpagetest
