/*
 * Writes the records that statements are computed from and builds the references that select them.
 * Write and Customer store records in the business's data folder, Ref names a customer and a
 * period, and the ledger or renderer under test then reads the stored records. Period bounds are
 * fixed as time_t values when Ref runs, so a test that needs a certain time zone creates its
 * ZoneGuard before calling At or Ref.
 */
#pragma once
// A business with customers and documents of every kind for the statement tests, the
// time zone they run in, and the statement reference over November 2026.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "app/render/StatementLedger.h"
#include "app/render/StatementRef.h"
#include "framework/core/LDate.h"

namespace statementtest {

using rendertest::BusinessFixture;

// Changes TZ for the whole process until the end of the scope, so no other thread may be reading
// the environment or converting local times when it is created or destroyed.
struct ZoneGuard {
    explicit ZoneGuard(const char* zone) {
        const char* old = getenv("TZ");
        had = old != nullptr;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (had) previous = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ at once; not every local time conversion rereads
        // it.
        tzset();
    }
    ~ZoneGuard() {
        if (had)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool had = false;
    std::string previous;
};

// Months count from 1, so At(2026, 11, 1) is the midnight that begins 1 November.
inline time_t At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    time_t t = 0;
    LDateTimeFromFields(t, year, month, day, hour, minute, second);
    return t;
}

inline std::string DateTime(time_t t) {
    char date[260], time[260];
    LDateTimeToText(t, date, time);
    return std::string(date) + " " + time;
}

class StatementFixture : public BusinessFixture {
protected:
    void Write(const char* table, const char* id, const char* customer, const char* date,
               std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable store;
        store.OpenFolder(profile.dataFolder, table);
        LRecord r;
        store.BindRecord(r, id);
        // Customer and Date are set first, so a pair in values with the same key replaces them.
        r.SetString("Customer", customer);
        r.SetString("Date", date);
        for (auto& [key, value] : values) r.SetString(key, value);
        ASSERT_TRUE(store.WriteRecord(r));
    }
    void Customer(const char* name, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable store;
        store.OpenFolder(profile.dataFolder, "Customers");
        LRecord r;
        store.BindRecord(r, name);
        // A default that values may override, as tests of a changed address do.
        r.SetString("Address", "大阪府大阪市北区梅田2-2");
        for (auto& [key, value] : values) r.SetString(key, value);
        ASSERT_TRUE(store.WriteRecord(r));
    }
    void Open(const char* name, LRecord& r) {
        LRecordTable store;
        store.OpenFolder(profile.dataFolder, "Customers");
        store.OpenRecord(r, name);
    }
    // Documents before, inside and after November 2026 of "Yamada" (written in other
    // cases), and one of another customer.
    void LedgerBusiness() {
        // The opening balance of November is 1000 here plus I0's 2000, IE's 300 and the refund
        // P0's 500, that is 3800.
        Customer("Yamada", {{"OpeningBalance", "1000"}});
        Write("Invoices", "I0", "yamada", "2026-10-31", {{"Total", "2000"}});
        // An invoice without a date counts as before the period.
        Write("Invoices", "IE", "YAMADA", "", {{"Total", "300"}});
        // AmountPaid affects only the status shown for the invoice; the balance falls by payment
        // records.
        Write("Invoices", "I1", "Yamada", "2026-11-01", {{"Total", "10000"}, {"AmountPaid", "5000"}, {"CustomerPO", "PO-9"}});
        Write("Invoices", "I9", "Yamada", "2026-12-01", {{"Total", "999999"}});
        // The name differs from "Yamada" in its last letter alone, so a loose match would add 77.
        Write("Invoices", "X1", "Yamadb", "2026-11-10", {{"Total", "77"}});
        Write("Payments", "P0", "Yamada", "2026-10-15", {{"Amount", "500"}, {"IsRefund", "1"}});
        Write("Payments", "P1", "Yamada", "2026-11-05", {{"Amount", "3000"}, {"PaymentMethod", "振込"}});
        Write("Payments", "R1", "Yamada", "2026-11-03", {{"Amount", "700"}, {"IsRefund", "1"}, {"PayRefNumber", "R-7"}});
        // Shares its day with C1, which lets tests check the order of a payment and a credit note
        // within one day.
        Write("Payments", "P2", "yamADA", "2026-11-02", {{"Amount", "400"}, {"PayRefNumber", "chk"}});
        Write("CreditNotes", "C1", "Yamada", "2026-11-02", {{"Total", "1500"}});
        Write("CreditNotes", "C9", "Yamada", "2026-12-02", {{"Total", "1"}});
    }
    StatementRef Ref(const char* customer, bool sort = false, bool ascending = false) {
        StatementRef ref;
        ref.business = &profile;
        ref.customer = customer;
        ref.periodMode = 1;
        ref.periodStart = At(2026, 11, 1);
        // The end is inclusive: the last second of 30 November keeps I9, dated 1 December, out.
        ref.periodEnd = At(2026, 11, 30, 23, 59, 59);
        ref.sortByDate = sort;
        ref.ascending = ascending;
        return ref;
    }
    // The ledger's rows as "detail" texts (number for invoices) in printed order.
    static std::vector<std::string> Names(const StatementLedger& ledger) {
        std::vector<std::string> out;
        for (const StatementLedgerRow& row : ledger.rows)
            out.emplace_back(row.kind == StatementEntryKind::kInvoice ? row.number : row.detail);
        return out;
    }
};

}  // namespace statementtest
