#pragma once
// The history lines an invoice's "InvLog" gets when it is e-mailed, faxed or printed.
// Each is appended under the record's lock, so a line written by another process at the
// same moment stays. The windows, the web pages, the daily automation and the recurring
// runs all write these same lines. Any thread.
class LProfile;
class LDocumentRecord;

enum class LInvoiceSendEvent { email, fax };

// Appends the dated line (format takes date, time, the record's id and, when address is
// not null, the address) to the document in whichever invoice or order table holds it.
void InvoiceAppendDatedLog(LProfile& business, LDocumentRecord& document, bool markPrinted, const char* format,
                           const char* address);

void LogInvoiceEmailed(LProfile& business, LDocumentRecord& invoice, bool sent, const char* address);
// False when no invoice of that number exists.
bool LogInvoiceEmailedById(LProfile& business, const char* invoiceId, bool sent, const char* address);
void LogInvoiceFaxed(LProfile& business, LDocumentRecord& invoice, bool sent, const char* faxNumber);
// "<date> <time> 請求書<id>が印刷されました。" (or the failure line), with "InvoiceWasPrinted" set.
void LogInvoicePrinted(LProfile& business, LDocumentRecord& invoice, bool printed);
// The same for the recorded invoice, recurring profile or draft of that number (a
// recurring profile keeps the log of every copy printed from its list or preview); false
// when there is none.
bool LogInvoicePrintedById(LProfile& business, const char* invoiceId, bool printed);
