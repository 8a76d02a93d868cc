#pragma once
// What the windowed program records and removes when it quits: run time, usage counters,
// the crash markers, and the marker that keeps the background web server off. Main thread.
#include <ctime>

constexpr char kServiceDisabledMarkerName[] = "ServiceDisabled";
// 76 bytes, the marker's whole content.
constexpr char kServiceDisabledMarkerText[] = "//このファイルはサービスの自動実行を無効にします。\r\n";

// The marker in the Shared folder. remove false: creates it (0600) when missing; true
// when it exists or all 76 bytes were written. remove true: deletes it; true when it is
// gone.
bool SetServiceDisabledMarker(bool remove);
bool ServiceDisabledMarkerExists();
void ServiceDisabledMarkerPath(char* out260);

// Adds the run's minutes (rounded) to Settings/MinutesRunSinceLastInstall and, on the
// first run, its seconds to Settings/FirstRunDurationSeconds; unless skipPrompts, runs
// the usage prompts; then writes the usage counters file. A start of 0 records no time.
void RecordExitUsage(time_t start, time_t now, bool skipPrompts);
// The usage prompts run at exit (days used, thanks pages, rating, related programs);
// installed by the code that shows them. Null runs none.
using UsagePromptsRunner = void (*)();
void ExitBookkeepingSetUsagePrompts(UsagePromptsRunner runner);
void RunUsagePrompts();

// The crash reporter's two marker files in the data root.
void RemoveCrashMarkers();
