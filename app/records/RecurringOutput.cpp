#include "app/records/RecurringOutput.h"

#include <atomic>
#include <cstdio>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LDate.h"
#include "framework/core/LLog.h"

namespace {
LRecurringOutput g_defaultOutput;
std::atomic<LRecurringOutput*> g_output{nullptr};

// The table that holds the document: the business's recurring or recorded tables.
const LRecordTable* DocumentTable(LProfile& profile, LDocumentRecord& document) {
    const LRecordTable* tables[] = {profile.recurringInvoices, profile.recordedInvoices, profile.recurringOrders,
                                    profile.recordedOrders};
    const char* id = document.record.GetId();
    for (const LRecordTable* table : tables)
        if (table && id[0] && table->RecordExists(id)) return table;
    return nullptr;
}

void AppendDatedLine(LProfile& profile, LDocumentRecord& document, bool markPrinted, const char* format,
                     const char* address) {
    char date[kShortTextSize];
    char time[kShortTextSize];
    LDateTimeToText(::time(nullptr), date, time);
    LStringLongTemplate<char> line;
    if (address)
        line.Format(format, date, time, document.record.GetId(), address);
    else
        line.Format(format, date, time, document.record.GetId());
    const LRecordTable* table = DocumentTable(profile, document);
    if (table) RecurringAppendLog(*table, document, line.GetText(), markPrinted);
}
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
    if (sent)
        AppendDatedLine(profile, document, false, "%s %s 請求書%sが電子メール送信されました（送信先：%s）\r\n", address);
    else if (address && address[0])
        AppendDatedLine(profile, document, false, "%s %s 請求書%sの電子メール送信に失敗しました（送信先：%s）\r\n",
                        address);
    else
        AppendDatedLine(profile, document, false, "%s %s請求書 %sの電子メール送信に失敗しました。\r\n", nullptr);
}

void LRecurringOutput::LogFaxed(LProfile& profile, LDocumentRecord& document, bool sent, const char* faxNumber) {
    AppendDatedLine(profile, document, false,
                    sent ? "%s %s 請求書%sがファックス送信されました（送信先：%s）\r\n"
                         : "%s %s 請求書%sのファックス送信に失敗しました（送信先：%s）\r\n",
                    faxNumber ? faxNumber : "");
}

void LRecurringOutput::LogPrinted(LProfile& profile, LDocumentRecord& document, bool printed) {
    AppendDatedLine(profile, document, true,
                    printed ? "%s %s 請求書%sが印刷されました。\r\n" : "%s %s 請求書%sの印刷に失敗しました。\r\n",
                    nullptr);
}

void LRecurringOutput::ShowMessage(const char* title, const char* text, const char*, bool critical) {
    if (critical)
        LLogFormatError("%s: %s", title, text);
    else
        LLogFormat("%s: %s", title, text);
}

void RecurringSetOutput(LRecurringOutput* output) { g_output.store(output); }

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
        log.Append(line);
        record.SetString("InvLog", log.GetText());
        if (markPrinted) record.SetString("InvoiceWasPrinted", "1");
        return true;
    });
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
