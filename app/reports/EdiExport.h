#pragma once
// Saving invoices as X12 810 files: the file name, the per-invoice export, the interchange
// control counter, the check of the identifiers the user typed and the loop over a
// selection of invoices with its one overwrite question. The windows (details dialog,
// save panel, folder chooser, message box) reach these through the callbacks below.
// Main thread.
#include <ctime>

#include "app/reports/EdiInvoiceExport.h"

class LProfile;
template <typename C>
class LStringListTemplate;

// "%s_edi_%s" of the company name and the invoice number made a file name, in folder,
// with ".txt". out: 260 bytes ("" when the path would not fit).
void EdiExportFilePath(char* out, LProfile& profile, const char* invoiceNumber, const char* folder);

// The identifiers of the details dialog: qualifiers of exactly two characters, ids and
// application codes of 1 to 15, none holding "*", "~" or ">". 0 when they pass; else the
// control id of the first refused input (104, 106, 110, 112, 115, 117) with the bubble
// text in message (260 bytes).
int EdiValidateDetails(const EdiInvoiceExport& record, char* message);

// Steps "EDIControlNumber" of "Misc"/"Invoice" under the record's lock (999999999 is
// followed by 1) and writes it as nine digits into out (16 bytes). False when the
// counter could not be stepped.
bool EdiNextControlNumber(LProfile& profile, char* out);

// Asks for the six identifiers (the details dialog); false when cancelled.
using EdiDetailsProvider = bool (*)(EdiInvoiceExport& record, void* context);

enum EdiExportResult : int { kEdiWritten = 0, kEdiCancelled = 1, kEdiFailed = 2 };

// Exports one invoice to outputPath: details asked, the invoice read, the text written to
// a temporary file (0600) renamed over outputPath. An invoice number naming no invoice or
// too long for BIG02 (22) is skipped, a write failure reported: kEdiFailed with the text
// for the user in message (260 bytes), and no file is left behind.
int ExportInvoiceEdiFile(LProfile& profile, const char* invoiceNumber, EdiDetailsProvider details,
                         void* context, const char* outputPath, time_t now, char* message);

// The overwrite question ("上書きする" true, "キャンセル" false).
using EdiOverwriteQuestion = bool (*)(const char* text, void* context);
extern const char* const kEdiOverwriteText;

// Several invoices into folder: files that do not exist are written; for existing ones
// the question is asked once and its answer holds for all of them. Failures are added
// to messages. Then folder is kept as "Invoice"/"ExportEDIFolder". Returns the number of
// files written.
int ExportInvoiceEdiFiles(LProfile& profile, const LStringListTemplate<char>& invoiceNumbers, const char* folder,
                          EdiDetailsProvider details, EdiOverwriteQuestion overwrite, void* context, time_t now,
                          LStringListTemplate<char>& messages);

// "Invoice"/"ExportEDIFolder", else the user's Documents folder. out: 260 bytes.
void EdiExportFolder(char* out);
