#pragma once
// Questions the main window asks of a business: whether its order and payment tables
// hold anything, and whether the monthly customer statements are due. The caller's
// thread.
#include <ctime>

class LProfile;
class LRecordTable;

// True when enumerating the table yields no record.
bool IsOrderTableEmpty(const LRecordTable& table);
bool IsPaymentsTableEmpty(const LRecordTable& table);
// Statements are due at most once a month: after the last day of the previous month
// (February counted as 28 days) is past "LastAutoStatement" of Misc/Company and a
// customer is overdue ("AutoStatementOption" 1, the default) or owes anything (any other
// option but 0, which turns them off). The first test only stores the reference day.
bool AreAutomaticStatementsDue(LProfile& business, time_t now = time(nullptr));
