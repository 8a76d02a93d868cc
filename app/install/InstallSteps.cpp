/*
 * Decides whether this launch must install or update, and fetches the installation's referral
 * data. IsInstallOrUpdateNeeded compares the stored date and version with the running program and
 * looks for the Web folder. LReferralDataThread then prepares the Shared folder, makes sure an
 * identifier exists and asks the referral service if no RefData is stored. The hooks are a plain
 * global without a lock, so they must be set before the thread starts.
 */
#include "app/install/InstallSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/install/FirstRun.h"
#include "app/install/InstallId.h"
#include "app/install/InstallTree.h"
#include "app/install/MakerSites.h"
#include "app/install/UsageCountTable.h"
#include "framework/core/LFormat.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LSystemFolders.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LHttpGetUrl.h"

namespace {

InstallStepsHooks g_hooks;

// Tried in this order; the first archive newer than the program wins, even if the second is newer
// still.
constexpr const char* kInstallerNames[] = {"orvantamaci.zip", "orvantamacu.zip"};
constexpr size_t kReferralReplySize = 4096;

const char* ExecutablePath() { return g_hooks.executablePath ? g_hooks.executablePath : "/proc/self/exe"; }

// Zero stands for a missing or unreadable file, which callers must tell apart from a real date.
time_t ModificationTime(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mtime : 0;
}

// The text after key up to the next '&' or the end; false when key is missing.
bool AnswerValue(const char* answer, const char* key, std::string& out) {
    const char* found = strstr(answer, key);
    if (!found) return false;
    found += strlen(key);
    out.assign(found, strcspn(found, "&"));
    return true;
}

}  // namespace

void InstallStepsSetHooks(const InstallStepsHooks& hooks) { g_hooks = hooks; }

time_t ExecutableCreationTime() {
    struct statx info;
    // The flags are 0 so that the /proc/self/exe link is followed to the program file itself. A
    // file system without birth times leaves that bit out of stx_mask, so the mask must be tested
    // before the field is used.
    if (statx(AT_FDCWD, ExecutablePath(), 0, STATX_BTIME | STATX_MTIME, &info) == 0) {
        if (info.stx_mask & STATX_BTIME) return time_t(info.stx_btime.tv_sec);
        if (info.stx_mask & STATX_MTIME) return time_t(info.stx_mtime.tv_sec);
    }
    return ModificationTime(ExecutablePath());
}

bool IsInstallOrUpdateNeeded() {
    int64_t installDate = LUserSettingsGetInt64("Settings", "InstallDate", -1);
    // The fallback -1 means that no date was ever stored, so a new user gets the installation
    // before anything else is compared.
    if (installDate == -1) return true;
    char version[260];
    LUserSettingsGetString("Settings", "CurrentVersion", "", version);
    if (strcmp(version, kProductVersionText) != 0) return true;
    // Catches a program file replaced by another of the same version. An unreadable executable
    // gives time 0 and does not trigger this.
    if (installDate < int64_t(ExecutableCreationTime())) return true;
    // The Web folder stands for the shipped web files being in place; a program that
    // ships none has nothing to put there, and its absence is no reason to install.
    return ShippedWebFolderExists() && !SharedWebFolderExists();
}

bool ShippedWebFolderExists() {
    char install[260];
    GetInstallResourcesPath(install);
    struct stat st;
    // The empty test matters: without a resources folder the path would become "/Web" at the root
    // of the file system.
    return install[0] && stat((std::string(install) + "/Web").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SharedWebFolderExists() {
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    struct stat st;
    return stat((std::string(shared.GetText()) + "/Web").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Builds the query from the archive's name and age and the install identifier, then stores what
// the answer holds. Any early return leaves the stored settings untouched, so a later start can
// ask again.
int FetchReferralData(LTaskMonitor& monitor) {
    // The installer archive the user downloaded for this program, when one is newer
    // than the program itself: its name and age tell the service where it came from.
    std::string folder;
    if (g_hooks.downloadsFolder) {
        folder = g_hooks.downloadsFolder;
    } else {
        LStringShortTemplate<char> downloads;
        LFileGetDownloadsFolder(downloads);
        folder = downloads.GetText();
    }
    time_t program = ModificationTime(ExecutablePath());
    time_t now = g_hooks.now ? g_hooks.now() : time(nullptr);
    const char* download = "";
    long long age = -1;
    for (const char* name : kInstallerNames) {
        time_t modified = ModificationTime((folder + "/" + name).c_str());
        if (modified != 0 && modified > program) {
            download = name;
            // An archive saved at 1000 and looked at when the clock reads 1600 gives an age of 600
            // seconds.
            age = (long long)(now - modified);
            break;
        }
    }
    char id[260];
    GetInstallId(id);
    char url[2048];
    LFormatToChars(url, sizeof url, "https://%s/cgi-bin/getrefdata.exe?software=Orvanta&lang=JP&platform=Mac&download=%U&iid=%U",
                   g_hooks.referralHost ? g_hooks.referralHost : kMakerSites.mainSite, download, id);
    // The age is left out when no archive was found, and also when its date lies in the future and
    // the difference is negative.
    if (age >= 0) snprintf(url + strlen(url), sizeof url - strlen(url), "&age=%lld", age);
    char answer[kReferralReplySize];
    int result = LHttpGetUrl(monitor, url, answer, sizeof answer, 0, kReferralTimeoutMs);
    if (result != 0) return result;
    // The buffer holds the whole reply with its status line, so "HTTP/1.1 200 OK" is read from
    // after the first space, giving 200.
    if (strncmp(answer, "HTTP/", 5) != 0 || !strchr(answer, ' ') || atoi(strchr(answer, ' ') + 1) != 200) return 2;
    const char* body = strstr(answer, "\r\n\r\n");
    // The 4 skips the blank line that ends the headers; without one, the whole reply is searched.
    body = body ? body + 4 : answer;
    std::string value;
    // RefData is percent-decoded and stored even when empty, whereas an empty country leaves the
    // old InstCountry in place.
    if (AnswerValue(body, "refdata=", value)) {
        LStringLongTemplate<char> decoded;
        LUrlDecodeAppend(decoded, value.c_str());
        LSettingsSetUserString("Software", "RefData", decoded.GetText());
    }
    if (AnswerValue(body, "country=", value) && !value.empty()) {
        // 259 bytes and the closing zero fill the 260-byte buffers that settings are read into.
        if (value.size() > 259) value.resize(259);
        LSettingsSetUserString("Software", "InstCountry", value.c_str());
    }
    return 0;
}

void InstallerTidyUp() {
    LSettingsDeleteWithShadow("Software", "SVar");
    char counts[260];
    UsageCountFilePath(counts);
    unlink(counts);
}

void LReferralDataThread::Run() {
    InstallerPrepareSharedFolder();
    char id[260];
    LUserSettingsGetString("Software", "IID", "", id);
    if (!id[0]) CreateInstallId();
    char refData[260];
    LUserSettingsGetString("Software", "RefData", "", refData);
    // The result is dropped on purpose: a failed request leaves RefData empty, which is what makes
    // the next run ask again.
    if (!refData[0]) FetchReferralData(*this);
}
