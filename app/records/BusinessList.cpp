#include "app/records/BusinessList.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/DocumentLookups.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"

int64_t LBusinessList::FindByName(const char* companyName) const {
    for (uint64_t i = 0; i < names.GetCount(); i++)
        if (strcmp(names.Get(i), companyName) == 0) return int64_t(i);
    return -1;
}

void BusinessCollectList(LBusinessList& list) {
    const char* shared = LSharedFolderPathCached();
    char name[kShortTextSize];
    BusinessGetCompanyName(shared, name);
    list.folders.Add(shared);
    list.names.Add(name);

    std::string multiBus = std::string(shared) + "/MultiBus";
    std::vector<std::string> entries;
    if (DIR* dir = opendir(multiBus.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.' || strncmp(entry->d_name, "__MACOSX", 8) == 0) continue;
            entries.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(entries.begin(), entries.end());
    for (const std::string& entry : entries) {
        LStringShortTemplate<char> folder((multiBus + "/" + entry).c_str());
        BusinessGetCompanyName(folder, name);
        list.folders.Add(folder);
        list.names.Add(name);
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
    for (const char* c = companyName; *c; c++) {
        if (*c == '"') profiles.AppendChar('"');
        profiles.AppendChar(*c);
    }
    profiles.Append("\",");
}
