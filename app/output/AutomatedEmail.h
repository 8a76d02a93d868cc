#pragma once
// The daily automation: quote follow-ups, periodic customer statements and the
// re-invoicing of overdue invoices, e-mailed without any window for the default
// business and every business under "MultiBus" (currency businesses left out). One
// round runs at start-up and then a day after the previous one ended; a stop request
// is looked at between customers and between quotes and ends the day's wait at once.
// Periods are counted in calendar days, so a change of daylight saving time moves
// nothing. Failures go to the program log. The automation thread.
#include <ctime>
#include <string>

#include "framework/core/LThread.h"

class LProfile;
class LRecord;
class LTaskMonitor;

// Test seam: the tests fix the day the automation runs on.
// The automation's clock; tests set their own (null restores time()).
using LAutomationClock = time_t (*)();
void AutomationSetClock(LAutomationClock clock);
time_t AutomationNow();

// The date text plus days calendar days, at 00:00:00 local time; an empty date counts
// from 0 (so anything is due).
time_t AutomationDayAfter(const char* date, long days);

// Each quote whose date plus "AutomatedExpiry" days lies ahead and whose last follow-up
// is "AutomatedDuration" days ago or more is e-mailed to its customer (with
// "AutomatedMessage" as the body when set); the number sent.
int RunQuoteFollowUps(LProfile& business, LTaskMonitor* monitor);
// When "AutomatedStatement" is on and "AutomatedStatementDuration" days have passed
// since "LastAutoStatement": statements to every customer with an address (type 0 or
// 2) and re-invoices (type 1 or 2) of recorded invoices that are past due with something
// still owed, each at most once a round; then "LastAutoStatement" becomes today (the
// caller saves company).
void RunAutomatedStatements(LProfile& business, LRecord& company, LTaskMonitor* monitor);
// One round over the businesses of the shared folder.
void RunAutomatedRound(const char* sharedFolder, LTaskMonitor* monitor);

class LAutomatedEmailThread : public LThread {
public:
    static constexpr unsigned kDayMs = 86400000;
    ~LAutomatedEmailThread() override { Stop(); }
    // The wait between rounds; tests shorten it.
    unsigned waitMs = kDayMs;
    // The data root; empty: the Shared folder. Set before Start.
    std::string sharedFolder;

protected:
    void Run() override;
};

// The statements run of the "明細書の自動発行" dialog, the work of its progress task on
// the main thread: each due customer ("AutoStatementOption" 2 or more: a positive
// balance, else overdue) gets the statement by e-mail or on the printer; the owner's
// host asks for a missing address and shows the results.
class LWindow;
struct CreateStatementsArgs {
    LProfile* business = nullptr;
    LWindow** owner = nullptr;
    bool email = false;
    bool print = false;
};
// 0 done, 1 stopped (nothing stored then).
int RunCreateStatements(LTaskMonitor* monitor, CreateStatementsArgs* args);
