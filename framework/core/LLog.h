#pragma once
// The daily history log: one file per day, "YYYY-MM-DD Orvanta履歴.txt" (the background
// service writes "... Orvanta Service履歴.txt"), in the Logs folder, one
// "HH:MM:SS text\r\n" line per event. The open file is held under an exclusive lock,
// so each process writes its own. Any thread may log; every line is one write call.
#include <cstdarg>

#include "framework/core/LLockObject.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

class LLogView;

enum : int { kLogNormal = 0, kLogError = 1, kLogWarning = 2 };

// Each formatted log line keeps at most this many characters.
constexpr int kLogFormatSize = 512;

class LLog {
public:
    explicit LLog(const char* folder);
    ~LLog();
    LLog(const LLog&) = delete;
    LLog& operator=(const LLog&) = delete;

    // Writes one line (nothing when disabled or the text is empty) and passes it on to
    // the view or, without one, to the broadcaster.
    void WriteLine(const char* text, int level);
    // WriteLine, and for an error while no view is attached, the e-mail queue.
    void Write(const char* text, int level);
    // text followed directly by param, then Write.
    void WriteWithParam(const char* text, const char* param, int level);

    void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }
    // Test seam: the tests catch the written lines in a view of their own.
    void SetView(LLogView* newView);
    LLogView* GetView();
    // Closes the day's file; the next line opens it again.
    void CloseFile();
    // Test seam: the tests move the log to a folder of their own (the next line opens
    // its file there).
    void SetFolder(const char* newFolder);
    // Where lines go while the folder cannot be had as the user's alone ("" none).
    void SetFallbackFolder(const char* newFolder);

    bool enabled = true;
    char folder[kShortTextSize];
    char fallbackFolder[kShortTextSize] = "";
    int fd = -1;
    LLogView* view = nullptr;
    LLockObject lock;  // guards fd, day, view and folderNote
    // Why the folder was made anew, until a line could be written after it.
    LStringLongTemplate<char> folderNote;
    // The day of the open file (year * 1000 + day of the year), 0 before the first line.
    int day = 0;

private:
    // The day's file name in logFolder (made and checked first), open and locked at its
    // end; -1 when it cannot be had. What was made anew and why goes to note.
    int OpenDayFile(const char* logFolder, const char* name, LStringLongTemplate<char>& note);
};

// " Service" in the background service's file name; set once at start-up.
void LLogSetServiceProcess(bool isService);
// The file name of a day (local date), such as "2024-03-01 Orvanta履歴.txt".
void LLogFileName(int year, int month, int day, char* out260);

// The background service passes every line it writes (when no view is attached) to its
// connected clients. Null removes it.
using LLogBroadcaster = void (*)(const char* time, const char* text, int level);
void LLogSetBroadcaster(LLogBroadcaster broadcaster);

// The program log (built with the framework's statics).
LLog& LLogProgram();

// Front ends on the program log.
void LLogText(const char* text);
void LLogTextParam(const char* text, const char* param);
void LLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Level 1: also queued for the error e-mail.
void LLogFormatError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Level 2: never e-mailed.
void LLogFormatWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Level 1 through the error throttle: repeats within windowSeconds are counted, not written.
void LLogFormatThrottled(int windowSeconds, const char* format, ...) __attribute__((format(printf, 2, 3)));
