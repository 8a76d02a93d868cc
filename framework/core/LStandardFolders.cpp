#include "framework/core/LStandardFolders.h"

#include <pthread.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "framework/core/LDirTree.h"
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

bool IsFolder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnsureFolder(const char* path) {
    if (IsFolder(path)) return true;
    LDirCreateWithParents(path);
    return IsFolder(path);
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
        LPathJoin(out, base.GetText(), "Logs", nullptr);
        break;
    case LStandardFolder::Caches:
        XdgBase("XDG_CACHE_HOME", ".cache", base);
        LPathJoin(out, base.GetText(), kProductFolderName, nullptr);
        break;
    case LStandardFolder::Config:
        XdgBase("XDG_CONFIG_HOME", ".config", base);
        LPathJoin(out, base.GetText(), kProductFolderName, nullptr);
        break;
    }
}

bool LStandardFolderPath(LStandardFolder which, LStringShortTemplate<char>& out) {
    LStandardFolderName(which, out);
    return EnsureFolder(out.GetText());
}

void LFileGetAppSupportFolder(LStringShortTemplate<char>& out) { LStandardFolderPath(LStandardFolder::DataRoot, out); }

void LDataRootPath(LStringShortTemplate<char>& out) { LStandardFolderPath(LStandardFolder::DataRoot, out); }

void LDataSubfolderPath(const char* name, LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> root;
    LDataRootPath(root);
    LPathJoin(out, root.GetText(), name, nullptr);
    mkdir(out.GetText(), kFolderMode);
}

void LSharedFolderPath(LStringShortTemplate<char>& out) { LStandardFolderPath(LStandardFolder::Shared, out); }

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

void LSharedSubfolderPath(const char* name, LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    LPathJoin(out, shared.GetText(), name, nullptr);
    if (FileExists(out.GetText())) return;
    mkdir(out.GetText(), kFolderMode);
    LPathChmodTree(out.GetText());
}

void LCachesFolderPath(LStringShortTemplate<char>& out) { LStandardFolderPath(LStandardFolder::Caches, out); }
