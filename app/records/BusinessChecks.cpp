/*
 * Answers yes-or-no and counting questions about a business by walking its record tables, stopping
 * as soon as the answer is known. The statement check first compares two dates from Misc/Company
 * and the calendar, and looks through the customers only when a new month's reference day has
 * passed. Its first run for a business also writes that day, so it is not purely a query.
 */
#include "app/records/BusinessChecks.h"

#include <cstdio>

#include "app/records/LProfile.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// The fixed month lengths of the statement rule: February always counts 28 days.
constexpr int kStatementMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Writes the day as text into out, which must hold kShortTextSize bytes. In local time, 15 March
// 2024 gives "2024-02-29", and a day in January 2025 gives "2024-12-31".
void LastDayOfPreviousMonth(time_t now, char* out) {
    struct tm local = {};
    localtime_r(&now, &local);
    int year = local.tm_year + 1900;
    int month = local.tm_mon;  // the previous month, 1-based
    if (month == 0) {
        month = 12;
        year--;
    }
    // The real last day: 29 February in a leap year (the Gregorian rule).
    int days = kStatementMonthDays[month - 1];
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) days = 29;
    snprintf(out, kShortTextSize, "%.4d-%.2d-%.2d", year, month, days);
}

// With option 1 the customer qualifies from the last second of the oldest due date: "2025-03-10"
// counts from 23:59:59 that day, and no date means not overdue. With other options a balance above
// zero is enough.
bool CustomerQualifies(const LRecord& customer, int option, time_t now) {
    if (option != 1) return customer.GetInt64("Balance", 0) > 0;
    char due[kShortTextSize];
    customer.GetString("OldestDue", "", due);
    if (!due[0]) return false;
    time_t endOfDay = 0;
    LDateTimeFromText(endOfDay, due, "23:59:59");
    return now >= endOfDay;
}

}  // namespace

// EnumerateRecords already binds the first record, so an unbound one means an empty table. The
// enumerator may be null and is then not deleted.
bool IsTableEmpty(const LRecordTable& table) {
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    bool empty = !record.IsBound();
    record.Reset();
    if (walk) walk->DeleteThis();
    return empty;
}

bool IsInvoiceTableEmpty(const LRecordTable& table) { return IsTableEmpty(table); }

bool IsQuoteTableEmpty(const LRecordTable& table) { return IsTableEmpty(table); }

bool IsOrderTableEmpty(const LRecordTable& table) { return IsTableEmpty(table); }

bool IsCreditNoteTableEmpty(const LRecordTable& table) { return IsTableEmpty(table); }

bool IsPaymentsTableEmpty(const LRecordTable& table) { return IsTableEmpty(table); }

bool IsBusinessTableEmpty(const char* dataFolder, const char* name) {
    LRecordTable table;
    table.OpenFolder(dataFolder, name);
    return IsTableEmpty(table);
}

// A result equal to limit means "at least that many": with limit 3, a table of ten records gives
// 3.
int CountBusinessRecords(const char* dataFolder, const char* name, int limit) {
    LRecordTable table;
    table.OpenFolder(dataFolder, name);
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    int count = 0;
    while (walk && record.IsBound() && count < limit) {
        count++;
        walk->Next(record);
    }
    record.Reset();
    if (walk) walk->DeleteThis();
    return count;
}

bool AreAutomaticStatementsDue(LProfile& business, time_t now) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    int option = 1;
    char last[kShortTextSize] = {};
    {
        // The inner block closes this record before the update below works on the same one.
        // Without a Company record, option stays 1 and last stays empty.
        LRecord company;
        if (misc.OpenRecord(company, "Company")) {
            option = company.GetInt("AutoStatementOption", 1);
            company.GetString("LastAutoStatement", "", last);
        }
    }
    // Tested before the reference day is stored, so a business with statements off gets no
    // "LastAutoStatement" from here.
    if (option == 0) return false;
    char reference[kShortTextSize];
    LastDayOfPreviousMonth(now, reference);
    if (!last[0]) {
        misc.UpdateRecordWith("Company", [&](LRecord& company) {
            company.SetString("LastAutoStatement", reference);
            return true;
        });
        return false;
    }
    time_t lastTime = 0, referenceTime = 0;
    LDateTimeFromText(lastTime, last, "00:00:00");
    LDateTimeFromText(referenceTime, reference, "00:00:00");
    // With "2025-01-31" stored, all of February is not due, since the reference is still that day;
    // from 1 March it is 2025-02-28 and the customers are looked at. The date is not moved on
    // here, so the answer can stay true until another day is stored.
    if (lastTime >= referenceTime) return false;

    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    bool due = false;
    for (; customer.IsBound() && !due; walk->Next(customer)) due = CustomerQualifies(customer, option, now);
    customer.Reset();
    walk->DeleteThis();
    return due;
}
