/*
 * Turns log calls into time-stamped lines, appends them to the day's file and hands each to the
 * attached view or, without one, to the broadcaster. The formatting front ends meet in
 * FormatAndWrite, which picks the route by level: errors go through Write so they can reach the
 * e-mail queue, other levels go straight to WriteLine. WriteLine opens the file only when a line
 * needs it, using OpenDayFile for the main folder and then the fallback. Closing the descriptor is
 * therefore how the other methods make the next line start afresh.
 */
#include "framework/core/LLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/core/LFileOpen.h"
#include "framework/core/LErrorEmailQueue.h"
#include "framework/core/LErrorThrottle.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LFile.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LFrameworkStatics.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LLogClock.h"
#include "framework/core/LLogView.h"
#include "framework/core/LPath.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"

namespace {
std::atomic<bool> g_isService{false};

// The missing folders above a log's folder are made only below one that is the user's
// alone: never inside another user's folder, one others may write, or where a link leads.
void MakeParentsInOwnFolder(const char* parent) {
    // Climbs from the missing parent to the nearest folder that exists and checks that one. With
    // only /a present, a parent of /a/b/c is tested as /a/b, then /a, and b and c are made only if
    // /a passes.
    if (!parent || !*parent || access(parent, F_OK) == 0) return;
    LStringShortTemplate<char> existing(parent), up;
    do {
        LPathGetFolder(up, existing.GetText());
        // An empty or unchanged result means there is nothing further up to try; without this exit
        // the loop would not end.
        if (up.IsEmpty() || strcmp(up.GetText(), existing.GetText()) == 0) return;
        existing = up;
    } while (access(existing.GetText(), F_OK) != 0);
    if (LKeptFolderCheck(existing.GetText()) == LKeptFolderFault::None) LDirCreateWithParents(parent);
}
// Atomic because it may be replaced while other threads log; WriteLine loads it once, so the
// pointer it tests is the one it calls.
std::atomic<LLogBroadcaster> g_broadcaster{nullptr};

void FormatAndWrite(int level, bool throttled, int windowSeconds, const char* format, va_list args) {
    char line[kLogFormatSize];
    // Text beyond 511 bytes is cut, since the buffer also holds the NUL.
    vsnprintf(line, sizeof line, format, args);
    LLog& log = LLogProgram();
    if (throttled) LLogThrottledError(windowSeconds, line);
    else if (level == kLogError) log.Write(line, kLogError);
    else if (log.IsEnabled()) log.WriteLine(line, level);
}
}  // namespace

// The name is built when a day file is opened, so a change does not rename or reopen a file
// already in use.
void LLogSetServiceProcess(bool isService) { g_isService.store(isService); }

// out260 must have room for kShortTextSize bytes, the bound given to snprintf.
void LLogFileName(int year, int month, int day, char* out260) {
    snprintf(out260, kShortTextSize, "%.4d-%.2d-%.2d Orvanta%s履歴.txt", year, month, day,
             g_isService.load() ? " Service" : "");
}

void LLogSetBroadcaster(LLogBroadcaster broadcaster) { g_broadcaster.store(broadcaster); }

LLog::LLog(const char* logFolder) {
    LStringShortTemplate<char> copy(logFolder ? logFolder : "");
    // Copies the whole fixed-size buffer rather than just the text, so both sides must span
    // kShortTextSize bytes.
    memcpy(folder, copy.GetText(), kShortTextSize);
}

LLog::~LLog() {
    // The guard lets go when the body ends, before the lock member itself is destroyed.
    LLockGuard guard(lock);
    view = nullptr;
    enabled = false;
    if (fd >= 0) close(fd);
    fd = -1;
}

void LLog::SetView(LLogView* newView) {
    LLockGuard guard(lock);
    view = newView;
}

LLogView* LLog::GetView() {
    LLockGuard guard(lock);
    return view;
}

void LLog::CloseFile() {
    LLockGuard guard(lock);
    if (fd >= 0) close(fd);
    fd = -1;
}

void LLog::SetFolder(const char* newFolder) {
    LLockGuard guard(lock);
    // WriteLine opens a file only while fd is negative, so closing here is what makes the new
    // folder take effect.
    if (fd >= 0) close(fd);
    fd = -1;
    LStringShortTemplate<char> copy(newFolder ? newFolder : "");
    memcpy(folder, copy.GetText(), kShortTextSize);
}

// Leaves an open file alone: the fallback is looked at only when WriteLine next has to open one.
void LLog::SetFallbackFolder(const char* newFolder) {
    LLockGuard guard(lock);
    LStringShortTemplate<char> copy(newFolder ? newFolder : "");
    memcpy(fallbackFolder, copy.GetText(), kShortTextSize);
}

// Called with the log's lock held. Parents come first, then the folder check, and only a sound
// folder gets its file opened and locked.
int LLog::OpenDayFile(const char* logFolder, const char* name, LStringLongTemplate<char>& note) {
    LStringShortTemplate<char> path;
    LPathJoin(path, logFolder, name, "");
    LStringShortTemplate<char> parent;
    LPathGetFolder(parent, logFolder);
    MakeParentsInOwnFolder(parent.GetText());
    // The log names customers and amounts: it is written only into a folder nobody
    // else may change, and a folder found open is set aside and made anew.
    LStringLongTemplate<char> made;
    bool sound = LOwnFolderEnsureNoting(logFolder, LOwnFolderParent::Kept, LOwnFolderSetAside::Keep, made);
    // Kept whatever happens next, so the reason survives even if the file then cannot be opened.
    if (made.GetLength()) note.AppendFormat("%s%s", note.GetLength() ? "\n" : "", made.GetText());
    int opened = sound ? LFileOpenOwn(path, kStreamedFileMaxBytes) : -1;
    // A file that cannot be locked in time counts as not opened; other threads wanting the log's
    // lock wait during the retries.
    if (opened >= 0 && LFileLockWithRetry(opened, LOCK_EX | LOCK_NB, kFileLockLogTimeoutMs) != 0) {
        close(opened);
        opened = -1;
    }
    // A file reopened on the same day continues after its earlier lines.
    if (opened >= 0) lseek(opened, 0, SEEK_END);
    return opened;
}

void LLog::WriteLine(const char* text, int level) {
    if (!enabled || !text || !*text) return;
    struct timeval now;
    LLogClockNow(&now);
    time_t seconds = now.tv_sec;
    struct tm local;
    localtime_r(&seconds, &local);
    char timeText[16];
    snprintf(timeText, sizeof timeText, "%.2d:%.2d:%.2d", local.tm_hour, local.tm_min, local.tm_sec);

    LLongString line;
    // The time, space and line end add 8 + 1 + 2 = 11 bytes; 16 also leaves room for a terminator.
    line.Reserve(strlen(text) + 16);
    line.Append(timeText);
    line.AppendChar(' ');
    line.Append(text);
    line.Append("\r\n");

    lock.Lock();
    // The whole day (not only its day of the month) decides, so a log silent for a month
    // does not go on writing into last month's file.
    int today = (local.tm_year + 1900) * 1000 + local.tm_yday;
    // 1 March 2024 gives 2024060 and 1 April 2024091, so the two differ although the day of the
    // month is the same.
    if (today != day) {
        if (fd >= 0) close(fd);
        fd = -1;
        day = today;
    }
    // Also true after a failed open, so each later line tries the main folder again. Once a
    // fallback file is open, lines stay there until it is closed or the day changes.
    if (fd < 0) {
        char name[kShortTextSize];
        LLogFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, name);
        fd = OpenDayFile(folder, name, folderNote);
        // A log folder that cannot be had (the data folder is another user's or a link)
        // does not swallow the line that says so: it goes to the fallback folder.
        if (fd < 0 && fallbackFolder[0]) {
            LStringLongTemplate<char> fallbackNote;
            fd = OpenDayFile(fallbackFolder, name, fallbackNote);
            if (fallbackNote.GetLength()) folderNote.AppendFormat("%s%s", folderNote.GetLength() ? "\n" : "", fallbackNote.GetText());
        }
    }
    // The finished line goes out under the lock, so lines from different threads do not mix.
    // Without a file it still reaches the view or broadcaster below.
    if (fd >= 0) LWriteAll(fd, line.GetText(), line.length);
    LLogView* shownIn = view;
    LLongString note;
    // The note is taken out and cleared before the nested WriteLine below, which would otherwise
    // find it again and recurse without end.
    if (fd >= 0 && folderNote.GetLength()) {
        note = folderNote;
        folderNote.Empty();
    }
    lock.Unlock();
    // Said once the log has its folder again: why the folder was made anew.
    if (note.GetLength()) WriteLine(note.GetText(), kLogWarning);

    // Runs after the lock is released, so a slow receiver does not hold up other writers. The file
    // has the folder note after this line, but the view gets the note first.
    if (shownIn) shownIn->AppendLine(timeText, text, level);
    else if (LLogBroadcaster broadcaster = g_broadcaster.load()) broadcaster(timeText, text, level);
}

void LLog::Write(const char* text, int level) {
    if (!enabled) return;
    WriteLine(text, level);
    if (level == kLogError && !GetView()) LLogQueueErrorEmail(text);
}

void LLog::WriteWithParam(const char* text, const char* param, int level) {
    LLongString joined(text ? text : "");
    joined.Append(param ? param : "");
    Write(joined.GetText(), level);
}

LLog& LLogProgram() { return LFrameworkStaticsGet().log; }

void LLogText(const char* text) {
    LLog& log = LLogProgram();
    if (log.IsEnabled()) log.WriteLine(text, kLogNormal);
}

void LLogTextParam(const char* text, const char* param) { LLogProgram().WriteWithParam(text, param, kLogNormal); }

void LLogFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAndWrite(kLogNormal, false, 0, format, args);
    va_end(args);
}

void LLogFormatError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAndWrite(kLogError, false, 0, format, args);
    va_end(args);
}

void LLogFormatWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAndWrite(kLogWarning, false, 0, format, args);
    va_end(args);
}

void LLogFormatThrottled(int windowSeconds, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The throttled flag is tested before the level, so the error level passed here does not
    // choose the route.
    FormatAndWrite(kLogError, true, windowSeconds, format, args);
    va_end(args);
}
