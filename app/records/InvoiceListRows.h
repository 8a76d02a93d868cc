#pragma once
// What the invoice lists of the web pages and of the windows show alike: the open
// balance and payment state of a row, and the search of the list's search word. The
// caller's thread.
#include <cstdint>

class LDocumentRecord;

// The open balance of an invoice row: false (the cell stays empty) for a draft and for
// an invoice paid in full; else Total minus the amount paid in balance.
bool InvoiceListOpenBalance(int64_t total, int64_t paid, bool draft, int64_t& balance);
// The row's state text ("未払い", "入金済み", "一部未払い", "完了"); a draft counts nothing paid.
const char* InvoiceListStatusText(int64_t total, int64_t paid, bool draft);

// Whether an invoice matches the search word (already trimmed; empty matches): its
// customer ignoring letter case, or exactly as typed its number, sales person, order
// number, date, or an item code or description of a line.
bool InvoiceListMatchesSearch(LDocumentRecord& invoice, const char* text);
