/*
 * Sends customer statements to the chosen output and starts the automatic statements run.
 * RunCustomerStatements asks its dialog once, then passes one StatementRef per ticked customer to
 * OutputCustomerStatement, which picks the printer, preview, e-mail, fax or PDF path. E-mail and
 * fax read the contact from the customer's record and may write a corrected one back. The
 * automatic run works through replaceable functions in g_seams and does nothing but log when the
 * one it needs is not set.
 */
#include "app/reportwindows/StatementCommands.h"

#include <cstdio>

#include "app/editors/StatementDialogs.h"
#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/DocumentSendTasks.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/records/LProfile.h"
#include "app/render/PaperGeometry.h"
#include "app/render/StatementRef.h"
#include "framework/core/LLog.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

AutomaticStatementSeams g_seams;

// The buffer is emptied first, so a customer that cannot be opened reads as an empty value. The
// caller must supply 260 bytes.
void CustomerValue(LProfile* business, const char* customer, const char* key, char* out260) {
    out260[0] = 0;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord record;
    if (customers.OpenRecord(record, customer)) record.GetString(key, "", out260);
}

void KeepCustomerValue(LProfile* business, const char* customer, const char* key, const char* value) {
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    customers.UpdateRecordWith(customer, [&](LRecord& record) {
        // A record without values is left alone: the callback returns false before setting
        // anything.
        if (!record.GetValues()) return false;
        record.SetString(key, value);
        return true;
    });
}

void Email(LProfile* business, LWindow* owner, const StatementRef* ref) {
    char address[260], fileName[260], subject[260];
    CustomerStatementFileName(*business, ref->customer, fileName);
    CustomerValue(business, ref->customer, "Email", address);
    LStringLongTemplate<char> message, body;
    // Only an empty or invalid address brings up the prompt; a valid stored one is used without
    // asking, and message then stays empty.
    if (!LEmailIsValidAddressList(address)) {
        const PreviewSeams& seams = GetPreviewSeams();
        bool keep = true;
        // Without a prompt function, or when the user cancels, nothing is stored and nothing is
        // sent.
        if (!seams.promptEmailAddressSaving ||
            !seams.promptEmailAddressSaving(owner, address, &keep, &message, "取引先メールとして保存"))
            return;
        // The address is stored before sending, so it is kept even if the send then fails.
        if (keep) KeepCustomerValue(business, ref->customer, "Email", address);
    }
    // Composing waits until after the prompt, because the text typed there goes into the body.
    ComposeStatementEmail(*business, ref->customer, message.GetText(), subject, body);
    DocumentRef document = ref->AsDocument();
    DocumentEmailRequest request;
    request.to = address;
    request.subject = subject;
    request.body = body.GetText();
    request.fileName = fileName;
    request.document = ref;
    request.paperSize = DocumentGetPaperSize(&document);
    // A nonzero result means the send did not succeed, and the user is then offered the send
    // settings.
    if (RunDocumentSendTask<LEmailStatementsTask>(owner, "送信中", &request) != 0)
        OfferSendSettings(owner, business, false);
}

void Fax(LProfile* business, LWindow* owner, const StatementRef* ref) {
    char number[260];
    CustomerValue(business, ref->customer, "Fax", number);
    const PreviewSeams& seams = GetPreviewSeams();
    bool keep = true;
    // Unlike e-mail, a fax asks every time, with the stored number filled in for the user to
    // confirm or change.
    if (!seams.promptFaxNumberSaving || !seams.promptFaxNumberSaving(owner, number, &keep, "取引先のFax番号として保存"))
        return;
    if (keep) KeepCustomerValue(business, ref->customer, "Fax", number);
    DocumentRef document = ref->AsDocument();
    DocumentFaxRequest request;
    request.faxNumber = number;
    request.document = ref;
    request.paperSize = DocumentGetPaperSize(&document);
    RunDocumentSendTask<LFaxStatementsTask>(owner, "ファックスで送信中", &request);
}

}  // namespace

void OutputCustomerStatement(LProfile* business, LWindow* owner, int outputKind, const StatementRef* ref) {
    switch (outputKind) {
    case kStatementPrint: PrintStatement(business, owner, ref); return;
    case kStatementPreview: ShowStatementPreview(owner, ref, "Customer Statements"); return;
    case kStatementEmail: Email(business, owner, ref); return;
    case kStatementFax: Fax(business, owner, ref); return;
    case kStatementPdf: {
        char name[260];
        CustomerStatementFileName(*business, ref->customer, name);
        SaveStatementsAsPdf(owner ? owner->GetViewHandle() : 0, ref, name);
        return;
    }
    // An unknown output kind is ignored without a message.
    default: return;
    }
}

void RunCustomerStatements(LWindow* main, LProfile* business) {
    LStringListTemplate<char> customers;
    int outputKind = kStatementPreview, periodGiven = 0;
    int64_t start = 0, end = 0;
    bool sortByDate = true, ascending = true;
    // The dialog writes its answers through these pointers. The values set above are the starting
    // choices: preview, no period, sorted by date ascending.
    LCustomerStatementsDialog dialog(business, &customers, &outputKind, &periodGiven, &start, &end, &sortByDate,
                                     &ascending);
    if (!dialog.Run(main ? main->GetViewHandle() : 0)) return;
    // Customers are handled one after another in list order, each with a fresh reference but the
    // same period and sorting. Three ticked customers sent by fax mean three number prompts and
    // three separate sends.
    for (uint64_t k = 0; k < customers.GetCount(); k++) {
        StatementRef ref;
        ref.business = business;
        ref.customer = customers.Get(k);
        ref.periodMode = periodGiven;
        ref.periodStart = time_t(start);
        ref.periodEnd = time_t(end);
        ref.sortByDate = sortByDate;
        ref.ascending = ascending;
        OutputCustomerStatement(business, main, outputKind, &ref);
    }
}

AutomaticStatementSeams& GetAutomaticStatementSeams() { return g_seams; }

// Both functions are needed, one to ask for the method and one to do the work; with only one set,
// the feature counts as unavailable.
bool AutomaticStatementsAvailable() { return g_seams.askMethod && g_seams.createStatements; }

bool RunCreateStatementsTask(LProfile* business, LWindow* owner, bool byEmail, bool print) {
    if (!g_seams.createStatements) {
        LLogText("automatic statements: the statements work is not available");
        return false;
    }
    // The work function reports success as 0, which is turned into true here.
    return g_seams.createStatements(business, owner, byEmail, print) == 0;
}

void RunAutomaticStatementsDialog(LWindow* main, LProfile* business, void (*refresh)(LWindow*)) {
    if (!g_seams.askMethod) {
        LLogText("automatic statements: the issue dialog is not available");
        return;
    }
    bool byEmail = false, print = false;
    if (!g_seams.askMethod(main, business, &byEmail, &print)) return;
    // The result is not looked at, so the refresh below runs whether or not the statements
    // succeeded. Only a cancelled or missing dialog skips it.
    RunCreateStatementsTask(business, main, byEmail, print);
    if (refresh) refresh(main);
}
