/*
 * Builds the process-wide objects on first use and runs the hooks of later layers at their places
 * in the member order. A hook table and a built flag per slot, both guarded by g_hooksLock, join
 * the two sides: steps read the hooks, and registration reads the flag to learn whether the slot's
 * place has passed. The hooks themselves run outside the lock.
 */
#include "framework/core/LFrameworkStatics.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "framework/core/LPaperSize.h"
#include "framework/core/LStandardFolders.h"

namespace {
// Constant-initialised, so they exist before any static object is built.
struct LoggedStep {
    const char* name;
    bool built;
};
LoggedStep g_log[kStaticLogSize];
std::atomic<int> g_logCount{0};
char g_logText[kStaticLogSize][64];

std::mutex g_hooksLock;
LStaticHooks g_hooks[static_cast<int>(LStaticSlot::Count)];
bool g_built[static_cast<int>(LStaticSlot::Count)];

// The entry is filled before the count rises, so the count never covers an unwritten entry. Steps
// beyond kStaticLogSize are dropped.
void Note(const char* name, bool built) {
    int i = g_logCount.load();
    if (i >= kStaticLogSize) return;
    g_log[i] = {name, built};
    g_logCount.store(i + 1);
}

// Copying the hooks and setting the flag under one lock means a registration either lands before
// the copy and is run here, or sees the flag and runs its own hook.
void Build(LStaticSlot slot) {
    LStaticHooks hooks;
    {
        std::lock_guard<std::mutex> guard(g_hooksLock);
        hooks = g_hooks[static_cast<int>(slot)];
        g_built[static_cast<int>(slot)] = true;
    }
    if (hooks.construct) hooks.construct(hooks.context);
}

void Release(LStaticSlot slot) {
    LStaticHooks hooks;
    {
        std::lock_guard<std::mutex> guard(g_hooksLock);
        hooks = g_hooks[static_cast<int>(slot)];
        g_built[static_cast<int>(slot)] = false;
    }
    if (hooks.destroy) hooks.destroy(hooks.context);
}

// The program log's folder, named only: the log makes it (and checks it) when it opens
// its first file, after everything built here exists.
const char* LogsFolder(LStandardFolder which) {
    // Static, because the returned text must outlive the call; one buffer per folder keeps the
    // fallback's name from overwriting the first.
    static LStringShortTemplate<char> paths[2];
    LStringShortTemplate<char>& path = paths[which == LStandardFolder::Logs ? 0 : 1];
    LStandardFolderName(which, path);
    return path.GetText();
}
}  // namespace

LStaticStep::LStaticStep(const char* name, LStaticSlot slot) : m_name(name), m_slot(slot) {
    // LStaticSlot::Count marks a step without a hook, which is only logged.
    if (m_slot != LStaticSlot::Count) Build(m_slot);
    m_built = true;
    Note(m_name, true);
}

LStaticStep::~LStaticStep() {
    Note(m_name, false);
    if (m_built && m_slot != LStaticSlot::Count) Release(m_slot);
}

LFrameworkStatics::LFrameworkStatics() : log(LogsFolder(LStandardFolder::Logs)) {
    log.SetFallbackFolder(LogsFolder(LStandardFolder::FallbackLogs));
    // The paper-size table is constant data: it only has to be there.
    (void)LPaperSizeGet(kPaperSizeA4);
    usageCounters.SetCount(kUsageCounterCount);
    for (int i = 0; i < kUsageCounterCount; i++) usageCounters[i] = 0;
}

LFrameworkStatics::~LFrameworkStatics() = default;

LFrameworkStatics& LFrameworkStaticsGet() {
    // A construct hook must not call this during the build: re-entering a local static's
    // initialisation is undefined.
    static LFrameworkStatics statics;
    return statics;
}

bool LFrameworkStaticsRegister(LStaticSlot slot, const LStaticHooks& hooks) {
    int index = static_cast<int>(slot);
    if (index < 0 || index >= static_cast<int>(LStaticSlot::Count)) return false;
    bool buildNow;
    {
        std::lock_guard<std::mutex> guard(g_hooksLock);
        // Either function marks the slot as taken; hooks with neither leave it free.
        if (g_hooks[index].construct || g_hooks[index].destroy) return false;
        g_hooks[index] = hooks;
        // The slot's place has passed: build it at once; its step releases it at exit.
        buildNow = g_built[index];
    }
    if (buildNow && hooks.construct) {
        Note(hooks.name ? hooks.name : "late hook", true);
        hooks.construct(hooks.context);
    }
    return true;
}

int LFrameworkStaticsLogCount() { return g_logCount.load(); }

const char* LFrameworkStaticsLogEntry(int index) {
    if (index < 0 || index >= g_logCount.load()) return "";
    // Each entry has its own buffer, so texts of different indexes stay valid together. Names are
    // cut at 62 characters.
    snprintf(g_logText[index], sizeof g_logText[index], "%c%s", g_log[index].built ? '+' : '-', g_log[index].name);
    return g_logText[index];
}
