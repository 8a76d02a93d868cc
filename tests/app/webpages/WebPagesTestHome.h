#pragma once
// The page tests' business in the shared folder: company "Co" counting whole yen, with
// the editing account u@example.jp; its records written and read by table, id and name.
#include <string>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "framework/core/LStandardFolders.h"

namespace webpagetest {

struct EditorHome {
    PageEnvironment environment;
    std::string folder = LSharedFolderPathCached();

    EditorHome() {
        Set("Misc", "Company", "Name", "Co");
        Set("Misc", "Options", "Init", "1");
        Set("Misc", "Options", "CurrencyDigits", "0");
        Set("Items", "PEN", "Description", "ペン");
        WriteTestAccount("u@example.jp", "2");
    }
    void Set(const char* table, const char* id, const char* name, const char* value) {
        SetRecordValue(folder, table, id, name, value);
    }
    std::string Get(const char* table, const char* id, const char* name) {
        return GetRecordValue(folder, table, id, name);
    }
};

}  // namespace webpagetest
