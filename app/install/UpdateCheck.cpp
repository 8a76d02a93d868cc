/*
 * Fetches a short key=value reply over HTTP, turns its version into whole hundredths and compares
 * that with this build's number. The interactive path fetches each time and reports every outcome,
 * while the start-up path first passes a series of age, crash and system-version conditions and
 * may use a stored newer version instead. Both ask their questions through replaceable hooks. What
 * was already checked is kept under "Settings", so the order of reading and writing those values
 * decides when the next check happens.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/UpdateCheck.h"

#include <limits.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/install/MakerLinks.h"
#include "app/install/MakerSites.h"
#include "app/install/OpenURL.h"
#include "framework/core/LDate.h"
#include "framework/core/LFrameworkInit.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTextUtils.h"
#include "framework/net/LHttpDownload.h"

namespace {

constexpr size_t kReplySize = 2048;
constexpr int64_t kCrashCheckInterval = 2419200;  // 28 days

UpdateCheckHooks g_hooks;
std::string g_host = kMakerSites.updateHost;

time_t Now() { return g_hooks.now ? g_hooks.now() : time(nullptr); }
time_t BuildDate() { return g_hooks.buildDate ? g_hooks.buildDate : LBuildDateGet(); }

// Without a hook the answer is -1, as if the question had been closed. Callers act only on 0, the
// first button.
int Ask(const char* headline, const char* text, const char* button1, const char* button2) {
    UpdateQuestion question{headline, text, {button1, button2}};
    return g_hooks.ask ? g_hooks.ask(question) : -1;
}

int RunUpdateTask(LatestVersionInfo* out) {
    if (g_hooks.runTask) return g_hooks.runTask(out);
    LPlainTaskMonitor monitor;
    return FetchLatestVersionInfo(monitor, out);
}

// Set: not empty and not starting with '0'.
bool FlagIsSet(const char* key) {
    char text[260];
    LSettingsGetString(kSettingsCurrentUser, "Settings", key, "", text);
    return text[0] && text[0] != '0';
}

void SetInt64(const char* key, int64_t value) {
    char text[32];
    snprintf(text, sizeof text, "%lld", (long long)value);
    LSettingsSetUserString("Settings", key, text);
}

// The value after key at or after cursor, up to the next '&'; false when key is missing
// or nothing follows it.
bool ReadValue(const char*& cursor, const char* key, char* out260) {
    // The search starts at the cursor and moves it on, so the keys must be read in the order in
    // which the reply lists them.
    const char* found = strstr(cursor, key);
    if (!found) return false;
    cursor = found + strlen(key);
    if (!*cursor) return false;
    cursor += LTextCopyUntilAny(cursor, "&", out260);
    return true;
}

int OsCode() {
    int major = 0, minor = 0;
    GetOSVersionBytes(major, minor);
    // Joins both parts into one comparable number: 24.04 gives 2404 and 12 gives 1200.
    return major * 100 + minor;
}

}  // namespace

void UpdateCheckSetHooks(const UpdateCheckHooks& hooks) { g_hooks = hooks; }
const UpdateCheckHooks& UpdateCheckGetHooks() { return g_hooks; }
void UpdateCheckSetHost(const char* host) { g_host = host && *host ? host : kMakerSites.updateHost; }

double UpdateVersionFromText(const char* text) {
    // Created on the first call and kept for the process. In a locale with a decimal comma, plain
    // strtod would stop at the point and read "12.20" as 12.
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c ? strtod_l(text, nullptr, c) : strtod(text, nullptr);
}

// Rounds rather than truncates, because a product such as version * 100 can land just below the
// whole number. "12.2" gives 1220 and so counts as newer than 1217.
int64_t UpdateVersionHundredths(double version) { return (int64_t)llround(version * 100.0); }

int FetchLatestVersionInfo(LTaskMonitor& monitor, LatestVersionInfo* out) {
    monitor.SetStatusText("アップデート版を調べています...", 0);
    monitor.SetStatusText("作業はすぐに完了します。今しばらくお待ちください...", 1);
    monitor.SetProgress(0);
    if (monitor.IsStopRequested()) return 1;
    std::string url = "http://" + g_host + kUpdateVersionPath;
    char reply[kReplySize];
    int result = HttpGetToBuffer(monitor, url.c_str(), reply, sizeof reply, kUpdateTimeoutMs);
    if (result != 0) return result;
    const char* cursor = reply;
    char version[260], info[260], download[260];
    // All three keys must be there, though the download value is not passed on. out is filled only
    // after every check, so a failed fetch leaves it as it was.
    if (!ReadValue(cursor, "version=", version) || !ReadValue(cursor, "info=", info) ||
        !ReadValue(cursor, "download=", download))
        return 2;
    // The info address is opened in the user's browser: only a web page will do, never a
    // local file or another scheme.
    if (strncmp(info, "http://", 7) != 0 && strncmp(info, "https://", 8) != 0) return 2;
    out->version = UpdateVersionFromText(version);
    out->hundredths = UpdateVersionHundredths(out->version);
    snprintf(out->info, sizeof out->info, "%s", info);
    monitor.SetProgress(1.0);
    return 0;
}

int GetNewerVersion(double* newest) {
    *newest = 0;
    int64_t stored = LUserSettingsGetInt64("Settings", "NewerVersion", 0);
    if (stored != 0) {
        *newest = (double)stored / 100.0;
        // A stored 1220 is returned as 12.2 without a request. Once the running build has caught
        // up with the stored number, the service is asked again.
        if (stored > kThisVersionHundredths) return 0;
    }
    LatestVersionInfo info;
    int result = RunUpdateTask(&info);
    // On failure newest may still hold the older stored version, so the code must be checked
    // first.
    if (result != 0) return result;
    SetInt64("NewerVersion", info.hundredths);
    *newest = info.version;
    return 0;
}

void CheckForUpdatesInteractive() {
    LatestVersionInfo info;
    if (RunUpdateTask(&info) != 0) {
        Ask("バージョンについての情報がありません", "Orvantaのバージョン情報は現在ご利用いただけません。", "OK", nullptr);
        return;
    }
    if (info.hundredths <= kThisVersionHundredths) {
        int button = Ask("現在のバージョン",
                         "現在お使いのバージョンは最新版です。\r\n\r\nバージョンアップなどの最新情報をお知らせする"
                         "ニュースレターにご登録ください。",
                         "登録", "後で検討する");
        if (button == 0) OpenNewsletterPage();
        return;
    }
    // Silences only the offer of a newer version; the two messages above appear regardless.
    if (FlagIsSet("PromptUpdateDisabled")) return;
    int button = Ask("最新バージョンが入手可能です", "お使いのOrvantaは最新版ではありません。最新版の情報を確認しますか？",
                     "画面表示", "キャンセル");
    // The address comes from the reply; FetchLatestVersionInfo has already limited it to http and
    // https.
    if (button == 0) OpenURL(info.info);
}

bool CheckForUpdatesAtStartup(bool) {
    if (LArgsGetCount() >= 2 && strcmp(LArgsGetVector()[1], "-logon") == 0) return true;
    int osCode = OsCode();
    time_t now = Now();
    time_t build = BuildDate();
    bool afterCrash = FlagIsSet("VersionCheckAfterCrash");
    // Deleted right after being read, so one recorded crash influences one start only, even if the
    // conditions below skip the check.
    LSettingsDeleteWithShadow("Settings", "VersionCheckAfterCrash");
    // After a crash the check runs if the build is over 6 months old or the last such check is
    // more than 28 days back. A missing LastCrashCheck reads as 0 and therefore counts as long
    // ago.
    bool crashCheck = afterCrash && (now > LDateAddMonths(build, 6) ||
                                     LUserSettingsGetInt64("Settings", "LastCrashCheck", 0) < now - kCrashCheckInterval);
    if (crashCheck) {
        SetInt64("LastCrashCheck", now);
    } else {
        // Without a crash check, a build younger than 18 months or a system version already
        // recorded in OSCheck ends the matter before any request.
        if (now < LDateAddMonths(build, 18)) return true;
        if (LUserSettingsGetInt64("Settings", "OSCheck", 0) == osCode) return true;
    }
    // This build runs on every release of this system, so it never counts as too new
    // for it and the "newer version required" question has no case here.
    if (now >= LDateAddMonths(OsReleaseDate(), 60)) return true;
    double newest = 0;
    int result = GetNewerVersion(&newest);
    // A stopped fetch ends the start, and an incomplete answer lets it go on. Neither records
    // OSCheck, so a later start can try again.
    if (result == 1) return false;
    if (result == 2) return true;
    if (result != 0 || UpdateVersionHundredths(newest) <= kThisVersionHundredths) {
        // Also reached on a connection failure, so the ordinary check is not repeated until the
        // system version changes.
        SetInt64("OSCheck", osCode);
        return true;
    }
    // Recorded before the question, so the ordinary check will not ask again on this system
    // version whatever the answer.
    SetInt64("OSCheck", osCode);
    if (FlagIsSet("PromptUpdateDisabled")) return true;
    std::string text = std::string("新しい機能やバグの修正がOrvantaに追加されました。\r\n\r\n最新版を") +
                       kMakerSites.mainSite + "からダウンロード。";
    if (Ask("最新バージョンが入手可能です", text.c_str(), "新バージョンを入手", "今はアップグレードしない") == 0) {
        OpenProductPage();
        // Choosing the new version opens the product page and ends this start.
        return false;
    }
    return true;
}

void GetOSVersionBytes(int& major, int& minor) {
    // Cleared first, so an unreadable file or one without VERSION_ID gives 0 and 0.
    major = minor = 0;
    // The system keeps the file under another name and links it here (/etc/os-release
    // names ../usr/lib/os-release): the link is the system's own, so the file it names is
    // the one read. Unread, every system counted as version 0, which the stored check
    // (0 when never made) took for the system already checked.
    char resolved[PATH_MAX];
    if (!realpath(g_hooks.osReleasePath ? g_hooks.osReleasePath : "/etc/os-release", resolved)) return;
    FILE* file = LFileOpenStream(resolved, kOwnSmallFileMaxBytes, LFileTrust::Outside);
    if (!file) return;
    char line[512];
    while (fgets(line, sizeof line, file)) {
        if (strncmp(line, "VERSION_ID=", 11) != 0) continue;
        const char* value = line + 11;
        // The value may be quoted: "24.04" in quotes gives 24 and 4, since strtol stops at the
        // point and reads "04" as 4.
        if (*value == '"' || *value == '\'') value++;
        char* end = nullptr;
        major = (int)strtol(value, &end, 10);
        if (end && *end == '.') minor = (int)strtol(end + 1, nullptr, 10);
        break;
    }
    fclose(file);
}

// CheckForUpdatesAtStartup makes no request once sixty months have passed since this day.
time_t OsReleaseDate() {
    time_t date = 0;
    LDateTimeFromFields(date, 2024, 9, 16, 0, 0, 0);
    return date;
}
