/*
 * Gathers the installation's businesses into parallel lists and handles the quoted name lists of
 * accounts. BusinessCollectList walks the disk and passes each folder to AddBusiness, which reads
 * its company record and appends to all four lists or to none, so one index means the same
 * business in each. Rows are added to whatever the list already holds; a caller that reuses one
 * calls Clear first.
 */
#include "app/records/BusinessList.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/DocumentLookups.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LFormat.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"

int64_t LBusinessList::FindByName(const char* companyName) const {
    for (uint64_t i = 0; i < names.GetCount(); i++)
        if (strcmp(names.Get(i), companyName) == 0) return int64_t(i);
    return -1;
}

namespace {

// Adds the row unless it is a currency business nobody asked for.
void AddBusiness(LBusinessList& list, const char* folder, LBusinessKinds kinds) {
    char name[kShortTextSize] = "", parent[kShortTextSize] = "", currency[kShortTextSize] = "";
    LShortString file;
    LFormatTo260(file.GetText(), "%s/Misc/Company.dat", folder);
    LRecord company;
    // When the record can't be read the three texts stay empty, so the folder is still listed, as
    // a company with an empty name.
    if (company.ReadFile(file.GetText())) {
        company.GetString("Name", "", name);
        company.GetString("ParentCompany", "", parent);
        company.GetString("IsCurrency", "", currency);
    }
    bool isCurrency = currency[0] == '1';
    if (isCurrency && kinds == LBusinessKinds::Companies) return;
    list.folders.Add(folder);
    list.names.Add(name);
    list.parents.Add(parent);
    list.currencies.Add(isCurrency ? "1" : "");
}

}  // namespace

void BusinessCollectList(LBusinessList& list, LBusinessKinds kinds) {
    const char* shared = LSharedFolderPathCached();
    AddBusiness(list, shared, kinds);

    std::string multiBus = std::string(shared) + "/MultiBus";
    std::vector<std::string> entries;
    if (DIR* dir = opendir(multiBus.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.' || strncmp(entry->d_name, "__MACOSX", 8) == 0) continue;
            struct stat st;
            // The entry itself is examined, not its target, so a symbolic link to a folder is
            // skipped too.
            if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
            entries.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    // readdir gives no fixed order. The sort compares bytes, so "10" comes before "9".
    std::sort(entries.begin(), entries.end());
    for (const std::string& entry : entries) {
        LStringShortTemplate<char> folder((multiBus + "/" + entry).c_str());
        AddBusiness(list, folder, kinds);
    }
}

bool AccountProfilesContain(const char* profiles, const char* companyName) {
    LCommaTokenizer tokenizer;
    for (tokenizer.Begin(profiles); !tokenizer.IsEnd(); tokenizer.Next())
        if (strcmp(tokenizer.GetField(), companyName) == 0) return true;
    return false;
}

void AccountProfilesAppend(LStringLongTemplate<char>& profiles, const char* companyName) {
    profiles.AppendChar('"');
    // A quote inside the name is doubled so it doesn't end the field: A "B" is written as "A
    // ""B""", with the closing comma, ready for the next name to follow.
    for (const char* c = companyName; *c; c++) {
        if (*c == '"') profiles.AppendChar('"');
        profiles.AppendChar(*c);
    }
    profiles.Append("\",");
}
