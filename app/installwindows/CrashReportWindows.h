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
// One crash question: the heading, the detail and two buttons, in a box titled with the
// program's name; true for the first button.
bool AskCrashQuestion(LViewHandle owner, const char* heading, const char* detail, const char* first,
                      const char* second);
// Fills the crash handler's seams with its question, the report lookup and the upload.
void InstallCrashReportSeams();
