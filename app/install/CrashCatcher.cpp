/*
 * Turns a fatal signal into a report file. Installing fills a record with paths, identifier and
 * time offset, sets up an alternate stack and puts one handler on the caught signals. The handler
 * takes the backtrace, writes the report, copies the trace to a descriptor if one is set, starts
 * the handler program and raises the signal again under the default action. Install and remove
 * share file-level state, so one record is active at a time and it must outlive its installation.
 */
#include "app/install/CrashCatcher.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/install/CrashReports.h"
#include "app/install/MakerSites.h"
#include "framework/core/LFrameworkStatics.h"
#include "framework/core/LSystem.h"

extern char** environ;

namespace {

constexpr int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kCaughtCount = sizeof kCaughtSignals / sizeof kCaughtSignals[0];
constexpr int kBacktraceDepth = 64;

CrashCatcherRecord* g_active = nullptr;
struct sigaction g_previous[kCaughtCount];
void* g_altStack = nullptr;
stack_t g_previousStack = {};
// Never cleared: after the first handled signal, another one skips the report and goes to the
// default action.
volatile sig_atomic_t g_handling = 0;

// A small writer over a fixed buffer: nothing here may allocate.
struct SafeText {
    char data[4096];
    size_t length = 0;
    void Put(const char* text) {
        while (*text && length < sizeof data) data[length++] = *text++;
    }
    // Digits are produced lowest first, zero-padded up to width, then copied out in reverse: 7
    // with width 2 is held as '7', '0' and comes out as "07". The do loop makes zero print one
    // digit.
    void PutUnsigned(unsigned long long value, int width = 0, int base = 10) {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value && n < 32);
        while (n < width && n < 32) digits[n++] = '0';
        while (n && length < sizeof data) data[length++] = digits[--n];
    }
};

struct CivilTime {
    long long year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a Gregorian date, in plain integer arithmetic.
CivilTime CivilFromSeconds(long long seconds) {
    long long days = seconds / 86400, rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need the remainder made positive: -1
    // second gives day 0, rest -1, corrected to day -1 at 23:59:59.
    if (rest < 0) {
        rest += 86400;
        days--;
    }
    // Counts days from 1 March of year 0, so that the leap day ends the counted year, in eras of
    // 400 years (146097 days). 1 January 1970 becomes day 719468: era 4, day 135080 of the era,
    // year 369, day 306 of that year, mp 10, hence day 1 and month 1. January and February belong
    // to the next calendar year: 369 + 1600 + 1 is 1970.
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned dayOfEra = unsigned(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned mp = (5 * dayOfYear + 2) / 153;
    CivilTime t;
    t.day = dayOfYear - (153 * mp + 2) / 5 + 1;
    t.month = mp < 10 ? mp + 3 : mp - 9;
    t.year = (long long)yearOfEra + era * 400 + (t.month <= 2);
    t.hour = unsigned(rest / 3600);
    t.minute = unsigned(rest / 60 % 60);
    t.second = unsigned(rest % 60);
    return t;
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

void WriteAll(int fd, const char* data, size_t length) {
    for (size_t done = 0; done < length;) {
        ssize_t n = write(fd, data + done, length - done);
        // Short writes are continued; an error or a zero return gives up, so the handler cannot
        // loop here for ever.
        if (n <= 0) return;
        done += size_t(n);
    }
}

// "orvanta: SIGABRT (6) in thread 1234 "name"; its backtrace:" and the frames, where
// whoever reads the descriptor can turn them into functions and lines.
void WriteTrace(const CrashCatcherRecord& record, int signal, void* const* frames, int depth) {
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    SafeText text;
    text.Put("\norvanta: ");
    text.Put(SignalName(signal));
    text.Put(" (");
    text.PutUnsigned((unsigned long long)signal);
    text.Put(") in thread ");
    text.PutUnsigned((unsigned long long)syscall(SYS_gettid));
    text.Put(" \"");
    text.Put(name);
    text.Put("\"; its backtrace:\n");
    WriteAll(record.traceFd, text.data, text.length);
    backtrace_symbols_fd(frames, depth, record.traceFd);
}

void WriteReport(const CrashCatcherRecord& record, int signal, const siginfo_t* info, void* const* frames,
                 int depth) {
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    // localtime_r may take locks, so the offset noted at install is added to the UTC clock and
    // split by plain arithmetic.
    CivilTime local = CivilFromSeconds((long long)now.tv_sec + record.utcOffsetSeconds);

    SafeText path;
    path.Put(record.folder);
    path.Put("/");
    path.Put(kProductSoftwareName);
    path.Put("-");
    path.PutUnsigned(local.year, 4);
    path.Put("-");
    path.PutUnsigned(local.month, 2);
    path.Put("-");
    path.PutUnsigned(local.day, 2);
    path.Put("-");
    path.PutUnsigned(local.hour, 2);
    path.PutUnsigned(local.minute, 2);
    path.PutUnsigned(local.second, 2);
    path.Put("-");
    path.PutUnsigned((unsigned long long)getpid());
    path.Put(".crash");
    // A full buffer may mean a cut path and leaves no room for the terminator, so no report is
    // written.
    if (path.length >= sizeof path.data) return;
    path.data[path.length] = 0;

    // O_EXCL refuses a name that exists already, so an earlier report is not overwritten.
    int fd = open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    SafeText text;
    // ReadTextReport looks for these labels when it decides whether a report is this program's, so
    // the two must change together.
    text.Put("Process:         ");
    text.Put(kProductSoftwareName);
    text.Put(" [");
    text.PutUnsigned((unsigned long long)getpid());
    text.Put("]\nPath:            ");
    text.Put(record.programPath);
    text.Put("\nIdentifier:      ");
    text.Put(record.identifier);
    text.Put("\nVersion:         ");
    text.Put(kProductVersionText);
    text.Put("\nDate/Time:       ");
    text.PutUnsigned(local.year, 4);
    text.Put("-");
    text.PutUnsigned(local.month, 2);
    text.Put("-");
    text.PutUnsigned(local.day, 2);
    text.Put(" ");
    text.PutUnsigned(local.hour, 2);
    text.Put(":");
    text.PutUnsigned(local.minute, 2);
    text.Put(":");
    text.PutUnsigned(local.second, 2);
    text.Put("\n\nSignal:          ");
    text.PutUnsigned((unsigned long long)signal);
    text.Put(" (");
    text.Put(SignalName(signal));
    text.Put(")\nFault address:   0x");
    text.PutUnsigned((unsigned long long)(uintptr_t)(info ? info->si_addr : nullptr), 0, 16);
    text.Put("\n\nBacktrace:\n");
    for (int i = 0; i < depth; i++) {
        text.PutUnsigned((unsigned long long)i);
        text.Put("  0x");
        text.PutUnsigned((unsigned long long)(uintptr_t)frames[i], 0, 16);
        text.Put("\n");
    }
    WriteAll(fd, text.data, text.length);
    close(fd);
}

void CrashSignalHandler(int signal, siginfo_t* info, void*) {
    // A second fault while handling (in the report writer) goes straight to the default.
    if (!g_handling && g_active) {
        g_handling = 1;
        // The handler runs on the faulting thread (abort raises on its caller's), so
        // this is the stack that failed.
        void* frames[kBacktraceDepth];
        int depth = backtrace(frames, kBacktraceDepth);
        WriteReport(*g_active, signal, info, frames, depth);
        if (g_active->traceFd >= 0) WriteTrace(*g_active, signal, frames, depth);
        RelaunchAsCrashHandler(*g_active);
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its handler runs, as SA_NODEFER is not set; unblocked, raise
    // takes effect at once instead of staying pending until the handler returns.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    // A fault re-raised here returns to the faulting instruction, which now faults
    // under the default action.
}

void ConstructHook(void*) { InstallCrashExceptionPort(CrashCatcherProcessRecord()); }
void DestroyHook(void*) { RemoveCrashExceptionPort(CrashCatcherProcessRecord()); }

}  // namespace

int RelaunchAsCrashHandler(const CrashCatcherRecord& record) {
    if (!record.handlerPath[0]) return -1;
#ifdef SYS_fork
    // The bare system call skips the fork handlers the C library would run, which could wait on a
    // lock the crashed thread holds.
    long pid = syscall(SYS_fork);
#else
    long pid = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
#endif
    if (pid == 0) {
        // The handler's mask would otherwise carry over into the new program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        char* const argv[] = {const_cast<char*>(record.handlerPath), const_cast<char*>("-crashhandler"), nullptr};
        execve(record.handlerPath, argv, environ);
        // Reached only when execve fails; _exit leaves without running the exit handlers of the
        // copied process.
        _exit(127);
    }
    return int(pid);
}

bool InstallCrashExceptionPort(CrashCatcherRecord& record, const char* handlerPath) {
    if (record.installed) return true;
    if (!CrashReportsFolderPath(record.folder, true)) return false;
    ssize_t n = readlink("/proc/self/exe", record.programPath, sizeof record.programPath - 1);
    if (n <= 0) return false;
    record.programPath[n] = 0;
    snprintf(record.handlerPath, sizeof record.handlerPath, "%s", handlerPath ? handlerPath : record.programPath);
    snprintf(record.identifier, sizeof record.identifier, "%s", LBundleGetIdentifier());
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    record.utcOffsetSeconds = local.tm_gmtoff;
    // The first backtrace loads the unwinder; the handler must not be the one to do it.
    void* warm[2];
    backtrace(warm, 2);

    // A stack overflow leaves no room for a handler on the failed stack. An alternate stack kept
    // from an earlier install is used again.
    if (!g_altStack) {
        size_t size = SIGSTKSZ > 65536 ? SIGSTKSZ : 65536;
        g_altStack = malloc(size);
        if (!g_altStack) return false;
        stack_t stack = {};
        stack.ss_sp = g_altStack;
        stack.ss_size = size;
        if (sigaltstack(&stack, &g_previousStack) != 0) {
            free(g_altStack);
            g_altStack = nullptr;
            return false;
        }
    }
    // Set before the handlers go in, since a signal arriving between two of them already reads it.
    g_active = &record;
    for (int i = 0; i < kCaughtCount; i++) {
        struct sigaction action = {};
        action.sa_sigaction = CrashSignalHandler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        if (sigaction(kCaughtSignals[i], &action, &g_previous[i]) != 0) {
            // Undoes the handlers already in place: failing at the third restores the first two.
            // The alternate stack stays allocated for the next attempt.
            for (int j = 0; j < i; j++) sigaction(kCaughtSignals[j], &g_previous[j], nullptr);
            g_active = nullptr;
            return false;
        }
    }
    record.installed = true;
    return true;
}

void RemoveCrashExceptionPort(CrashCatcherRecord& record) {
    if (!record.installed) return;
    // Handlers go first: with them gone, a new signal no longer reads the record or needs the
    // alternate stack freed below.
    for (int i = 0; i < kCaughtCount; i++) sigaction(kCaughtSignals[i], &g_previous[i], nullptr);
    g_active = nullptr;
    record.installed = false;
    if (g_altStack) {
        stack_t current = {};
        sigaltstack(nullptr, &current);
        // While code runs on the alternate stack it can be neither replaced nor freed, so it is
        // kept for a later install. sigaltstack acts on the calling thread, which must therefore
        // be the one that installed.
        if (!(current.ss_flags & SS_ONSTACK)) {
            sigaltstack(&g_previousStack, nullptr);
            free(g_altStack);
            g_altStack = nullptr;
        }
    }
}

CrashCatcherRecord& CrashCatcherProcessRecord() {
    static CrashCatcherRecord record;
    return record;
}

bool InstallServiceCrashCatching() {
    CrashCatcherRecord& record = CrashCatcherProcessRecord();
    // Set before installing, so that the first caught signal already finds the descriptor. The
    // empty handler path below makes RelaunchAsCrashHandler return -1 without forking.
    record.traceFd = STDERR_FILENO;
    return InstallCrashExceptionPort(record, "");
}

bool InstallCrashCatchingAtStart() {
    LStaticHooks hooks;
    hooks.name = "crash port";
    hooks.construct = ConstructHook;
    hooks.destroy = DestroyHook;
    LFrameworkStaticsRegister(LStaticSlot::CrashPort, hooks);
    if (!CrashCatcherProcessRecord().installed) return InstallCrashExceptionPort(CrashCatcherProcessRecord());
    return true;
}
