#pragma once
// The program's well-known folders, mapped onto the XDG base directories by one
// function; nothing else builds these paths. Every folder is per user and made 0700
// when missing. Any thread.
#include "framework/core/LStringShortTemplate.h"

enum class LStandardFolder {
    DataRoot,  // $XDG_DATA_HOME/Orvanta (~/.local/share/Orvanta)
    Shared,    // the data root's "Shared" folder
    Logs,      // the Shared folder's "Logs" folder
    Caches,    // $XDG_CACHE_HOME/Orvanta (~/.cache/Orvanta)
    Config,    // $XDG_CONFIG_HOME/Orvanta (~/.config/Orvanta)
};

extern const char* const kProductFolderName;
// The Shared folder's folder of web session files: logons, never data. Backups leave
// it out, so whoever holds a backup holds no live logon.
constexpr const char* kSharedSessionFolderName = "SessionData";
// The Shared folder's table of web accounts, and the values of its records that open a
// door by themselves (a password-reset link's token and its time): like the sessions,
// a backup holds none and a restore brings none back.
constexpr const char* kSharedAccountsTableName = "Accounts";
constexpr const char* kAccountResetTokenValue = "ResetToken";
constexpr const char* kAccountResetExpiresValue = "ResetExpires";

// Writes the folder's path and creates it (with its parents) when missing; false when
// it does not exist afterwards (the path is written all the same).
bool LStandardFolderPath(LStandardFolder which, LStringShortTemplate<char>& out);
// The folder's path alone: nothing is looked at or made.
void LStandardFolderName(LStandardFolder which, LStringShortTemplate<char>& out);
// The user's home folder ($HOME, else the password database).
void LUserHomePath(LStringShortTemplate<char>& out);

void LFileGetAppSupportFolder(LStringShortTemplate<char>& out);
void LDataRootPath(LStringShortTemplate<char>& out);
// Data root joined with name, created when missing.
void LDataSubfolderPath(const char* name, LStringShortTemplate<char>& out);
void LSharedFolderPath(LStringShortTemplate<char>& out);
// The Shared folder, computed once per process.
const char* LSharedFolderPathCached();
// Makes the next LSharedFolderPathCached compute the path again (tests that move HOME).
void LSharedFolderPathCachedReset();
// Shared folder joined with name; a missing one is created with owner-only access.
void LSharedSubfolderPath(const char* name, LStringShortTemplate<char>& out);
void LCachesFolderPath(LStringShortTemplate<char>& out);
