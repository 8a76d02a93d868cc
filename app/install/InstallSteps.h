#pragma once
// What the installation pre-start decides and asks before the main window: whether this
// launch runs the installation steps, and the installation's referral data from the
// maker's secure web host (on a one-shot thread the pre-start waits for).
#include <ctime>

#include "framework/core/LThread.h"

class LTaskMonitor;

// Tests point these elsewhere; null fields take the program's own.
struct InstallStepsHooks {
    const char* executablePath = nullptr;  // /proc/self/exe
    const char* referralHost = nullptr;    // "host" or "host:port" of the referral service
    const char* downloadsFolder = nullptr;
    time_t (*now)() = nullptr;
};
// Test seam: the tests replace the installation's folders, downloads and clock.
void InstallStepsSetHooks(const InstallStepsHooks& hooks);

constexpr unsigned kReferralTimeoutMs = 20000;

// The running program file's creation time: its birth time where the file system keeps
// one, else its modification time; 0 when it cannot be read.
time_t ExecutableCreationTime();
// The Shared folder's "Web" folder exists (the shipped web files are in place).
bool SharedWebFolderExists();
// The program's install resources hold a "Web" folder to put into the Shared folder.
bool ShippedWebFolderExists();
// No InstallDate, another CurrentVersion than this one, an executable newer than the
// installation, or no "Web" folder in the Shared folder while the program ships one.
bool IsInstallOrUpdateNeeded();
// Asks the referral service and stores Software/RefData and Software/InstCountry; 0, 1
// when stopped, 2 for a failed request or an answer that is not 200.
int FetchReferralData(LTaskMonitor& monitor);

// A new installation starts without the old switch choices and usage counts.
void InstallerTidyUp();

// The Shared folder prepared, the install identifier made, then the referral data when
// none is stored yet.
class LReferralDataThread : public LThread {
public:
    ~LReferralDataThread() override { Stop(); }

protected:
    void Run() override;
};
