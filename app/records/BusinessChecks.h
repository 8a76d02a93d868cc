#pragma once
// Questions the main window asks of a business: whether its record tables hold
// anything, and whether the monthly customer statements are due. The caller's
// thread.
#include <ctime>

class LProfile;
class LRecordTable;

// True when enumerating the table yields no record (the first record found ends the walk).
bool IsTableEmpty(const LRecordTable& table);
bool IsInvoiceTableEmpty(const LRecordTable& table);
bool IsQuoteTableEmpty(const LRecordTable& table);
bool IsOrderTableEmpty(const LRecordTable& table);
bool IsCreditNoteTableEmpty(const LRecordTable& table);
bool IsPaymentsTableEmpty(const LRecordTable& table);
// The same for table name of the business's data folder.
bool IsBusinessTableEmpty(const char* dataFolder, const char* name);
// The records of the table, counted up to limit (the walk stops there).
int CountBusinessRecords(const char* dataFolder, const char* name, int limit);
// Statements are due at most once a month: after the last day of the previous month
// (February counted as 28 days) is past "LastAutoStatement" of Misc/Company and a
// customer is overdue ("AutoStatementOption" 1, the default) or owes anything (any other
// option but 0, which turns them off). The first test only stores the reference day.
bool AreAutomaticStatementsDue(LProfile& business, time_t now = time(nullptr));
