#pragma once
// The outputs of a built report, shared by the report view and the customer list's
// report: preview, print, PDF and CSV through their save panels, e-mail and fax with
// the remembered "Settings" address and number. Main thread.
class LProfile;
class LWindow;
struct ReportRef;

enum class ReportOutput { Preview, Print, Email, Fax, Pdf, Csv };

// previewName: the preview's kind ("Report", "Customer Report"). With proposeNames the
// save panels propose "<company> <title>" (ReportProposedFileName), else no name.
void RunReportOutput(LWindow* parent, LProfile* business, const ReportRef* report, ReportOutput which,
                     const char* previewName, bool proposeNames = true);

// "<company> <title><ending>" with "/" made "-", its stem cut on a character boundary so
// that the whole name fits in 49 bytes and the ending stays; out holds 260 bytes.
void ReportProposedFileName(const char* company, const char* title, const char* ending, char* out260);

// Writes the report's CSV to path; a target another program holds locked, or one that
// cannot be written, is said so and left unchanged. True when written.
bool SaveReportCsvTo(LWindow* parent, const ReportRef* report, const char* path);

constexpr const char* kReportFileNotSavedText = "ファイルを保存できませんでした。";
