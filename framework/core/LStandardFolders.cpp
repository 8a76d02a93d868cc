#include "framework/core/LStandardFolders.h"

#include <errno.h>
#include <pthread.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "framework/core/LDirTree.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LPath.h"

const char* const kProductFolderName = "Orvanta";

namespace {

constexpr mode_t kFolderMode = 0700;

// An XDG variable counts only when it holds an absolute path.
void XdgBase(const char* variable, const char* fallbackUnderHome, LStringShortTemplate<char>& out) {
    const char* value = getenv(variable);
    if (value && value[0] == '/') {
        out.Set(value);
        return;
    }
    LStringShortTemplate<char> home;
    LUserHomePath(home);
    LPathJoin(out, home.GetText(), fallbackUnderHome, nullptr);
}

// A folder of the business's records (the data root, Shared, its tables, Images, Web):
// made when missing, never repaired. One that fails the check is refused as it stands:
// the user is told and asked (its records may be theirs, and a repair would hide that
// someone else could write them). withParents: the parents above it are the user's
// home layout, made when missing.
bool EnsureRecordFolder(const char* path, bool withParents = false) {
    LKeptFolderFault fault = LKeptFolderCheck(path);
    if (fault == LKeptFolderFault::Missing) {
        if (mkdir(path, kFolderMode) != 0 && errno == ENOENT && withParents) LDirCreateWithParents(path);
        fault = LKeptFolderCheck(path);
    }
    return fault == LKeptFolderFault::None;
}

// A folder of the program's own under the user's home layout, which is made when
// missing and otherwise taken as it stands.
bool EnsureOwnHomeFolder(const char* path, LOwnFolderSetAside setAside) {
    if (LOwnFolderEnsure(path, LOwnFolderParent::HomeLayout, setAside)) return true;
    LStringShortTemplate<char> parent;
    LPathGetFolder(parent, path);
    struct stat st;
    if (parent.IsEmpty()) return false;
    // Another process may be making the same parents at this moment: what counts is that
    // they are there for the second try.
    if (lstat(parent.GetText(), &st) != 0) LDirCreateWithParents(parent.GetText());
    return LOwnFolderEnsure(path, LOwnFolderParent::HomeLayout, setAside);
}

// The Shared folder's folders of the program's own small files; every other one holds
// records of the business (or the pictures and pages made from them).
bool IsOwnSharedFolder(const char* name) {
    return strcmp(name, kSharedSessionFolderName) == 0 || strcmp(name, kSharedLogsFolderName) == 0;
}

pthread_mutex_t g_sharedCacheMutex = PTHREAD_MUTEX_INITIALIZER;
bool g_sharedCached = false;
char g_sharedPath[kShortTextSize];

}  // namespace

void LUserHomePath(LStringShortTemplate<char>& out) {
    const char* home = getenv("HOME");
    if (home && *home) {
        out.Set(home);
        return;
    }
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) out.Set(found->pw_dir);
    else out.Set("/");
}

void LStandardFolderName(LStandardFolder which, LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> base;
    switch (which) {
    case LStandardFolder::DataRoot:
        XdgBase("XDG_DATA_HOME", ".local/share", base);
        LPathJoin(out, base.GetText(), kProductFolderName, nullptr);
        break;
    case LStandardFolder::Shared:
        LStandardFolderName(LStandardFolder::DataRoot, base);
        LPathJoin(out, base.GetText(), "Shared", nullptr);
        break;
    case LStandardFolder::Logs:
        LStandardFolderName(LStandardFolder::Shared, base);
        LPathJoin(out, base.GetText(), kSharedLogsFolderName, nullptr);
        break;
    case LStandardFolder::Caches:
        XdgBase("XDG_CACHE_HOME", ".cache", base);
        LPathJoin(out, base.GetText(), kProductFolderName, nullptr);
        break;
    case LStandardFolder::FallbackLogs:
        LStandardFolderName(LStandardFolder::Caches, base);
        LPathJoin(out, base.GetText(), kSharedLogsFolderName, nullptr);
        break;
    case LStandardFolder::Config:
        XdgBase("XDG_CONFIG_HOME", ".config", base);
        LPathJoin(out, base.GetText(), kProductFolderName, nullptr);
        break;
    }
}

bool LStandardFolderPath(LStandardFolder which, LStringShortTemplate<char>& out) {
    LStandardFolderName(which, out);
    switch (which) {
    case LStandardFolder::DataRoot:
        return EnsureRecordFolder(out.GetText(), true);
    case LStandardFolder::Shared: {
        LStringShortTemplate<char> root;
        return LStandardFolderPath(LStandardFolder::DataRoot, root) && EnsureRecordFolder(out.GetText());
    }
    case LStandardFolder::Logs: {
        LStringShortTemplate<char> shared;
        LStandardFolderPath(LStandardFolder::Shared, shared);
        return LOwnFolderEnsure(out.GetText(), LOwnFolderParent::Kept, LOwnFolderSetAside::Keep);
    }
    case LStandardFolder::Caches:
        return EnsureOwnHomeFolder(out.GetText(), LOwnFolderSetAside::Remove);
    case LStandardFolder::FallbackLogs: {
        LStringShortTemplate<char> caches;
        return LStandardFolderPath(LStandardFolder::Caches, caches) &&
               LOwnFolderEnsure(out.GetText(), LOwnFolderParent::Kept, LOwnFolderSetAside::Keep);
    }
    case LStandardFolder::Config:
        return EnsureOwnHomeFolder(out.GetText(), LOwnFolderSetAside::Keep);
    }
    return false;
}

bool LFileGetAppSupportFolder(LStringShortTemplate<char>& out) {
    return LStandardFolderPath(LStandardFolder::DataRoot, out);
}

bool LDataRootPath(LStringShortTemplate<char>& out) { return LStandardFolderPath(LStandardFolder::DataRoot, out); }

bool LDataSubfolderPath(const char* name, LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> root;
    bool rootSound = LDataRootPath(root);
    LPathJoin(out, root.GetText(), name, nullptr);
    return rootSound && EnsureRecordFolder(out.GetText());
}

bool LSharedFolderPath(LStringShortTemplate<char>& out) { return LStandardFolderPath(LStandardFolder::Shared, out); }

const char* LSharedFolderPathCached() {
    pthread_mutex_lock(&g_sharedCacheMutex);
    if (!g_sharedCached) {
        LStringShortTemplate<char> path;
        LSharedFolderPath(path);
        memcpy(g_sharedPath, path.GetText(), kShortTextSize);
        g_sharedCached = true;
    }
    pthread_mutex_unlock(&g_sharedCacheMutex);
    return g_sharedPath;
}

void LSharedFolderPathCachedReset() {
    pthread_mutex_lock(&g_sharedCacheMutex);
    g_sharedCached = false;
    pthread_mutex_unlock(&g_sharedCacheMutex);
}

bool LSharedSubfolderPath(const char* name, LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> shared;
    bool sharedSound = LSharedFolderPath(shared);
    LPathJoin(out, shared.GetText(), name, nullptr);
    if (IsOwnSharedFolder(name))
        return LOwnFolderEnsure(out.GetText(), LOwnFolderParent::Kept,
                                strcmp(name, kSharedLogsFolderName) == 0 ? LOwnFolderSetAside::Keep
                                                                          : LOwnFolderSetAside::Remove);
    return sharedSound && EnsureRecordFolder(out.GetText());
}

bool LCachesFolderPath(LStringShortTemplate<char>& out) { return LStandardFolderPath(LStandardFolder::Caches, out); }
