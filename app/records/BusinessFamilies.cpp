/*
 * Keeps companies and their currency businesses apart by folder, and ties them together through
 * values in each folder's Misc/Company record. "ParentCompany" in a currency business leads up to
 * its company, and "ActiveCurrency" in the company leads down to the member to open. A new member
 * is made in two calls, CurrencyMakeBusiness and then CurrencyNameBusiness, which writes the link.
 * Lists are collected afresh where a whole family is needed.
 */
#include "app/records/BusinessFamilies.h"

#include <errno.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/LDirTree.h"
#include "framework/core/LFormat.h"
#include "framework/core/LLog.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

bool IsFolder(const char* path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// out260 must hold 260 bytes; it is emptied first, so a missing record reads as "".
void CompanyValue(const char* folder, const char* key, char* out260) {
    out260[0] = 0;
    LRecordTable misc;
    misc.OpenFolder(folder, "Misc");
    LRecord company;
    if (misc.OpenRecord(company, "Company")) company.GetString(key, "", out260);
}

bool SetCompanyValues(const char* folder, const char* const* keys, const char* const* values, int count) {
    LRecordTable misc;
    misc.OpenFolder(folder, "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    for (int i = 0; i < count; i++) company.SetString(keys[i], values[i]);
    return misc.WriteRecord(company);
}

// Compares the text without regard to case, not the folders on disk. A null or empty path matches
// nothing, so rows without a parent never count as members of a family.
bool SameFolder(const char* a, const char* b) { return a && b && *a && strcasecmp(a, b) == 0; }

}  // namespace

bool BusinessMakeNewFolder(const char* base, char* out260) {
    std::string multiBus = std::string(base) + "/MultiBus";
    if (mkdir(multiBus.c_str(), 0700) != 0 && errno != EEXIST) return false;
    for (int n = 1; n < 100000; n++) {
        std::string folder = multiBus + "/" + std::to_string(n);
        // mkdir both tests and claims the number, so two callers cannot get the same folder. With
        // 1, 2 and 4 present, the result is 3.
        if (mkdir(folder.c_str(), 0700) == 0) {
            LFormatTo260(out260, "%s", folder.c_str());
            return true;
        }
        // Only a taken name is worth trying the next number for; another error ends the search.
        if (errno != EEXIST) return false;
    }
    return false;
}

void BusinessSwitchFolder(const char* companyFolder, char* out260) {
    char active[260];
    CompanyValue(companyFolder, "ActiveCurrency", active);
    LFormatTo260(out260, "%s", IsFolder(active) ? active : companyFolder);
}

bool BusinessDeleteCompany(const LBusinessList& list, uint64_t row) {
    if (row == 0 || row >= list.GetCount()) return false;
    const char* folder = list.folders.Get(row);
    // The list passed in may hold companies only, so the currency businesses are looked up in a
    // fresh one. They go before the company, which therefore still stands if the work stops part
    // way.
    LBusinessList all;
    BusinessCollectList(all, LBusinessKinds::WithCurrencies);
    for (uint64_t i = 1; i < all.GetCount(); i++)
        if (all.IsCurrency(i) && SameFolder(all.parents.Get(i), folder)) LDirDeleteTree(all.folders.Get(i));
    return LDirDeleteTree(folder);
}

uint64_t BusinessRowOfFolder(const LBusinessList& companies, const char* folder, const char* parent) {
    for (uint64_t i = 0; i < companies.GetCount(); i++)
        if (SameFolder(companies.folders.Get(i), folder)) return i;
    // A second loop, so that an exact match further down wins over the parent's row.
    for (uint64_t i = 0; i < companies.GetCount(); i++)
        if (SameFolder(companies.folders.Get(i), parent)) return i;
    return 0;
}

// Works from a company or from one of its members: the root is the open folder's parent, or the
// folder itself when it has none. Rows are appended and selected counts rows already in family, so
// family should come in empty.
void CurrencyCollectFamily(const char* open, LBusinessList& family, uint64_t& selected) {
    char parent[260];
    CompanyValue(open, "ParentCompany", parent);
    const char* root = parent[0] ? parent : open;
    LBusinessList all;
    BusinessCollectList(all, LBusinessKinds::WithCurrencies);
    selected = 0;
    // The first pass adds the company and the second its currency businesses, which puts the
    // company at row 0 wherever it stands in the full list.
    for (int pass = 0; pass < 2; pass++)
        for (uint64_t i = 0; i < all.GetCount(); i++) {
            const char* folder = all.folders.Get(i);
            bool member = pass == 0 ? SameFolder(folder, root) : SameFolder(all.parents.Get(i), root);
            if (!member) continue;
            if (SameFolder(folder, open)) selected = family.GetCount();
            family.folders.Add(folder);
            family.names.Add(all.names.Get(i));
            family.parents.Add(all.parents.Get(i));
            family.currencies.Add(all.currencies.Get(i));
        }
}

// "Acme_$_3" gives 3, while "Acme_Ltd" gives 0 because no digit follows the last underscore.
int CurrencyFamilyNumber(const char* name) {
    const char* last = strrchr(name, '_');
    if (!last || last[1] < '0' || last[1] > '9') return 0;
    return atoi(last + 1);
}

int CurrencyNextFamilyNumber(const LBusinessList& family) {
    int largest = 0;
    for (uint64_t i = 0; i < family.GetCount(); i++) {
        // Company rows are passed over, so a company named "Shop_7" does not raise the number.
        // Members numbered 1 and 3 give 4; the gap is not filled.
        if (!family.IsCurrency(i)) continue;
        int number = CurrencyFamilyNumber(family.names.Get(i));
        if (number > largest) largest = number;
    }
    return largest + 1;
}

// The copied settings are the company's own, including its name, until CurrencyNameBusiness is
// called on the new folder.
bool CurrencyMakeBusiness(const char* base, const char* company, char* out260) {
    if (!BusinessMakeNewFolder(base, out260)) return false;
    LDirCopyTree((std::string(company) + "/Misc").c_str(), (std::string(out260) + "/Misc").c_str());
    return true;
}

bool CurrencyNameBusiness(const char* folder, const char* company, int number) {
    char companyName[260], symbol[260];
    CompanyValue(company, "Name", companyName);
    LRecordTable misc;
    misc.OpenFolder(folder, "Misc");
    LRecord record;
    symbol[0] = 0;
    // The symbol comes from the new business's own options, so the currency format must be stored
    // there first. With company "Acme", symbol "€" and number 2 the name becomes "Acme_€_2"; a
    // missing or empty symbol becomes "$".
    if (misc.OpenRecord(record, "Options")) record.GetString("CurrencySymbol", "$", symbol);
    if (!symbol[0]) strcpy(symbol, "$");
    char name[600];
    snprintf(name, sizeof name, "%s_%s_%d", companyName, symbol, number);
    name[259] = 0;
    const char* keys[] = {"Name", "ParentCompany", "IsCurrency"};
    const char* values[] = {name, company, "1"};
    return SetCompanyValues(folder, keys, values, 3);
}

bool CurrencySetActive(const char* folder) {
    char parent[260];
    CompanyValue(folder, "ParentCompany", parent);
    const char* keys[] = {"ActiveCurrency"};
    const char* values[] = {folder};
    // A company stores its own folder here, which makes BusinessSwitchFolder open the company
    // itself.
    return SetCompanyValues(parent[0] ? parent : folder, keys, values, 1);
}

const char* CurrencyDeleteMember(const char* folder, const char* open, char* reopen260) {
    reopen260[0] = 0;
    char parent[260];
    // Read before the deletion, because the link to the company lies inside the folder about to
    // go.
    CompanyValue(folder, "ParentCompany", parent);
    if (!parent[0]) return "基本通貨は削除できません。 ";
    if (!LDirDeleteTree(folder)) LLogFormatError("Cannot delete the currency business %s", folder);
    // Only the open member needs a new folder to open. For another one, reopen260 stays empty and
    // the company's "ActiveCurrency" is not touched.
    if (SameFolder(folder, open)) {
        LFormatTo260(reopen260, "%s", parent);
        CurrencySetActive(parent);
    }
    return nullptr;
}
