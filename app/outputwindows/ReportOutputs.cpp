/*
 * Sends a finished report to the output the user picked. RunReportOutput dispatches: preview and
 * print are handed on, while e-mail, fax, PDF and CSV first ask through the preview seams and stop
 * quietly on a cancel. Address, fax number and PDF folder are remembered in the user's "Settings"
 * and offered again next time. File names come from ReportProposedFileName.
 */
#include "app/outputwindows/ReportOutputs.h"

#include <cstdio>
#include <cstring>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/DocumentSendTasks.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/render/PaperGeometry.h"
#include "app/render/ReportCsvFile.h"
#include "app/render/ReportRef.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystemFolders.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

namespace {

// Counts the ending too, so ".pdf" leaves 45 bytes for the stem.
constexpr size_t kProposedNameBytes = 49;

void DocumentsFolder(char* out260) {
    LStringShortTemplate<char> documents;
    LFileGetDocumentsFolder(documents);
    snprintf(out260, 260, "%s", documents.GetText());
}

// A setting that is missing or stored empty falls back to the documents folder.
void FolderSetting(const char* key, char* out260) {
    if (LUserSettingsGetString("Settings", key, "", out260) && out260[0]) return;
    DocumentsFolder(out260);
}

void Email(LWindow* parent, LProfile* business, const ReportRef* ref) {
    const PreviewSeams& seams = GetPreviewSeams();
    char address[260], subject[260];
    LUserSettingsGetString("Settings", "ReportEmail", "", address);
    // Starts ticked: a prompt that does not touch the flag still has its address remembered.
    bool save = true;
    LStringLongTemplate<char> message, body;
    // An unfilled seam is treated like a cancel. The empty last argument asks for no visible save
    // box.
    if (!seams.promptEmailAddressSaving || !seams.promptEmailAddressSaving(parent, address, &save, &message, ""))
        return;
    // Stored before sending, so a failed send still offers the address next time.
    if (save) LSettingsSetUserString("Settings", "ReportEmail", address);
    ComposeDocumentEmail(business, ref->title, ref->dateLine, message.GetText(), subject, &body);
    DocumentEmailRequest request;
    // The request points into this function's buffers, which stay alive until the send task has
    // returned.
    request.to = address;
    request.subject = subject;
    request.body = body.GetText();
    request.document = ref;
    request.paperSize = ReportGetPaperSize(ref);
    // Any result other than 0 counts as a failed send and leads to the offer to open the mail
    // settings.
    if (RunDocumentSendTask<LEmailReportTask>(parent, "送信中", &request) != 0)
        OfferSendSettings(parent, business, false);
}

void Fax(LWindow* parent, const ReportRef* ref) {
    const PreviewSeams& seams = GetPreviewSeams();
    char number[260];
    // The last number is the prompt's starting text; the default of "" covers the first use.
    LUserSettingsGetString("Settings", "ReportFax", "", number);
    bool save = true;
    if (!seams.promptFaxNumberSaving || !seams.promptFaxNumberSaving(parent, number, &save, "")) return;
    if (save) LSettingsSetUserString("Settings", "ReportFax", number);
    DocumentFaxRequest request;
    request.faxNumber = number;
    request.document = ref;
    request.paperSize = ReportGetPaperSize(ref);
    RunDocumentSendTask<LFaxReportTask>(parent, "ファックスで送信中", &request);
}

void ProposedName(LProfile* business, const ReportRef* ref, const char* ending, char* out260) {
    char company[260];
    CompanyNameOf(business, company);
    ReportProposedFileName(company, ref->title, ending, out260);
}

}  // namespace

void ReportProposedFileName(const char* company, const char* title, const char* ending, char* out260) {
    char stem[600];
    snprintf(stem, sizeof stem, "%s %s", company, title);
    // A slash would be read as a folder separator. Going byte by byte is sound in UTF-8, where no
    // multibyte character contains that value.
    for (char* c = stem; *c; c++)
        if (*c == '/') *c = '-';
    // Unsigned arithmetic: the ending must not exceed 49 bytes.
    size_t room = kProposedNameBytes - strlen(ending);
    size_t n = strlen(stem);
    if (n > room) {
        n = room;
        // Back off to the first byte of a character, so no character is split.
        while (n > 0 && (static_cast<unsigned char>(stem[n]) & 0xC0) == 0x80) n--;
    }
    snprintf(out260, 260, "%.*s%s", int(n), stem, ending);
}

bool SaveReportCsvTo(LWindow* parent, const ReportRef* report, const char* path) {
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    // Tested before writing, so that a locked target gets its own message instead of the general
    // one.
    if (LFileIsLocked(path)) {
        LMessageBoxOK(view, kPdfLockedText, "CSVで保存");
        return false;
    }
    if (!WriteCsvFile(*report->table, path)) {
        LMessageBoxOK(view, kReportFileNotSavedText, "CSVで保存");
        return false;
    }
    return true;
}

// The report must stay alive for the whole call, as every branch works on the caller's reference.
void RunReportOutput(LWindow* parent, LProfile* business, const ReportRef* ref, ReportOutput which,
                     const char* previewName, bool proposeNames) {
    switch (which) {
    case ReportOutput::Preview:
        ShowCustomerReportPreview(business, parent, ref, previewName);
        return;
    case ReportOutput::Print:
        PrintCustomerReport(business, parent, ref);
        return;
    case ReportOutput::Email:
        Email(parent, business, ref);
        return;
    case ReportOutput::Fax:
        Fax(parent, ref);
        return;
    case ReportOutput::Pdf: {
        char folder[260], name[260];
        FolderSetting("SavePDFFolder", folder);
        // An empty name makes the panel open without a proposal.
        name[0] = 0;
        if (proposeNames) ProposedName(business, ref, ".pdf", name);
        // The panel updates folder only once the file is written, so a cancelled or failed save
        // does not change the remembered folder.
        if (SavePdfThroughPanel(parent, name, folder, ReportGetPaperSize(ref), ReportPdfRenderer(), ref))
            LSettingsSetUserString("Settings", "SavePDFFolder", folder);
        return;
    }
    case ReportOutput::Csv: {
        const PreviewSeams& seams = GetPreviewSeams();
        char folder[260], name[260], path[4096];
        // CSV always starts in the documents folder, and the folder chosen in the panel is not
        // remembered.
        DocumentsFolder(folder);
        name[0] = 0;
        if (proposeNames) ProposedName(business, ref, ".csv", name);
        snprintf(path, sizeof path, "%s", name);
        if (!seams.chooseCsvPath || !seams.chooseCsvPath(parent, "CSVで保存", path, folder)) return;
        SaveReportCsvTo(parent, ref, path);
        return;
    }
    }
}
