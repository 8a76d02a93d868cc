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
std::atomic<LLogBroadcaster> g_broadcaster{nullptr};

void FormatAndWrite(int level, bool throttled, int windowSeconds, const char* format, va_list args) {
    char line[kLogFormatSize];
    vsnprintf(line, sizeof line, format, args);
    LLog& log = LLogProgram();
    if (throttled) LLogThrottledError(windowSeconds, line);
    else if (level == kLogError) log.Write(line, kLogError);
    else if (log.IsEnabled()) log.WriteLine(line, level);
}
}  // namespace

void LLogSetServiceProcess(bool isService) { g_isService.store(isService); }

void LLogFileName(int year, int month, int day, char* out260) {
    snprintf(out260, kShortTextSize, "%.4d-%.2d-%.2d Orvanta%s履歴.txt", year, month, day,
             g_isService.load() ? " Service" : "");
}

void LLogSetBroadcaster(LLogBroadcaster broadcaster) { g_broadcaster.store(broadcaster); }

LLog::LLog(const char* logFolder) {
    LStringShortTemplate<char> copy(logFolder ? logFolder : "");
    memcpy(folder, copy.GetText(), kShortTextSize);
}

LLog::~LLog() {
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
    if (fd >= 0) close(fd);
    fd = -1;
    LStringShortTemplate<char> copy(newFolder ? newFolder : "");
    memcpy(folder, copy.GetText(), kShortTextSize);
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
    line.Reserve(strlen(text) + 16);
    line.Append(timeText);
    line.AppendChar(' ');
    line.Append(text);
    line.Append("\r\n");

    lock.Lock();
    // The whole day (not only its day of the month) decides, so a log silent for a month
    // does not go on writing into last month's file.
    int today = (local.tm_year + 1900) * 1000 + local.tm_yday;
    if (today != day) {
        if (fd >= 0) close(fd);
        fd = -1;
        day = today;
    }
    if (fd < 0) {
        char name[kShortTextSize];
        LLogFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, name);
        LStringShortTemplate<char> path;
        LPathJoin(path, folder, name, "");
        // The log names customers and amounts: it is written only into a folder nobody
        // else may change, and a folder found open is set aside and made anew.
        LStringShortTemplate<char> parent;
        LPathGetFolder(parent, folder);
        if (!parent.IsEmpty() && access(parent.GetText(), F_OK) != 0) LDirCreateWithParents(parent.GetText());
        bool sound = LOwnFolderEnsureNoting(folder, LOwnFolderParent::Kept, LOwnFolderSetAside::Keep, folderNote);
        int opened = sound ? LFileOpenOwn(path, kStreamedFileMaxBytes) : -1;
        if (opened >= 0) {
            if (LFileLockWithRetry(opened, LOCK_EX | LOCK_NB, kFileLockLogTimeoutMs) == 0) {
                lseek(opened, 0, SEEK_END);
                fd = opened;
            } else {
                close(opened);
            }
        }
    }
    if (fd >= 0) LWriteAll(fd, line.GetText(), line.length);
    LLogView* shownIn = view;
    LLongString note;
    if (fd >= 0 && folderNote.GetLength()) {
        note = folderNote;
        folderNote.Empty();
    }
    lock.Unlock();
    // Said once the log has its folder again: why the folder was made anew.
    if (note.GetLength()) WriteLine(note.GetText(), kLogWarning);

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
    FormatAndWrite(kLogError, true, windowSeconds, format, args);
    va_end(args);
}
