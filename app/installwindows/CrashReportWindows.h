#pragma once
// The crash questions and the bug report's upload window. AskToReportCrash runs where
// the main window is made: when the run marker shows that the last run ended
// abnormally, it asks whether it crashed and offers the bug report. Main thread.
#include <cstdint>

using LViewHandle = uint64_t;

struct LRunMarker;

constexpr unsigned kCrashQuestionPauseMs = 600;

void AskToReportCrash(LRunMarker& marker, LViewHandle owner);
// Opens the bug-report page and, with a dump found, uploads it under a progress window.
// True when the page opened.
bool UploadCrashReport(bool withDump, LViewHandle owner);
// Fills the crash handler's seams with the report lookup and the upload.
void InstallCrashReportSeams();
