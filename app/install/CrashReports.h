#pragma once
// The program's crash reports and the bug report sent to the maker. A crash writes a
// text report into the "CrashReports" folder of the caches folder (there is no system
// report folder here); the next start, or the crash's own handler, offers to open the
// maker's bug-report page with the installation's identifier and the machine's memory,
// processor and displays, and to upload the newest report. Neither the report nor the
// page's query carries the environment, record data or anything secret. Main thread.
#include <cstdint>
#include <ctime>

#include "framework/core/LStringLongTemplate.h"

class LTaskMonitor;

constexpr const char* kCrashReportsFolderName = "CrashReports";
constexpr int kCrashReportScanLimit = 1000;
constexpr size_t kCrashQueryLimit = 8192;
constexpr unsigned kCrashUploadTimeoutMs = 60000;

// The maker's bug-report page and crash-report server; the port of the upload is fixed.
struct CrashReportHosts {
    const char* bugReportHost;
    const char* crashReportHost;
};
constexpr CrashReportHosts kCrashReportHosts = {"www.solquen.com", "crashreport.solquen.com"};
constexpr int kCrashUploadPort = 120;

// The folder of the reports (made 0700 when create); false when it cannot be named.
bool CrashReportsFolderPath(char* out260, bool create);
// Test seam: the tests read their own report folder and program path.
// Tests read another folder and judge reports against another program path (null:
// the caches folder, and this process's executable).
void CrashReportsSetPlace(const char* folder, const char* programPath);
// The newest of this program's reports: a ".ips" name counts by its date, any other
// file by its Process:, Path:, Identifier:, Version: and Date/Time: lines.
bool FindCrashReports(char* path260);
bool FindNewestCrashReport(char* path260, time_t* when);

// Percent-encodes text (0-9 A-Z a-z ! - . _ ~ kept, others %XX), at most limit bytes.
void CrashPercentEncode(LLongString& out, const char* text, size_t limit);
// "[dump=<name>&]memfrhp=<MB>&memfrlg=<MB>&" then the system information.
void BuildCrashDataQuery(LLongString& text, const char* dumpName, int64_t freeMb, int64_t physMb);
// "&memphys=<MB>&cpu=<model (n CPUs)>&disp=GPU0:<display>GPU1:…".
void AppendSystemInfoQuery(LLongString& text);
// The system information without its leading '&', percent-encoded.
void BuildEscapedSystemInfo(LLongString& out);
// "id=…&th=…&cs=" of the RDF preferences, percent-encoded; empty when none are set.
void AppendCrashReportFields(char out[260]);
// "Mac_Orvanta_<UTC date>-<UTC time>-<nnnn>.crash", the name the upload gives a report.
void CrashDumpName(char out[260], time_t now);

// What a bug report opens and sends.
struct CrashReportPlan {
    LLongString url;        // the bug-report page
    char dumpPath[260] = {};  // empty: nothing to upload
    char dumpName[260] = {};
};
void PrepareCrashReport(CrashReportPlan& plan, bool withDump);
// Uploads the report as the form field "file" and deletes it once the server took it.
// 0 sent, 1 stopped, 2 failed (the report is kept for the next time).
int SendCrashReport(LTaskMonitor& monitor, const CrashReportPlan& plan);
// Test seam: the tests upload to their own server.
// Tests send the upload elsewhere (null: the crash-report server on its port).
void CrashReportSetUploadUrl(const char* url);
