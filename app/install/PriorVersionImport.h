#pragma once
// The data of the earlier generation of the product ("Solquen/Orvanta/Shared" in the
// user's data folder): once per process, at the main window's first ready, the user is
// offered to bring it in. The old folder is copied beside the current Shared folder and
// swapped in for it; the data it replaces is kept in a dated folder beside it, and a
// move never overwrites anything. Main thread.
#include <ctime>

struct PriorVersionImportHooks {
    // The question; true for "インポート". dontAskAgain: the check box as left.
    bool (*ask)(const char* heading, const char* text, bool* dontAskAgain) = nullptr;
    // Copies what source holds into target; false when the user stopped it.
    bool (*copy)(const char* source, const char* target) = nullptr;
    // The outcome: a failure (critical) or the success message.
    void (*tell)(const char* heading, const char* text, bool failure) = nullptr;
    // Renames from to to without replacing anything; 0 or an errno value.
    int (*move)(const char* from, const char* to) = nullptr;
    time_t (*now)() = nullptr;
};
void PriorVersionImportSetHooks(const PriorVersionImportHooks& hooks);
const PriorVersionImportHooks& PriorVersionImportGetHooks();

enum class PriorVersionImportResult { NotAsked, Declined, Imported, Cancelled, Failed };

// The old generation's Shared folder (260 bytes).
void PriorVersionOldSharedFolder(char* out260);
// A record file (".dat", any case) lies in path or below, leaving out entries that begin
// with "." or "__MACOSX" and the folders "Misc", "SalesPerson" and "Templates".
bool FolderHasDataFiles(const char* path);
// The check, the question and the import; asks nothing when it was done or refused for
// good before, or when the old folder holds no data.
PriorVersionImportResult ImportPriorVersionData();
