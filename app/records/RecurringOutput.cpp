/*
 * Holds the one output object through which the recurring runs send, print, log and report, with
 * the fallback behaviour used while none is set. RecurringGetOutput reads an atomic pointer on
 * each call, and null there stands for the static default object. RecurringAppendLog does not use
 * that pointer: it adds text to a stored record and then brings the caller's document into line
 * with it.
 */
#include "app/records/RecurringOutput.h"

#include <atomic>
#include <cstdio>

#include "app/records/InvoiceSendLog.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LDate.h"
#include "framework/core/LLog.h"

namespace {
LRecurringOutput g_defaultOutput;
// Not owned: nothing here deletes the object, so it must outlive its last use through
// RecurringGetOutput.
std::atomic<LRecurringOutput*> g_output{nullptr};

}  // namespace

void LRecurringOutput::ComposeEmail(const LRecurringSendRequest& request, LStringLongTemplate<char>& subject,
                                    LStringLongTemplate<char>& body) {
    subject.Empty();
    body.Empty();
}

int LRecurringOutput::EmailSend(LTaskMonitor&, const LRecurringSendRequest& request) {
    LLogFormatError("No e-mail sender is installed; %s was not sent", request.number);
    return 2;
}

int LRecurringOutput::FaxSend(LTaskMonitor&, const LRecurringSendRequest& request) {
    LLogFormatError("No fax sender is installed; %s was not sent", request.number);
    return 2;
}

bool LRecurringOutput::Print(const LRecurringSendRequest& request) {
    LLogFormatError("No printer is installed; %s was not printed", request.number);
    return false;
}

void LRecurringOutput::LogEmailed(LProfile& profile, LDocumentRecord& document, bool sent, const char* address) {
    LogInvoiceEmailed(profile, document, sent, address);
}

void LRecurringOutput::LogFaxed(LProfile& profile, LDocumentRecord& document, bool sent, const char* faxNumber) {
    LogInvoiceFaxed(profile, document, sent, faxNumber);
}

void LRecurringOutput::LogPrinted(LProfile& profile, LDocumentRecord& document, bool printed) {
    LogInvoicePrinted(profile, document, printed);
}

void LRecurringOutput::ShowMessage(const char* title, const char* text, const char*, bool critical) {
    if (critical)
        LLogFormatError("%s: %s", title, text);
    else
        LLogFormat("%s: %s", title, text);
}

void RecurringSetOutput(LRecurringOutput* output) { g_output.store(output); }

bool RecurringReplaceOutput(LRecurringOutput* expected, LRecurringOutput* output) {
    // On a mismatch the exchange writes the installed pointer into expected, which is this
    // function's own copy, so the caller learns only that nothing was set.
    return g_output.compare_exchange_strong(expected, output);
}

LRecurringOutput& RecurringGetOutput() {
    LRecurringOutput* output = g_output.load();
    return output ? *output : g_defaultOutput;
}

void RecurringAppendLog(const LRecordTable& table, LDocumentRecord& document, const char* line, bool markPrinted) {
    const char* id = document.record.GetId();
    if (!id[0]) return;
    // Another process may append to the same history at the same moment: both lines stay.
    table.UpdateRecordWith(id, [&](LRecord& record) {
        LStringLongTemplate<char> log;
        record.GetLongString("InvLog", "", log);
        // No separator is added: "A" followed by "B" gives "AB", so line must bring its own line
        // break.
        log.Append(line);
        record.SetString("InvLog", log.GetText());
        if (markPrinted) record.SetString("InvoiceWasPrinted", "1");
        return true;
    });
    // An object without unsaved edits can take the whole stored record. Otherwise a full reload
    // would overwrite those edits, so only the history text is copied in.
    if (!document.record.IsDirty()) {
        table.ReadRecord(id, document.record);
    } else {
        LRecord stored;
        if (table.OpenRecord(stored, id)) {
            LStringLongTemplate<char> log;
            stored.GetLongString("InvLog", "", log);
            document.record.SetString("InvLog", log.GetText());
        }
    }
}
