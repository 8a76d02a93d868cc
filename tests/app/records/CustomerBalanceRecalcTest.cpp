// The recalculation of selected customers' balances and earliest due dates over a small
// business: every figure it stores, which customers it writes and which it leaves alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

struct Document {
    const char* table;
    const char* id;
    const char* customer;
    int64_t amount;  // "Total", or a payment's "Amount"
    const char* date;
    int64_t paid = 0;
    bool refund = false;
};

struct Expected {
    const char* customer;
    int64_t balance;
    const char* oldestDue;
};

class CustomerBalanceRecalc : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        customers.OpenFolder(profile.dataFolder, "Customers");
    }
    void Customer(const char* id, const char* opening, const char* balance, const char* due) {
        LRecord customer;
        customers.BindRecord(customer, id);
        customer.SetString("Phone", "03");
        if (opening) customer.SetString("OpeningBalance", opening);
        if (balance) customer.SetString("Balance", balance);
        if (due) customer.SetString("OldestDue", due);
        ASSERT_TRUE(customer.Flush());
    }
    void Add(const Document& d) {
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, d.table);
        LRecord record;
        table.BindRecord(record, d.id);
        record.SetString("Customer", d.customer);
        record.SetString("Date", d.date);
        if (std::string(d.table) == "Payments") {
            record.SetInt64("Amount", d.amount);
            record.SetBool("IsRefund", d.refund);
        } else {
            record.SetInt64("Total", d.amount);
            record.SetInt64("AmountPaid", d.paid);
        }
        ASSERT_TRUE(record.Flush());
    }
    std::string Text(const char* id, const char* name) {
        LRecord record;
        if (!customers.OpenRecord(record, id)) return "(missing)";
        char text[260];
        record.GetString(name, "(none)", text);
        return text;
    }
    struct stat FileOf(const char* id) {
        char path[4096];
        struct stat st = {};
        EXPECT_TRUE(customers.GetRecordPath(path, id));
        EXPECT_EQ(0, stat(path, &st)) << id;
        return st;
    }
    bool WalkUntilTrusted(const char* name) {
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, name);
        return recordstest::WalkUntilTrusted(table);
    }
    LProfile profile;
    LRecordTable customers;
};

// Customers of every kind the recalculation meets, each document rule once: a payment
// lowers, a refund raises, a credit note lowers, drafts and documents of a name spelt in
// another letter case count nothing (names match exactly), paid invoices and invoices
// without a date give no due date.
TEST_F(CustomerBalanceRecalc, StoresTheDocumentsFiguresAndRewritesOnlyWhatMoved) {
    Customer("Acme", "1000", "1", "2020-01-01");    // stale
    Customer("Bee", nullptr, "2500", "2024-04-30");  // already right
    Customer("Cee", nullptr, nullptr, nullptr);      // no figures stored yet
    Customer("Dot", "-300", "-300", "");             // no documents, right
    Customer("Eve", nullptr, "77", "1999-01-01");    // stale but not selected
    Customer("ACME", nullptr, "0", "");              // a second customer, upper case
    const Document documents[] = {
        {"Invoices", "1", "Acme", 5000, "2024-01-10"},
        {"Invoices", "2", "Acme", 3000, "2023-12-01", 3000},  // paid: no due date
        {"Invoices", "3", "Acme", 2000, "2024-03-01", 500},
        {"Invoices", "4", "Acme", 400, ""},                   // open, no date
        {"Invoices", "5", "acme", 9000, "2020-01-01"},        // another spelling
        {"Invoices", "6", "ACME", 1200, "2024-02-01"},
        {"Invoices", "7", "Bee", 2500, "2024-03-31"},
        {"Invoices", "8", "Cee", 0, "2024-05-01"},
        {"Invoices", "9", "Cee", 800, "2024-05-02"},
        {"InvoicesDrafts", "D1", "Acme", 7777, "2023-01-01"},
        {"Payments", "P1", "Acme", 4000, "2024-02-01"},
        {"Payments", "P2", "Acme", 500, "2024-02-02", 0, true},
        {"Payments", "P3", "ACME", 200, "2024-02-03"},
        {"Payments", "P4", "Cee", 300, "2024-05-03"},
        {"CreditNotes", "N1", "Acme", 700, "2024-02-05"},
        {"CreditNotes", "N2", "cee", 50, "2024-05-04"},
    };
    for (const Document& d : documents) Add(d);
    struct stat beeBefore = FileOf("Bee"), dotBefore = FileOf("Dot");

    const char* selected[] = {"Acme", "Bee", "Cee", "Dot", "Missing", "ACME", "Acme"};
    LPlainTaskMonitor monitor;
    EXPECT_FALSE(RecalculateSelectedCustomerBalances(monitor, profile, selected, 7));

    const Expected expected[] = {
        {"Acme", 1000 + 5000 + 3000 + 2000 + 400 - 4000 + 500 - 700, "2024-02-09"},
        {"Bee", 2500, "2024-04-30"},
        {"Cee", 800 - 300, "2024-06-01"},
        {"Dot", -300, ""},
        {"ACME", 1200 - 200, "2024-03-02"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(std::to_string(e.balance), Text(e.customer, "Balance")) << e.customer;
        EXPECT_EQ(e.oldestDue, Text(e.customer, "OldestDue")) << e.customer;
        EXPECT_EQ("03", Text(e.customer, "Phone")) << e.customer;
    }
    EXPECT_EQ("77", Text("Eve", "Balance"));
    EXPECT_EQ("(missing)", Text("Missing", "Balance"));
    // Customers already right keep their very file.
    for (auto [id, before] : {std::pair{"Bee", beeBefore}, std::pair{"Dot", dotBefore}}) {
        struct stat after = FileOf(id);
        EXPECT_EQ(before.st_ino, after.st_ino) << id;
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec) << id;
    }

    // A second run finds everything right and writes nothing.
    struct stat acmeBefore = FileOf("Acme");
    unsigned writes = RecordTempWriteCount();
    EXPECT_FALSE(RecalculateSelectedCustomerBalances(monitor, profile, selected, 7));
    EXPECT_EQ(writes, RecordTempWriteCount());
    EXPECT_EQ(acmeBefore.st_ino, FileOf("Acme").st_ino);

    // Once the folders have settled, the walks take every record from memory: the same
    // figures come out of that path too.
    for (const char* id : {"Acme", "Cee"}) {
        LRecord customer;
        ASSERT_TRUE(customers.OpenRecord(customer, id));
        customer.SetString("Balance", "1");
        ASSERT_TRUE(customer.Flush());
    }
    for (const char* table : {"Invoices", "Payments", "CreditNotes", "Customers"})
        ASSERT_TRUE(WalkUntilTrusted(table)) << table;
    EXPECT_FALSE(RecalculateSelectedCustomerBalances(monitor, profile, selected, 7));
    for (const Expected& e : expected) {
        EXPECT_EQ(std::to_string(e.balance), Text(e.customer, "Balance")) << e.customer;
        EXPECT_EQ(e.oldestDue, Text(e.customer, "OldestDue")) << e.customer;
    }
}

}  // namespace
