#pragma once
// The businesses of this installation: the default business, whose data folder is the
// Shared folder, then every sub-folder of its "MultiBus" folder, each shown and compared
// by its company name. A currency business is a copy of a company kept in another
// currency; it carries the folder of its company. Any thread (reads files only).
#include <cstdint>

#include "framework/core/LStringListTemplate.h"
#include "framework/core/LStringLongTemplate.h"

struct LBusinessList {
    LStringListTemplate<char> folders;
    LStringListTemplate<char> names;
    // "ParentCompany" of each row: empty for a company.
    LStringListTemplate<char> parents;
    // "1" for a currency business, "" for a company (one text per row).
    LStringListTemplate<char> currencies;
    bool IsCurrency(uint64_t index) const { return currencies.Get(index)[0] == '1'; }
    uint64_t GetCount() const { return folders.GetCount(); }
    void Clear() {
        folders.Clear();
        names.Clear();
        parents.Clear();
        currencies.Clear();
    }
    // The index of the first business of that company name, or -1.
    int64_t FindByName(const char* companyName) const;
};

// The default business first, then the MultiBus folders sorted by folder name (so a
// page built and the form it posts number the businesses alike), leaving out names that
// begin with "." or "__MACOSX" and entries that are not folders. Currency businesses
// are listed only when asked for (a web account works in companies).
enum class LBusinessKinds { Companies, WithCurrencies };
void BusinessCollectList(LBusinessList& list, LBusinessKinds kinds = LBusinessKinds::Companies);

// Whether one field of an account's "Profiles" (a comma list of company names in double
// quotes, a doubled quote standing for one) equals companyName exactly.
bool AccountProfilesContain(const char* profiles, const char* companyName);
// Appends a company name to a "Profiles" text as the account editor writes it.
void AccountProfilesAppend(LStringLongTemplate<char>& profiles, const char* companyName);
