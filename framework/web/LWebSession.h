#pragma once
// The session of one request: its values and the locked file that holds them. A
// browser names its session with the cookie "orvanta_sess"; the id names the file
// "<id>.sess" in the session folder, which holds the values as one query text. A
// request has a session exactly when path is not empty. Readers hold a shared lock
// only while loading; the first change takes the exclusive lock and holds it until
// Save, so a request that only reads never touches the file. The file keeps the values
// last written while it is locked, and a write leaves it whole at every step: a process
// killed in a request leaves its session as it was. Connection thread only.
#include <ctime>

#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LStringTreeMap.h"

constexpr const char* kWebSessionCookieName = "orvanta_sess";
constexpr const char* kWebSessionFolderName = kSharedSessionFolderName;
// Unchanged sessions are deleted after 7 days, remembered ones ('l' ids) after 182.5.
constexpr time_t kWebSessionMaxAgeSeconds = 604800;
constexpr time_t kWebRememberedSessionMaxAgeSeconds = 15768000;
constexpr unsigned kWebSessionLockTimeoutMs = 10000;
// Random letters of an id: enough that guessing a live id is out of reach.
constexpr int kWebSessionIdLetters = 24;

struct LWebSession {
    LWebSession() { id[0] = path[0] = 0; }
    ~LWebSession() { Close(); }
    LWebSession(const LWebSession&) = delete;
    LWebSession& operator=(const LWebSession&) = delete;

    LStringTreeMap values;
    char id[kShortTextSize];
    char path[kShortTextSize];
    // Open for writing and exclusively locked, or -1.
    int descriptor = -1;

    bool HasSession() const { return path[0] != 0; }
    // Purges old session files, then reads the session named by the cookie value; true
    // when it was read. An id that is not a plain session id is refused. unknown (may be
    // null) tells a refused id that names no session at all (not a plain id, or no such
    // file) from a session that exists but could not be read within the lock's wait.
    bool Load(const char* cookieId, bool* unknown = nullptr);
    // Opens the file for writing and locks it (nothing without a session or when open
    // already); false when it could not be had.
    bool Open();
    // Open, then set or remove; the change stays in memory when the lock failed.
    void SetValue(const char* name, const char* text);
    void RemoveValue(const char* name);
    const char* GetValue(const char* name, const char* fallback = "") const { return values.Get(name, fallback); }
    // A new session for this request: id "l" (remembered) or "s", random letters and
    // the process's counter; the new file exists, empty and locked. False when no
    // random id or no file could be had (the request then has no session).
    bool CreateNew(bool remember);
    // Writes the values when the file is open for writing, keeping it open and locked.
    bool Write();
    // Write, then close.
    bool Save();
    // Ends the session: closes, frees the values, deletes the file, clears id and path.
    void End();
    // Closes an open descriptor without writing (the lock goes with it).
    void Close();
    // Forgets everything without touching the file.
    void Clear();
};

// A cookie value that can name a session: 's' or 'l', then letters and digits only,
// at most 259 bytes.
bool LWebSessionIdIsValid(const char* id);
// Test seam: the tests point the folder of the session files elsewhere (null restores
// the default).
void LWebSessionSetFolderOverride(const char* folder);
// The folder of the session files ("SessionData" in the shared folder, owner-only).
// False when the folder is not the user's alone and cannot be made so: then there are
// no sessions.
bool LWebSessionFolder(LStringShortTemplate<char>& out);
// Ends every session whose "user" is user (any case), except the one named keepId
// ("" or null keeps none): after a password change nobody stays logged on with the
// old one. Returns how many were ended.
int LWebSessionEndUserSessions(const char* user, const char* keepId);
// The same, ending only the sessions for which refuse (given their values) is true.
using LWebSessionRefusal = bool (*)(const LStringTreeMap& values, void* context);
int LWebSessionEndUserSessionsIf(const char* user, const char* keepId, LWebSessionRefusal refuse, void* context);
// What the application keeps for a session beyond its file (the editors' working
// drafts) goes with it: the hook sees the id and values of every session that ends, by
// End, by the purge or by ending a user's sessions. Null removes it. Install before the
// listener starts.
using LWebSessionEndHook = void (*)(const char* id, const LStringTreeMap& values);
void LWebSessionSetEndHook(LWebSessionEndHook hook);
// What names a session in files kept outside the session folder (a record the session
// owns): 32 hex characters derived from the id, from which the id cannot be had back.
void LWebSessionTag(const char* id, char out[33]);
// The tags of every session that has a file now; false (tags untouched) when the
// session folder cannot be read, so that a caller never takes every session for gone.
bool LWebSessionLiveTags(LStringListTemplate<char>& tags);
// Deletes the "*.sess" files of the folder whose last change lies too far back.
void LWebSessionPurge(const char* folder, time_t now);
// The Set-Cookie header line (with its CR LF) that hands the session id to the browser:
// path "/", not readable by page scripts, not sent with cross-site posts; a remembered
// session keeps it until 2038, otherwise until the browser closes.
void LWebSessionCookieHeader(const char* id, bool remember, LStringLongTemplate<char>& out);
// The Set-Cookie header line (with its CR LF) that makes the browser drop its session
// cookie: the same name, path and attributes, already expired.
void LWebSessionExpiredCookieHeader(LStringLongTemplate<char>& out);
