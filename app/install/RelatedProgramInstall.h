#pragma once
// Installing the maker's related programs on demand: one program by its request, and the
// run over the selected catalogue rows that the install page makes, with its one retry
// question per run and at most one manual-download page. Main thread, inside a progress
// task.
#include "app/install/RelatedPrograms.h"

class LTaskMonitor;

// Tests point these elsewhere; null fields take the program's own.
struct RelatedInstallHooks {
    // Hosts asked in turn ("host" or "host:port"); null: the maker's second, then main site.
    const char* hosts[2] = {nullptr, nullptr};
    // The failure question: true for "再試行".
    bool (*askRetry)(const char* caption, const char* text) = nullptr;
    // The notice before the manual-download page opens.
    void (*tellManualDownload)(const char* caption, const char* text) = nullptr;
};
void RelatedInstallSetHooks(const RelatedInstallHooks& hooks);
const RelatedInstallHooks& RelatedInstallGetHooks();

// 0 installed (or present already), 1 stopped, 2 failed. After a download that reported
// success, a program not found, or one whose identifier is not the maker's, is a failure;
// a non-empty installedByTag is written as Software/InstalledBy in the other program's
// preference domain (and this program's Software/SVar as Software/InstallerSVar).
int InstallRelatedProgram(LTaskMonitor& monitor, const RelatedProgramRequest& request);

// Installs every catalogue row whose bit is set in mask, in order; stops at a stop. The
// number of rows installed; stopped tells whether the run was stopped.
int InstallSelectedRelatedPrograms(LTaskMonitor& monitor, unsigned mask, bool* stopped);

