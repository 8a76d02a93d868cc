#pragma once
// Asking the maker's update service for the newest version and comparing it with this
// build's "12.17": on the user's command and once at start-up under the conditions the
// preferences record ("Settings"/"NewerVersion", "OSCheck", "LastCrashCheck", …).
// Versions are compared in whole hundredths, read in the C locale. Main thread.
#include <cstdint>
#include <ctime>

class LTaskMonitor;

struct LatestVersionInfo {
    double version = 0;
    int64_t hundredths = 0;  // version x 100, rounded: 16.06 is 1606
    char info[260] = {};
};

constexpr int64_t kThisVersionHundredths = 1217;
constexpr const char* kUpdateVersionPath = "/versions/orvanta_mac_jp.txt";
constexpr unsigned kUpdateTimeoutMs = 17048;

// 0 done, 1 stopped, 2 answer incomplete (a key missing, or an info address that is not
// http or https), otherwise the connection failure of HttpGetToBuffer.
int FetchLatestVersionInfo(LTaskMonitor& monitor, LatestVersionInfo* out);
// Reads a version text as atof does, in the C locale whatever the user's locale.
double UpdateVersionFromText(const char* text);
int64_t UpdateVersionHundredths(double version);
// 0 and the newest version (a stored newer one spares the request), or the fetch's code.
int GetNewerVersion(double* newest);
void CheckForUpdatesInteractive();
// True: carry on starting; false: end the start.
bool CheckForUpdatesAtStartup(bool osCheckRequired);

// The system's version from /etc/os-release VERSION_ID ("12" gives 12, 0).
void GetOSVersionBytes(int& major, int& minor);
// The release date the five-year window counts from: the newest row of the table, as no
// row names this system.
time_t OsReleaseDate();

// What the check shows: a headline, a text and one or two buttons.
struct UpdateQuestion {
    const char* headline;
    const char* text;
    const char* buttons[2];
};

// The seams the windows will fill: running the fetch under a progress window (the
// default runs it without one), asking a question (returns the button's index; -1 when
// closed; the default answers -1), the clock, the build date and the version file.
struct UpdateCheckHooks {
    int (*runTask)(LatestVersionInfo* out) = nullptr;
    int (*ask)(const UpdateQuestion& question) = nullptr;
    time_t (*now)() = nullptr;
    time_t buildDate = 0;          // 0: LBuildDateGet
    const char* osReleasePath = nullptr;  // null: /etc/os-release
};
void UpdateCheckSetHooks(const UpdateCheckHooks& hooks);
const UpdateCheckHooks& UpdateCheckGetHooks();
// Test seam: the tests ask their own update server.
// The update host ("host" or "host:port"); null restores the maker's.
void UpdateCheckSetHost(const char* host);
