#include "app/shell/DataFolderMigration.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/LDirectoryIterator.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LLog.h"
#include "framework/core/LPath.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecordFileIo.h"

namespace {

int SystemRename(const char* from, const char* to) { return RecordRenameNoReplace(from, to) ? 0 : errno; }

DataFolderRenameFunction g_rename = SystemRename;

// Across file systems: a copy under a name the record store never reads, then a hard
// link to the real name, which fails rather than replace a record that stands there.
int CopyAcrossDevices(const char* from, const char* to, const char* miscFolder, const char* name) {
    LStringShortTemplate<char> temporary;
    char tempName[kShortTextSize];
    snprintf(tempName, sizeof tempName, ".%s.moving", name);
    LPathMakeUnique(temporary, miscFolder, tempName, "");
    if (!LFileCopy(from, temporary.GetText())) {
        unlink(temporary.GetText());
        return EIO;
    }
    int result = link(temporary.GetText(), to) == 0 ? 0 : errno;
    unlink(temporary.GetText());
    if (result == 0) unlink(from);
    return result;
}

// The record in "Misc" wins; the older top-level file is kept beside it under a name
// that no longer matches "*.dat", so it is neither lost nor moved again.
void MoveAside(const char* folder, const char* from, const char* name) {
    LStringShortTemplate<char> aside;
    char asideName[kShortTextSize];
    snprintf(asideName, sizeof asideName, "%s.old", name);
    LPathMakeUnique(aside, folder, asideName, "");
    if (RecordRenameNoReplace(from, aside.GetText()))
        LLogFormat("Data folder migration: %s already stands in Misc; the top-level copy was kept as %s", name,
                   aside.GetText());
    else
        LLogFormat("Data folder migration: %s already stands in Misc; the top-level copy stays where it is", name);
}

void MoveIntoMisc(const char* folder, const char* miscFolder, const char* name) {
    LStringShortTemplate<char> from, to;
    LPathJoin(from, folder, name, "");
    LPathJoin(to, miscFolder, name, "");
    struct stat st;
    if (lstat(from.GetText(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    int result = g_rename(from.GetText(), to.GetText());
    if (result == EXDEV) result = CopyAcrossDevices(from.GetText(), to.GetText(), miscFolder, name);
    if (result == EEXIST) MoveAside(folder, from.GetText(), name);
}

bool IsFolder(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void DataFolderMigrationSetRename(DataFolderRenameFunction rename) { g_rename = rename ? rename : SystemRename; }

void MigrateDataFolderLayout(const char* folder) {
    if (!folder || !folder[0] || !IsFolder(folder)) return;
    LStringShortTemplate<char> misc;
    LPathJoin(misc, folder, "Misc", "");
    mkdir(misc.GetText(), 0700);
    if (!IsFolder(misc.GetText())) return;
    // Names first: moving entries while the folder is being read could skip some.
    std::vector<std::string> names;
    LWildcardDirectoryIterator it;
    for (bool ok = it.Open(folder, "*.dat"); ok; ok = it.NextAccepted()) names.push_back(it.GetName());
    it.Close();
    for (const std::string& name : names) MoveIntoMisc(folder, misc.GetText(), name.c_str());
}

void MigrateAllDataFoldersIn(const char* sharedFolder) {
    MigrateDataFolderLayout(sharedFolder);
    LStringShortTemplate<char> multiBus;
    LPathJoin(multiBus, sharedFolder, "MultiBus", "");
    LDirectoryIterator it;
    for (bool ok = it.Open(multiBus.GetText(), "*"); ok; ok = it.NextAccepted()) {
        const char* name = it.GetName();
        if (name[0] == '.' || LDirectoryIsSpecialName(name)) continue;
        LStringShortTemplate<char> business;
        LPathJoin(business, multiBus.GetText(), name, "");
        if (IsFolder(business.GetText())) MigrateDataFolderLayout(business.GetText());
    }
}

void MigrateAllDataFolders() { MigrateAllDataFoldersIn(LSharedFolderPathCached()); }
