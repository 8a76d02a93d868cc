/*
 * Finds the newest crash report of this program, describes it and the machine in a query, and
 * uploads it. The search judges .ips files by their name and other files by their header lines.
 * PrepareCrashReport turns the result into a plan with file, upload name and page address;
 * SendCrashReport uploads the plan's file and deletes it once the server has accepted it. Folder,
 * program path and upload address can be overridden through file-level strings, where empty means
 * the usual value.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/CrashReports.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/install/InstallId.h"
#include "app/install/MakerSites.h"
#include "app/install/UpdateCheck.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LMemory.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LSystem.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LHttpDownload.h"

namespace {

std::string g_folderOverride;
std::string g_programOverride;
std::string g_uploadUrl;

constexpr unsigned kReportLockBudgetMs = 1000;
constexpr unsigned kReportLockStepMs = 50;

std::string ProgramPath() {
    if (!g_programOverride.empty()) return g_programOverride;
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = 0;
    return path;
}

const char* LastComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Returns a pointer into line, past the label and its blanks, valid until the next line is read
// into the buffer; null when the line starts otherwise.
const char* LineValue(const char* line, const char* label) {
    size_t n = strlen(label);
    if (strncmp(line, label, n) != 0) return nullptr;
    line += n;
    while (*line == ' ' || *line == '\t') line++;
    return line;
}

bool LocalTime(int year, int month, int day, int hour, int minute, int second, time_t& out) {
    struct tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applied. mktime also normalises fields out
    // of range, 32 January becoming 1 February, so such a date is not refused.
    tm.tm_isdst = -1;
    out = mktime(&tm);
    return out != time_t(-1);
}

// The path's value must name this program and, from its name on, be this program.
bool PathMatches(const char* value, const std::string& exe) {
    // Compares from the first occurrence of the program's file name, so the folders above it may
    // differ. For /opt/foo/bin/foo the compared part is foo/bin/foo: /usr/foo/bin/foo matches,
    // /tmp/foo does not.
    const char* name = LastComponent(exe);
    if (!*name) return false;
    const char* inValue = strstr(value, name);
    const char* inExe = strstr(exe.c_str(), name);
    return inValue && inExe && strcmp(inValue, inExe) == 0;
}

// A report is a regular file at its own name: never a link (to a file of the user's the
// upload would carry off), and never a pipe or device a read would wait on. -1 otherwise.
int OpenRegularFile(const char* path) {
    // And never a second name of a file kept elsewhere, which the upload would carry off
    // as well.
    return LFileOpenRead(path, kOutsideFileMaxBytes, LFileTrust::Own);
}

// A text report counts when its five header lines (each judged on its first
// occurrence) say it is this program's, this version's, with a readable date.
bool ReadTextReport(const char* path, const std::string& exe, time_t& when) {
    int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    // Waits for an exclusive lock held elsewhere in steps of 50 ms; after 20 sleeps and a last try
    // the file is read without the lock, and the header check decides.
    for (unsigned waited = 0; flock(fd, LOCK_SH | LOCK_NB) != 0 && waited < kReportLockBudgetMs;
         waited += kReportLockStepMs)
        usleep(kReportLockStepMs * 1000);
    FILE* file = fdopen(fd, "r");
    // fdopen takes the descriptor over only on success; from then on fclose closes it and drops
    // the lock.
    if (!file) {
        close(fd);
        return false;
    }
    enum { Process, Path, Identifier, Version, Date, Count };
    bool seen[Count] = {}, good[Count] = {};
    char line[260];
    while (fgets(line, sizeof line, file)) {
        line[strcspn(line, "\r\n")] = 0;
        const char* value;
        if (!seen[Process] && (value = LineValue(line, "Process:"))) {
            seen[Process] = true;
            good[Process] = strstr(value, kProductSoftwareName) != nullptr;
        } else if (!seen[Path] && (value = LineValue(line, "Path:"))) {
            seen[Path] = true;
            good[Path] = PathMatches(value, exe);
        } else if (!seen[Identifier] && (value = LineValue(line, "Identifier:"))) {
            seen[Identifier] = true;
            good[Identifier] = strcmp(value, LBundleGetIdentifier()) == 0;
        } else if (!seen[Version] && (value = LineValue(line, "Version:"))) {
            seen[Version] = true;
            // Only the beginning is compared, so text after the version, such as a build number,
            // does not matter.
            good[Version] = strncmp(value, kProductVersionText, strlen(kProductVersionText)) == 0;
        } else if (!seen[Date] && (value = LineValue(line, "Date/Time:"))) {
            seen[Date] = true;
            int y, mo, d, h, mi, s;
            good[Date] = sscanf(value, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6 &&
                         LocalTime(y, mo, d, h, mi, s, when);
        }
    }
    fclose(file);
    for (bool ok : good)
        if (!ok) return false;
    return true;
}

bool IpsNameTime(const char* name, time_t& when) {
    const char* dash = strchr(name, '-');
    if (!dash) return false;
    int y, mo, d, h, mi, s;
    // Reads what follows the first hyphen, so the name before it must hold none: in
    // "x-2024-03-05-142530.ips" the two-digit fields give 14:25:30.
    if (sscanf(dash + 1, "%d-%d-%d-%2d%2d%2d", &y, &mo, &d, &h, &mi, &s) != 6) return false;
    return LocalTime(y, mo, d, h, mi, s, when);
}

bool EndsWith(const char* text, const char* end) {
    size_t a = strlen(text), b = strlen(end);
    return a >= b && strcmp(text + a - b, end) == 0;
}

void DisplayModels(LStringList& out) {
    out.Clear();
    // A connected connector of the kernel's display driver is a display.
    if (DIR* dir = opendir("/sys/class/drm")) {
        while (dirent* entry = readdir(dir)) {
            // Entries such as card0 are devices; connectors carry a hyphen, and card0-HDMI-A-1 is
            // listed as HDMI-A-1.
            if (strncmp(entry->d_name, "card", 4) != 0 || !strchr(entry->d_name, '-')) continue;
            std::string status = std::string("/sys/class/drm/") + entry->d_name + "/status";
            char text[32] = {};
            if (FILE* file = fopen(status.c_str(), "re")) {
                if (!fgets(text, sizeof text, file)) text[0] = 0;
                fclose(file);
            }
            if (strncmp(text, "connected", 9) == 0) out.Add(strchr(entry->d_name, '-') + 1);
        }
        closedir(dir);
    }
    if (out.GetCount() == 0) LSystemGetDisplayModels(out);
}

std::string ProcessorModel() {
    std::string model;
    if (FILE* file = fopen("/proc/cpuinfo", "re")) {
        char line[512];
        while (fgets(line, sizeof line, file)) {
            if (strncmp(line, "model name", 10) != 0) continue;
            const char* colon = strchr(line, ':');
            if (!colon) continue;
            colon++;
            while (*colon == ' ') colon++;
            model.assign(colon, strcspn(colon, "\r\n"));
            break;
        }
        fclose(file);
    }
    return model;
}

}  // namespace

bool CrashReportsFolderPath(char* out260, bool create) {
    out260[0] = 0;
    if (!g_folderOverride.empty()) {
        snprintf(out260, 260, "%s", g_folderOverride.c_str());
    } else {
        LStringShortTemplate<char> caches;
        LCachesFolderPath(caches);
        if (!caches.GetText()[0]) return false;
        // mkdir makes one level only, so the parent comes first. Its result is left out because a
        // missing parent makes the next mkdir fail.
        if (create) mkdir(caches.GetText(), 0700);
        snprintf(out260, 260, "%s/%s", caches.GetText(), kCrashReportsFolderName);
    }
    // A folder that exists already is a success. Without create the path is given untested, and
    // the caller's opendir finds out.
    if (create && mkdir(out260, 0700) != 0 && errno != EEXIST) return false;
    return true;
}

void CrashReportsSetPlace(const char* folder, const char* programPath) {
    g_folderOverride = folder ? folder : "";
    g_programOverride = programPath ? programPath : "";
}

bool FindNewestCrashReport(char* path260, time_t* when) {
    path260[0] = 0;
    char folder[260];
    if (!CrashReportsFolderPath(folder, false)) return false;
    DIR* dir = opendir(folder);
    if (!dir) return false;
    std::string exe = ProgramPath();
    bool found = false;
    time_t newest = 0;
    int considered = 0;
    while (dirent* entry = readdir(dir)) {
        if (strncmp(entry->d_name, kProductSoftwareName, strlen(kProductSoftwareName)) != 0) continue;
        // Bounds the time spent opening files. Entries with the program's prefix count whatever
        // their date, and readdir gives no order, so the newest is the newest among those looked
        // at.
        if (++considered > kCrashReportScanLimit) break;
        char path[260];
        if (snprintf(path, sizeof path, "%s/%s", folder, entry->d_name) >= int(sizeof path)) continue;
        time_t time = 0;
        struct stat st;
        // Asks about the entry itself and not a link's target, before anything is opened.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        bool counts = EndsWith(entry->d_name, ".ips") ? IpsNameTime(entry->d_name, time)
                                                      : ReadTextReport(path, exe, time);
        // A later entry with the same time replaces the earlier one.
        if (counts && (!found || time >= newest)) {
            found = true;
            newest = time;
            snprintf(path260, 260, "%s", path);
        }
    }
    closedir(dir);
    if (found && when) *when = newest;
    return found;
}

bool FindCrashReports(char* path260) { return FindNewestCrashReport(path260, nullptr); }

void CrashPercentEncode(LLongString& out, const char* text, size_t limit) {
    out.SetText("");
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; p++) {
        // A character goes in whole or not at all, so no escape is cut: "a b" with limit 4 gives
        // "a%20". out is cleared first, so text must not point into it.
        size_t need = LUrlIsUnreserved(*p) ? 1 : 3;
        if (out.GetLength() + need > limit) break;
        LStringAppendUrlEncodedChar(out, *p);
    }
}

void AppendSystemInfoQuery(LLongString& text) {
    struct sysinfo info = {};
    // totalram counts units of mem_unit bytes; the shift by 20 below gives MiB, 16 GiB coming out
    // as 16384. A failed call is reported as 0.
    uint64_t installed = sysinfo(&info) == 0 ? uint64_t(info.totalram) * info.mem_unit : 0;
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    char part[600];
    // Values go in unescaped: the callers encode the finished text as a whole, and escaping here
    // would do it twice.
    snprintf(part, sizeof part, "&memphys=%" PRIu64 "&cpu=%s (%ld CPUs)&disp=", installed >> 20,
             ProcessorModel().c_str(), cpus > 0 ? cpus : 1);
    text.Append(part);
    LStringList displays;
    DisplayModels(displays);
    for (size_t i = 0; i < size_t(displays.GetCount()); i++) {
        snprintf(part, sizeof part, "GPU%zu:%s", i, displays.Get(i));
        text.Append(part);
    }
}

void BuildCrashDataQuery(LLongString& text, const char* dumpName, int64_t freeMb, int64_t physMb) {
    text.SetText("");
    char part[400];
    if (dumpName && *dumpName) {
        snprintf(part, sizeof part, "dump=%s&", dumpName);
        text.Append(part);
    }
    snprintf(part, sizeof part, "memfrhp=%d&memfrlg=%d&", int(freeMb), int(physMb));
    text.Append(part);
    AppendSystemInfoQuery(text);
}

void BuildEscapedSystemInfo(LLongString& out) {
    LLongString info;
    AppendSystemInfoQuery(info);
    // The leading & only separates fields, so it is skipped; encoded, it would begin the text as
    // %26.
    CrashPercentEncode(out, info.GetText() + (info.GetText()[0] == '&' ? 1 : 0), kCrashQueryLimit);
}

void AppendCrashReportFields(char out[260]) {
    out[0] = 0;
    int64_t userTime = LUserSettingsGetInt64("RDF", "Time", 0);
    int64_t sharedTime = LSharedSettingsGetInt64("RDF", "Time", 0);
    if (userTime == 0 && sharedTime == 0) return;
    char id[260], thread[260];
    if (sharedTime != 0 && sharedTime < userTime) {
        LSharedSettingsGetString("RDF", "ID", "", id);
        LSharedSettingsGetString("RDF", "Thread", "", thread);
    } else {
        LUserSettingsGetString("RDF", "ID", "", id);
        LUserSettingsGetString("RDF", "Thread", "", thread);
    }
    LLongString encodedId, encodedThread, outer;
    CrashPercentEncode(encodedId, id, 259);
    CrashPercentEncode(encodedThread, thread, 259);
    // Encoded twice: first each value, so that its own & or = cannot split the fields, then the
    // joined text, so that it travels as the one value of rdf. A space becomes %20 and then %2520.
    std::string inner = std::string("id=") + encodedId.GetText() + "&th=" + encodedThread.GetText() + "&cs=";
    if (inner.size() > 259) inner.resize(259);
    CrashPercentEncode(outer, inner.c_str(), 259);
    snprintf(out, 260, "%s", outer.GetText());
}

void CrashDumpName(char out[260], time_t now) {
    struct tm utc = {};
    gmtime_r(&now, &utc);
    // UTC here, whereas names written by the crash handler use local time. The remainder keeps the
    // random part within its four digits.
    snprintf(out, 260, "Mac_%s_%04d-%02d-%02d-%02d-%02d-%02d-%04d.crash", kProductSoftwareName, utc.tm_year + 1900,
             utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, rand() % 10000);
}

void PrepareCrashReport(CrashReportPlan& plan, bool withDump) {
    char iid[260] = {};
    GetInstallId(iid);
    int64_t freeBytes = LMemoryAvailable(), physBytes = LMemoryFreePhysical();
    plan.dumpPath[0] = plan.dumpName[0] = 0;
    // dumpName is filled only when a report was found; left empty, it keeps the dump field out of
    // the query, and the empty dumpPath tells SendCrashReport that there is nothing to send.
    if (withDump && FindCrashReports(plan.dumpPath)) CrashDumpName(plan.dumpName, time(nullptr));
    LLongString data, encodedData;
    BuildCrashDataQuery(data, plan.dumpName, freeBytes >> 20, physBytes >> 20);
    // The whole query becomes the single value of data, so its & and = must be escaped; rdf comes
    // already encoded.
    CrashPercentEncode(encodedData, data.GetText(), kCrashQueryLimit);
    char rdf[260];
    AppendCrashReportFields(rdf);
    int major = 0, minor = 0;
    GetOSVersionBytes(major, minor);
    LLongString encodedIid;
    CrashPercentEncode(encodedIid, iid, 259);
    plan.url.SetText("");
    // Major and minor system version join as one number: 14 and 2 give 1402.
    plan.url.Format("https://%s/software/jp/bug.html?software=%s&version=%s&lang=jp&xi=AbTermOrHang-Mac%d%02d&iid=%s"
                    "&data=%s&rdf=%s",
                    kCrashReportHosts.bugReportHost, kProductSoftwareName, kProductVersionText, major, minor,
                    encodedIid.GetText(), encodedData.GetText(), rdf);
}

int SendCrashReport(LTaskMonitor& monitor, const CrashReportPlan& plan) {
    if (!plan.dumpPath[0]) return kWaitTimeout;
    char url[300];
    if (!g_uploadUrl.empty())
        snprintf(url, sizeof url, "%s", g_uploadUrl.c_str());
    else
        snprintf(url, sizeof url, "http://%s:%d/minidumpupload", kCrashReportHosts.crashReportHost, kCrashUploadPort);
    // The file checked is the file sent: the upload reads the open descriptor, so a link
    // put at the report's name meanwhile sends nothing.
    int fd = OpenRegularFile(plan.dumpPath);
    if (fd < 0) return kWaitTimeout;
    // Names the open descriptor to the uploader, which takes a path; fd must stay open until the
    // upload returns.
    char opened[64];
    snprintf(opened, sizeof opened, "/proc/self/fd/%d", fd);
    int status = 0;
    int result = LHttpMultipartUpload(monitor, url, opened, plan.dumpName, "application/octet-stream", &status,
                                      kCrashUploadTimeoutMs);
    close(fd);
    // A report the server did not take stays for the next offer.
    if (result == kWaitReady && status >= 200 && status < 300) {
        unlink(plan.dumpPath);
        return kWaitReady;
    }
    return result == kWaitStopped ? kWaitStopped : kWaitTimeout;
}

// Null or empty brings back the address built from host and port.
void CrashReportSetUploadUrl(const char* url) { g_uploadUrl = url ? url : ""; }

