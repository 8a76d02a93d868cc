#pragma once
// The account the page tests log on with: enabled, of the company given ("Co" unless
// said).
#include <string>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"

namespace webpagetest {

inline bool WriteTestAccount(const char* email, const char* privileges, const char* company = "Co") {
    LRecordTable accounts;
    WebAccountsOpenTable(accounts);
    LRecord account;
    accounts.OpenOrCreateRecord(account, email);
    account.SetString("Enabled", "1");
    account.SetString("Priviligies", privileges);
    account.SetString("Profiles", ("\"" + std::string(company) + "\",").c_str());
    return accounts.WriteRecord(account);
}

}  // namespace webpagetest
