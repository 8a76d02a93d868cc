#include "framework/web/LWebSession.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <mutex>

#include "framework/core/LDirectoryIterator.h"
#include "framework/core/LFile.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LFormat.h"
#include "framework/core/LMD5.h"
#include "framework/core/LRandom.h"
#include "framework/core/LStandardFolders.h"
#include "framework/net/LWebParseQueryString.h"
#include "framework/web/LWebQueryString.h"

namespace {

// Process-wide; the random letters keep ids apart, the counter only adds to them.
std::atomic<unsigned> g_sessionCounter{0};

std::mutex g_folderLock;  // guards g_folderOverride
LStringShortTemplate<char> g_folderOverride;

std::atomic<LWebSessionEndHook> g_endHook{nullptr};

bool IsIdByte(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

bool FormPathIn(const char* folder, const char* id, char path[kShortTextSize]) {
    uint64_t n = LFormatToChars(path, kShortTextSize, "%s/%s.sess", folder, id);
    // A path cut at 259 bytes would name another file.
    return n < kShortTextSize - 1;
}

bool FormPath(const char* id, char path[kShortTextSize]) {
    LStringShortTemplate<char> folder;
    return LWebSessionFolder(folder) && FormPathIn(folder.GetText(), id, path);
}

// The values of a session file other than the request's own, read under a shared lock.
bool ReadSessionFile(const char* path, LStringTreeMap& values) {
    LStringLongTemplate<char> text;
    if (!LFileReadWhole(path, kOwnSmallFileMaxBytes, LFileTrust::Own, text, kWebSessionLockTimeoutMs)) return false;
    LWebParseQueryString(&values, text.GetText());
    return true;
}

// Deletes a session file; the hook sees its values once, by whoever deleted it.
bool EndSessionFile(const char* path, const char* id, const LStringTreeMap& values) {
    if (unlink(path) != 0) return false;
    if (LWebSessionEndHook hook = g_endHook.load()) hook(id, values);
    return true;
}

// The id of a session file's name ("<id>.sess"): false for any other name.
bool IdOfFileName(const char* name, char id[kShortTextSize]) {
    size_t length = strlen(name);
    if (length <= 5 || length - 5 >= kShortTextSize || strcmp(name + length - 5, ".sess") != 0) return false;
    memcpy(id, name, length - 5);
    id[length - 5] = 0;
    return true;
}

}  // namespace

void LWebSessionSetEndHook(LWebSessionEndHook hook) { g_endHook = hook; }

void LWebSessionTag(const char* id, char out[33]) {
    LMd5Context context;
    LMd5Update(context, id, strlen(id));
    LMd5FinalHex(context, out);
}

bool LWebSessionLiveTags(LStringListTemplate<char>& tags) {
    LStringShortTemplate<char> folder;
    if (!LWebSessionFolder(folder)) return false;
    DIR* listing = opendir(folder.GetText());
    if (!listing) return false;
    LStringListTemplate<char> found;
    errno = 0;
    while (struct dirent* entry = readdir(listing)) {
        char id[kShortTextSize], tag[33];
        if (!IdOfFileName(entry->d_name, id)) continue;
        LWebSessionTag(id, tag);
        found.Add(tag);
    }
    bool whole = errno == 0;
    closedir(listing);
    if (!whole) return false;
    for (uint64_t i = 0; i < found.GetCount(); i++) tags.Add(found.Get(i));
    return true;
}

bool LWebSessionIdIsValid(const char* id) {
    if (!id || (id[0] != 's' && id[0] != 'l')) return false;
    size_t n = 0;
    for (; id[n]; n++)
        if (!IsIdByte(id[n]) || n >= kShortTextSize - 1) return false;
    return n > 1;
}

void LWebSessionSetFolderOverride(const char* folder) {
    std::lock_guard<std::mutex> guard(g_folderLock);
    g_folderOverride.Set(folder);
}

bool LWebSessionFolder(LStringShortTemplate<char>& out) {
    {
        std::lock_guard<std::mutex> guard(g_folderLock);
        out.Set(g_folderOverride.GetText());
    }
    // A session file names who is logged on: in a folder someone else may write, anyone
    // could log themselves on, so one found open is made anew, empty.
    if (out.IsEmpty()) return LSharedSubfolderPath(kWebSessionFolderName, out);
    return LOwnFolderEnsure(out.GetText());
}

void LWebSessionPurge(const char* folder, time_t now) {
    LWildcardDirectoryIterator files;
    if (!files.Open(folder, "*.sess")) return;
    do {
        const char* name = files.GetName();
        char path[kShortTextSize];
        if (LFormatToChars(path, sizeof path, "%s/%s", folder, name) >= sizeof path - 1) continue;
        struct stat info;
        if (lstat(path, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        time_t limit = name[0] == 'l' ? kWebRememberedSessionMaxAgeSeconds : kWebSessionMaxAgeSeconds;
        if (now - info.st_mtime <= limit) continue;
        char id[kShortTextSize];
        if (!IdOfFileName(name, id)) continue;
        LStringTreeMap values;
        if (g_endHook.load()) ReadSessionFile(path, values);
        EndSessionFile(path, id, values);
    } while (files.NextAccepted());
}

int LWebSessionEndUserSessions(const char* user, const char* keepId) {
    return LWebSessionEndUserSessionsIf(user, keepId, nullptr, nullptr);
}

int LWebSessionEndUserSessionsIf(const char* user, const char* keepId, LWebSessionRefusal refuse, void* context) {
    if (!user || !*user) return 0;
    LStringShortTemplate<char> folder;
    LWildcardDirectoryIterator files;
    if (!LWebSessionFolder(folder) || !files.Open(folder.GetText(), "*.sess")) return 0;
    int ended = 0;
    do {
        const char* name = files.GetName();
        char path[kShortTextSize];
        if (LFormatToChars(path, sizeof path, "%s/%s", folder.GetText(), name) >= sizeof path - 1) continue;
        char id[kShortTextSize];
        if (!IdOfFileName(name, id) || (keepId && strcmp(id, keepId) == 0)) continue;
        LStringTreeMap values;
        if (!ReadSessionFile(path, values)) continue;
        if (strcasecmp(values.Get("user", ""), user) != 0) continue;
        if (refuse && !refuse(values, context)) continue;
        if (EndSessionFile(path, id, values)) ended++;
    } while (files.NextAccepted());
    return ended;
}

bool LWebSession::Load(const char* cookieId, bool* unknown) {
    // The folder is found (and checked to be our own) once for the purge and the read.
    LStringShortTemplate<char> folder;
    bool haveFolder = LWebSessionFolder(folder);
    if (haveFolder) LWebSessionPurge(folder.GetText(), time(nullptr));
    Close();
    values.Clear();
    id[0] = path[0] = 0;
    if (unknown) *unknown = true;
    // Only a plain id may become a file name: no path characters, nothing else either.
    if (!LWebSessionIdIsValid(cookieId)) return false;
    LStringShortTemplate<char> copy(cookieId);
    if (!haveFolder || !FormPathIn(folder.GetText(), copy.GetText(), path)) {
        path[0] = 0;
        return false;
    }
    // Whatever a cookie names is answered at once: a pipe, a device, a link or a file of
    // gigabytes at the name is no session.
    bool read = ReadSessionFile(path, values);
    if (unknown) *unknown = !read && errno == ENOENT;
    if (!read) {
        values.Clear();
        path[0] = 0;
        return false;
    }
    memcpy(id, copy.GetText(), strlen(copy.GetText()) + 1);
    return true;
}

bool LWebSession::Open() {
    if (descriptor >= 0) return true;
    if (!path[0]) return false;
    // Only when it is this session's file alone: a second name of a file kept elsewhere
    // would be written with the session.
    int fd = LFileOpenOwn(path, kOwnSmallFileMaxBytes);
    if (fd < 0) return false;
    if (LFileLockWithRetry(fd, LOCK_EX, kWebSessionLockTimeoutMs) != 0) {
        close(fd);
        return false;
    }
    descriptor = fd;
    return true;
}

void LWebSession::SetValue(const char* name, const char* text) {
    Open();
    values.SetText(name, text);
}

void LWebSession::RemoveValue(const char* name) {
    Open();
    // A name may have been read twice from a file written by hand.
    while (LStringTreeMap::Node* node = values.Find(name)) values.Remove(node);
}

bool LWebSession::CreateNew(bool remember) {
    values.Clear();
    Close();
    id[0] = path[0] = 0;
    char letters[kWebSessionIdLetters + 1];
    if (!LRandomSecureLetters(letters, kWebSessionIdLetters)) return false;
    unsigned counter = ++g_sessionCounter;
    LFormatToChars(id, kShortTextSize, "%s%s%u", remember ? "l" : "s", letters, counter);
    // A new id names no file: anything already there was not made by this program.
    int fd = FormPath(id, path) ? LFileCreateNew(path) : -1;
    if (fd < 0 || LFileLockWithRetry(fd, LOCK_EX, kWebSessionLockTimeoutMs) != 0) {
        if (fd >= 0) close(fd);
        id[0] = path[0] = 0;
        return false;
    }
    descriptor = fd;
    return true;
}

bool LWebSession::Write() {
    if (descriptor < 0) return false;
    LStringLongTemplate<char> text;
    values.ToQueryString(text);
    uint64_t length = text.GetLength();
    // A kill between two steps must leave a file that reads: the new values go over the
    // old in one write, padded to the old length with '&' (empty pairs, read as nothing),
    // and the file is cut to size after. Emptied first, it would read as no session.
    struct stat info;
    if (fstat(descriptor, &info) != 0) return false;
    while (text.GetLength() < static_cast<uint64_t>(info.st_size)) text.AppendChar('&');
    return lseek(descriptor, 0, SEEK_SET) == 0 && LWriteAll(descriptor, text.GetText(), text.GetLength()) &&
           ftruncate(descriptor, static_cast<off_t>(length)) == 0;
}

bool LWebSession::Save() {
    bool written = Write();
    Close();
    return written;
}

void LWebSession::End() {
    Close();
    if (path[0]) EndSessionFile(path, id, values);
    values.Clear();
    id[0] = path[0] = 0;
}

void LWebSession::Close() {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

void LWebSession::Clear() {
    Close();
    values.Clear();
    id[0] = path[0] = 0;
}

void LWebSessionCookieHeader(const char* id, bool remember, LStringLongTemplate<char>& out) {
    out.AppendFormat("Set-Cookie: %s=%U; Path=/; HttpOnly; SameSite=Lax%s\r\n", kWebSessionCookieName, id,
                     remember ? "; Expires=Sun, 17 Jan 2038 19:14:07 GMT" : "");
}

void LWebSessionExpiredCookieHeader(LStringLongTemplate<char>& out) {
    out.AppendFormat("Set-Cookie: %s=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0; "
                     "Expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n",
                     kWebSessionCookieName);
}
