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
    // The caches folder's "Logs": the log's lines while the Shared folder's "Logs"
    // cannot be had as the user's alone (the data root another user's, or a link).
    FallbackLogs,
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

// The Shared folder's folder of the program's logs.
constexpr const char* kSharedLogsFolderName = "Logs";
// The Shared folder's copies of the businesses' pictures (logos, stamps), the pages and
// scripts the web server serves, and the other businesses' data folders.
constexpr const char* kSharedImagesFolderName = "Images";
constexpr const char* kSharedWebFolderName = "Web";
constexpr const char* kSharedBusinessesFolderName = "MultiBus";

// Writes the folder's path and creates it (with its parents) when missing. Each folder
// passes the one check of a folder the program keeps (LKeptFolder.h) or is refused: the
// data root and Shared hold the business's records and are never repaired here (false,
// the path written all the same); the logs, caches and configuration are the program's
// own and are made anew when they fail. Their parents above the data root, the caches
// and the configuration are the user's home layout and are taken as they stand.
bool LStandardFolderPath(LStandardFolder which, LStringShortTemplate<char>& out);
// The folder's path alone: nothing is looked at or made.
void LStandardFolderName(LStandardFolder which, LStringShortTemplate<char>& out);
// The user's home folder ($HOME, else the password database).
void LUserHomePath(LStringShortTemplate<char>& out);

bool LFileGetAppSupportFolder(LStringShortTemplate<char>& out);
bool LDataRootPath(LStringShortTemplate<char>& out);
// Data root joined with name, created when missing; false when it or the data root
// fails the check.
bool LDataSubfolderPath(const char* name, LStringShortTemplate<char>& out);
bool LSharedFolderPath(LStringShortTemplate<char>& out);
// The Shared folder, computed once per process (its path only: the check is made where
// a folder is opened).
const char* LSharedFolderPathCached();
// Test seam: makes the next LSharedFolderPathCached compute the path again for tests
// that move HOME.
void LSharedFolderPathCachedReset();
// Shared folder joined with name. The session and log folders are the program's own
// (made anew when they fail); any other holds the business's records or what is made
// from them (Images, Web, Templates) and is made only in a sound Shared folder and
// never repaired. False when the folder cannot be used.
bool LSharedSubfolderPath(const char* name, LStringShortTemplate<char>& out);
bool LCachesFolderPath(LStringShortTemplate<char>& out);
