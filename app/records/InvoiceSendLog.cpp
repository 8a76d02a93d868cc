/*
 * Turns an e-mail, fax or print result into one dated line of an invoice's log. E-mail and fax
 * results pass through LogEvent, which picks the wording; print results bring their own format and
 * also set the printed mark. Both meet in InvoiceAppendDatedLog, which fills in date, time and id,
 * finds the table that holds the document and hands the line on for appending. The variants that
 * take an id look the invoice up first and then join the same path.
 */
#include "app/records/InvoiceSendLog.h"

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringOutput.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecordTable.h"

namespace {

// The placeholders are filled in a fixed order: date, time, document id and, where there is a
// fourth, the address. A format with four needs a non-null address and one with three needs null,
// because that pointer decides how many arguments are passed.
constexpr const char* kEmailSent = "%s %s 請求書%sが電子メール送信されました（送信先：%s）\r\n";
constexpr const char* kEmailFailed = "%s %s 請求書%sの電子メール送信に失敗しました（送信先：%s）\r\n";
constexpr const char* kEmailFailedNoAddress = "%s %s請求書 %sの電子メール送信に失敗しました。\r\n";
constexpr const char* kFaxSent = "%s %s 請求書%sがファックス送信されました（送信先：%s）\r\n";
constexpr const char* kFaxFailed = "%s %s 請求書%sのファックス送信に失敗しました（送信先：%s）\r\n";
constexpr const char* kPrinted = "%s %s 請求書%sが印刷されました。\r\n";
constexpr const char* kPrintFailed = "%s %s 請求書%sの印刷に失敗しました。\r\n";

// The format of the event and whether it names the address.
const char* LineFormat(LInvoiceSendEvent event, bool sent, const char*& address) {
    // A null address becomes "" so that the four-placeholder formats still get their argument.
    // Only a failed e-mail without an address sets it back to null, to match its three-placeholder
    // format.
    if (!address) address = "";
    if (event == LInvoiceSendEvent::fax) return sent ? kFaxSent : kFaxFailed;
    if (sent) return kEmailSent;
    if (*address) return kEmailFailed;
    address = nullptr;
    return kEmailFailedNoAddress;
}

// The tables are tried in this order and the first one holding the id wins. Tables the profile has
// not opened are skipped, and an empty id matches none.
const LRecordTable* DocumentTable(LProfile& profile, LDocumentRecord& document) {
    const LRecordTable* tables[] = {profile.recordedInvoices, profile.recurringInvoices, profile.draftInvoices,
                                    profile.recurringOrders, profile.recordedOrders};
    const char* id = document.record.GetId();
    for (const LRecordTable* table : tables)
        if (table && id[0] && table->RecordExists(id)) return table;
    return nullptr;
}

void LogEvent(LProfile& business, LDocumentRecord& invoice, LInvoiceSendEvent event, bool sent,
              const char* address) {
    const char* format = LineFormat(event, sent, address);
    InvoiceAppendDatedLog(business, invoice, false, format, address);
}

}  // namespace

void InvoiceAppendDatedLog(LProfile& business, LDocumentRecord& document, bool markPrinted, const char* format,
                           const char* address) {
    char date[kShortTextSize], time[kShortTextSize];
    LDateTimeToText(::time(nullptr), date, time);
    LStringLongTemplate<char> line;
    if (address) line.Format(format, date, time, document.record.GetId(), address);
    else line.Format(format, date, time, document.record.GetId());
    const LRecordTable* table = DocumentTable(business, document);
    // A document that none of the tables holds, such as one not yet stored, gets no line, and the
    // caller is not told.
    if (table) RecurringAppendLog(*table, document, line.GetText(), markPrinted);
}

void LogInvoiceEmailed(LProfile& business, LDocumentRecord& invoice, bool sent, const char* address) {
    LogEvent(business, invoice, LInvoiceSendEvent::email, sent, address);
}

bool LogInvoiceEmailedById(LProfile& business, const char* invoiceId, bool sent, const char* address) {
    LInvoiceRecord invoice;
    // A null or empty id is turned away before the lookup.
    if (!invoiceId || !*invoiceId || !ProfileFindInvoice(business, invoice, invoiceId)) return false;
    LogInvoiceEmailed(business, invoice, sent, address);
    return true;
}

void LogInvoiceFaxed(LProfile& business, LDocumentRecord& invoice, bool sent, const char* faxNumber) {
    LogEvent(business, invoice, LInvoiceSendEvent::fax, sent, faxNumber);
}

void LogInvoicePrinted(LProfile& business, LDocumentRecord& invoice, bool printed) {
    // The printed mark is requested for a failed print as well; only the wording differs.
    InvoiceAppendDatedLog(business, invoice, true, printed ? kPrinted : kPrintFailed, nullptr);
}

bool LogInvoicePrintedById(LProfile& business, const char* invoiceId, bool printed) {
    LInvoiceRecord invoice;
    if (!invoiceId || !*invoiceId || !ProfileFindInvoice(business, invoice, invoiceId)) return false;
    LogInvoicePrinted(business, invoice, printed);
    return true;
}
