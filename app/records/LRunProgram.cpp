/*
 * Resolves a program name to a path through a replaceable lookup, then starts that path detached
 * with a null-terminated argument vector. The lookup and its context are unsynchronized globals,
 * so they must be set before a thread runs a program.
 */
#include "app/records/LRunProgram.h"

#include "framework/core/LProcess.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTaskMonitor.h"

namespace {

bool FindOnPath(char* out, const char* name, void*) { return LFindProgramPath(out, name); }

LProgramLookup g_lookup = FindOnPath;
void* g_lookupContext = nullptr;

constexpr int kMaxArgs = 32;

}  // namespace

void RunProgramSetLookup(LProgramLookup lookup, void* context) {
    g_lookup = lookup ? lookup : FindOnPath;
    g_lookupContext = lookup ? context : nullptr;
}

bool RunProgramFind(char* out, const char* name) {
    // Emptied first, so a lookup that returns true without writing a path still counts as not
    // found.
    out[0] = 0;
    return name && *name && g_lookup(out, name, g_lookupContext) && out[0];
}

int LRunNamedProgram(LTaskMonitor& monitor, const char* name, const char* const args[]) {
    ProgressSetTextF(monitor, 0, "%sを実行します", name);
    if (monitor.IsStopRequested()) return 1;
    char path[kShortTextSize];
    if (!RunProgramFind(path, name)) {
        monitor.ShowMessageFormat("%sが見つかりません。", name);
        return 2;
    }
    const char* argv[kMaxArgs + 2];
    int n = 0;
    argv[n++] = path;
    // Slot 0 holds the path, so args[0] lands in argv[1]. At most 32 arguments are copied, leaving
    // n at 33 and room for the null.
    for (; args && args[n - 1] && n <= kMaxArgs; n++) argv[n] = args[n - 1];
    argv[n] = nullptr;
    if (!LProcessStartDetached(argv)) {
        monitor.ShowMessageFormat("%sを起動できません。", name);
        return 2;
    }
    return 0;
}
