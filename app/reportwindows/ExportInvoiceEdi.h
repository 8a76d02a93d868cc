#pragma once
// The invoice list's command that saves the selected invoices as X12 810 files: one
// invoice through the save panel, several into a chosen folder with one overwrite
// question. Main thread.
#include <ctime>

class LWindow;
class LProfile;

// The list of invoice numbers (column 1 holds the number) in a list window.
constexpr int kEdiInvoiceListId = 143;

// Saves the invoices selected in list 143 of window, of the business of profile. now
// is the export time (0: the current time).
void ExportInvoiceEdi(LWindow& window, LProfile& profile, time_t now = 0);
