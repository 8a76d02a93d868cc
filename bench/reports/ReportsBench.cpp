// Building every report over two years of a business (10,000 invoices of three lines
// for 2,000 customers, part paid, with orders, quotes, credit notes, payments and 300
// items), beside SQLite answering the same questions over the same data loaded into a
// database file. The sums of the invoices, sales by customer, aged receivables and
// unpaid receivables reports (and the unpaid report's names and days past due, row by
// row) are checked equal on both sides before anything is timed.
//   reports_bench [benchmark flags]
//   reports_bench --dump=FILE   writes every report, in every sort, column and basis,
//                               cell by cell to FILE and times nothing (to compare the
//                               output of two builds byte for byte)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/records/LProfile.h"
#include "app/reports/LAgedReceivablesReport.h"
#include "app/reports/LInvoicesReport.h"
#include "app/reports/LSalesByCustomerReport.h"
#include "app/reports/LUnpaidReceivablesReport.h"
#include "app/reports/ReportKinds.h"
#include "app/reports/ReportPeriod.h"
#include "framework/core/LDate.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

// The invoice numbers run from 100000 to 109999, and the payments draw theirs from the same range,
// so a change here moves both.
constexpr int kInvoices = 10000;
constexpr int kCustomers = 2000;
constexpr int kCreditNotes = 300;
constexpr int kPayments = 2000;
constexpr int kOrders = 2000;
constexpr int kItems = 300;
// Seconds in a day. Adding multiples of it to a midnight gives another midnight only because the
// constructor sets the time zone to UTC, which has no clock changes.
constexpr int64_t kDay = 86400;

// The reports' fixed "now". It stays 0 until the Business constructor sets it, so Data() has to
// run before a report is built.
time_t gNow = 0;
// Passed to each report in place of the real time, so ages and days past due come out the same on
// any day the benchmark runs.
time_t Clock() { return gNow; }

// Midnight of a date in the process's time zone. With TZ set to UTC, "2025-01-15" gives
// 1736899200, the number written into the aging queries.
time_t Day(const char* date) {
    time_t t = 0;
    LDateTimeFromText(t, date, "00:00:00");
    return t;
}

// The zero padding makes the text order of the names equal to their number order. The form is also
// written out in kSqlItemsPerCustomer, which looks for number 1 as 取引先0001.
std::string CustomerName(int n) {
    char name[32];
    snprintf(name, sizeof name, "取引先%04d", n);
    return name;
}

std::string ItemCode(int n) {
    char code[32];
    snprintf(code, sizeof code, "I%03d", n);
    return code;
}

// Runs one or more statements separated by semicolons and ends the program on an error, so the
// loading code after it can count on its rows being there.
void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "sqlite: %s\n", error ? error : "?");
        exit(1);
    }
}

// The same generated business held twice: as records in a temporary folder, which the reports
// read, and as rows of an SQLite file, which the queries read. Each document is written to both
// from the same random draws, so a field changed on one side must change on the other or CheckSums
// stops the run.
struct Business {
    testsupport::TempDir folder;
    LProfile profile;
    // Every customer's name, given to the reports as their selection. The table named selection
    // holds the same names, so both sides do the work of filtering although nobody is filtered
    // out.
    LStringListTemplate<char> customers;
    ReportPeriod period;
    sqlite3* db = nullptr;

    Business() {
        // Must come before the first call of Day: the moments it returns are stored in the
        // database and compared with UTC constants in the queries.
        setenv("TZ", "UTC", 1);
        tzset();
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, folder.Path().c_str());
        gNow = Day("2025-01-15");
        // The end is the last second of 31 December, midnight plus 86,399 seconds, so the whole
        // day counts but 1 January 2025 does not.
        period = {Day("2024-01-01"), Day("2024-12-31") + kDay - 1};
        for (int c = 0; c < kCustomers; c++) customers.Add(CustomerName(c).c_str());

        std::string dbPath = folder.Sub("bench.sqlite");
        sqlite3_open(dbPath.c_str(), &db);
        // The closing BEGIN opens one transaction that lasts until the COMMIT at the end of the
        // constructor; without it each insert would be a transaction of its own and loading would
        // be far slower.
        Exec(db,
             "CREATE TABLE invoices(id TEXT PRIMARY KEY, date TEXT, day INTEGER, customer TEXT, "
             "sales_person TEXT, total INTEGER, paid INTEGER, tax INTEGER, shipping INTEGER, "
             "terms_seconds INTEGER);"
             "CREATE TABLE invoice_lines(invoice TEXT, code TEXT, description TEXT, qty INTEGER, unit INTEGER);"
             "CREATE TABLE credit_notes(id TEXT PRIMARY KEY, date TEXT, customer TEXT, total INTEGER, "
             "applied INTEGER);"
             "CREATE TABLE customers(id TEXT PRIMARY KEY, balance INTEGER, oldest_due TEXT, "
             "last_invoice TEXT, sales_person TEXT, address TEXT, city TEXT, phone TEXT, oldest_due_noon INTEGER);"
             "CREATE TABLE orders(id TEXT PRIMARY KEY, date TEXT, customer TEXT, sales_person TEXT, "
             "status INTEGER, total INTEGER);"
             "CREATE TABLE quotes(id TEXT PRIMARY KEY, date TEXT, customer TEXT, sales_person TEXT, "
             "status INTEGER, total INTEGER);"
             "CREATE TABLE payments(id TEXT PRIMARY KEY, date TEXT, customer TEXT, invoice TEXT, method TEXT, "
             "amount INTEGER);"
             "CREATE TABLE items(code TEXT PRIMARY KEY, description TEXT, quantity INTEGER, value INTEGER, "
             "managed INTEGER);"
             "CREATE TABLE selection(customer TEXT PRIMARY KEY);"
             "BEGIN;");
        // Only these two tables get prepared inserts, since they take 10,000 and 30,000 rows; the
        // smaller tables are filled with formatted statements.
        sqlite3_stmt *addInvoice, *addLine;
        sqlite3_prepare_v2(db, "INSERT INTO invoices VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &addInvoice, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO invoice_lines VALUES(?,?,?,?,?)", -1, &addLine, nullptr);

        // A fixed seed makes every run with the same C library draw the same business, which the
        // comparison of two dumps needs. Adding, removing or moving a call of rand changes all the
        // data drawn after it.
        srand(42);
        // Filled while the invoices are written and stored with the customers at the end, so the
        // customer records agree with the invoices they sum up.
        std::vector<int64_t> balances(kCustomers, 0);
        std::vector<std::string> oldestDue(kCustomers);
        LRecordTable invoices, notes, payments, customerTable, orders, quotes, items;
        invoices.OpenFolder(profile.dataFolder, "Invoices");
        orders.OpenFolder(profile.dataFolder, "Orders");
        quotes.OpenFolder(profile.dataFolder, "Quotes");
        items.OpenFolder(profile.dataFolder, "Items");
        notes.OpenFolder(profile.dataFolder, "CreditNotes");
        payments.OpenFolder(profile.dataFolder, "Payments");
        customerTable.OpenFolder(profile.dataFolder, "Customers");
        time_t first = Day("2023-01-01");
        for (int i = 0; i < kInvoices; i++) {
            int customer = rand() % kCustomers;
            char id[32], date[260], time[260], key[64];
            snprintf(id, sizeof id, "%d", 100000 + i);
            // The multiplication comes first and the division drops the fraction, giving whole
            // days: invoice 4999 falls on day 364, 2023-12-31, and invoice 5000 on day 365,
            // 2024-01-01. So exactly the second half of the invoices lies in the report period.
            // Without int64_t the later product with kDay could overflow an int.
            LDateTimeToText(first + int64_t(i) * 730 / kInvoices * kDay, date, time);
            LRecord r;
            invoices.BindRecord(r, id);
            r.SetString("Date", date);
            r.SetString("Customer", CustomerName(customer).c_str());
            r.SetString("SalesPerson", i % 3 ? "佐藤" : "鈴木");
            r.SetInt("ItemCount", 3);
            int64_t net = 0;
            // The line fields are numbered from 1 to ItemCount, as in Item1Code and Item3Qty, so
            // the loop's bound and the ItemCount of 3 must change together.
            for (int n = 1; n <= 3; n++) {
                int64_t unit = 100 + rand() % 100000;
                int qty = 1 + rand() % 5;
                int item = rand() % kItems;
                std::string code = ItemCode(item), description = "品目" + code;
                snprintf(key, sizeof key, "Item%dCode", n);
                r.SetString(key, code.c_str());
                snprintf(key, sizeof key, "Item%dDescription", n);
                r.SetString(key, description.c_str());
                snprintf(key, sizeof key, "Item%dQty", n);
                r.SetInt(key, qty);
                snprintf(key, sizeof key, "Item%dUnitValue", n);
                r.SetInt64(key, unit);
                net += unit * qty;
                // SQLITE_TRANSIENT makes SQLite copy the text. The bindings outlive the reset
                // below, while the buffers they came from are gone by the next invoice.
                sqlite3_bind_text(addLine, 1, id, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(addLine, 2, code.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(addLine, 3, description.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(addLine, 4, qty);
                sqlite3_bind_int64(addLine, 5, unit);
                sqlite3_step(addLine);
                // A stepped statement has to be reset before new values can be bound to it for the
                // next line.
                sqlite3_reset(addLine);
            }
            // All in whole units. With a net of 10000, invoice 5 gets tax 1000, shipping 500 and a
            // total of 11500.
            int64_t tax = net / 10, shipping = (i % 7) * 100, total = net + tax + shipping;
            // Of every four invoices one is paid in full, one to a third and two not at all.
            // Invoice 5, with a total of 11500, has 3833 paid, the fraction dropped.
            int64_t paid = i % 4 == 0 ? total : i % 4 == 1 ? total / 3 : 0;
            // The record keeps the code of the terms and the database their length: code 1 goes
            // with one day, code 2 with thirty. The aged report works from the code and the query
            // from the seconds, so the two lines must stay in step.
            int terms = i % 5 == 0 ? 1 : 2;
            int64_t termsSeconds = terms == 1 ? kDay : 30 * kDay;
            r.SetInt64("Total", total);
            r.SetInt64("AmountPaid", paid);
            r.SetInt64("ShippingCosts", shipping);
            r.SetInt("TaxAmountCount", 1);
            r.SetInt64("TaxAmount1", tax);
            r.SetString("TaxAmountName1", "消費税");
            r.SetInt("PaymentTerms", terms);
            invoices.WriteRecord(r);
            balances[customer] += total - paid;
            // The invoices are made in date order, so the first one not fully paid is the
            // customer's oldest. A customer whose invoices are all paid keeps an empty text and a
            // balance of 0.
            if (paid < total && oldestDue[customer].empty()) oldestDue[customer] = date;

            sqlite3_bind_text(addInvoice, 1, id, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addInvoice, 2, date, -1, SQLITE_TRANSIENT);
            // The date a second time, as the moment of its midnight: the aging query subtracts it
            // from the clock, which it could not do with the text.
            sqlite3_bind_int64(addInvoice, 3, Day(date));
            sqlite3_bind_text(addInvoice, 4, CustomerName(customer).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addInvoice, 5, i % 3 ? "佐藤" : "鈴木", -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(addInvoice, 6, total);
            sqlite3_bind_int64(addInvoice, 7, paid);
            sqlite3_bind_int64(addInvoice, 8, tax);
            sqlite3_bind_int64(addInvoice, 9, shipping);
            sqlite3_bind_int64(addInvoice, 10, termsSeconds);
            sqlite3_step(addInvoice);
            sqlite3_reset(addInvoice);
        }
        sqlite3_finalize(addInvoice);
        sqlite3_finalize(addLine);
        // Orders and quotes over the same two years, in every state.
        for (int i = 0; i < kOrders; i++) {
            // Kind 0 is an order and kind 1 a quote. The two made for one i share their date,
            // status and sales person but draw their own customer and total.
            for (int kind = 0; kind < 2; kind++) {
                int customer = rand() % kCustomers;
                char id[32], date[260], time[260], sql[512];
                snprintf(id, sizeof id, "%s%d", kind ? "Q" : "O", 5000 + i);
                LDateTimeToText(first + int64_t(i) * 730 / kOrders * kDay, date, time);
                int status = i % 3;
                int64_t total = 1000 + rand() % 300000;
                LRecord r;
                (kind ? quotes : orders).BindRecord(r, id);
                r.SetString("Date", date);
                r.SetString("Customer", CustomerName(customer).c_str());
                r.SetString("SalesPerson", i % 2 ? "佐藤" : "鈴木");
                r.SetInt("Status", status);
                r.SetInt64("Total", total);
                (kind ? quotes : orders).WriteRecord(r);
                // The values are generated above and contain no quote character, so they can be
                // formatted straight into SQL literals. The columns follow the order of the CREATE
                // TABLE, which orders and quotes have in common.
                snprintf(sql, sizeof sql, "INSERT INTO %s VALUES('%s','%s','%s','%s',%d,%lld)",
                         kind ? "quotes" : "orders", id, date, CustomerName(customer).c_str(),
                         i % 2 ? "佐藤" : "鈴木", status, (long long)total);
                Exec(db, sql);
            }
        }
        for (int i = 0; i < kItems; i++) {
            std::string code = ItemCode(i), description = "品目" + code;
            // Quantities run from -20 to 479, so the inventory report also meets stock below zero.
            int64_t quantity = rand() % 500 - 20, value = 100 + rand() % 100000;
            // Every third item, from the first on, is not managed; kSqlInventory leaves those out,
            // so 200 of the 300 items remain.
            bool managed = i % 3 != 0;
            LRecord r;
            items.BindRecord(r, code.c_str());
            r.SetString("Description", description.c_str());
            r.SetInt64("Quantity", quantity);
            r.SetInt64("Value", value);
            r.SetBool("ManageInventory", managed);
            items.WriteRecord(r);
            char sql[512];
            snprintf(sql, sizeof sql, "INSERT INTO items VALUES('%s','%s',%lld,%lld,%d)", code.c_str(),
                     description.c_str(), (long long)quantity, (long long)value, managed ? 1 : 0);
            Exec(db, sql);
        }
        for (int i = 0; i < kCreditNotes; i++) {
            int customer = rand() % kCustomers;
            char id[32], sql[512];
            snprintf(id, sizeof id, "CN%d", i);
            int64_t total = 1000 + rand() % 50000;
            // Every second note is half used, rounded down: a total of 1001 has 500 applied and
            // leaves 501 as credit. The others are wholly open, and it is this open part that the
            // aging query takes off.
            int64_t applied = i % 2 ? total / 2 : 0;
            LRecord r;
            notes.BindRecord(r, id);
            r.SetString("Date", "2024-06-01");
            r.SetString("Customer", CustomerName(customer).c_str());
            r.SetInt64("Total", total);
            r.SetInt("TaxAmountCount", 1);
            // The tax contained in a total that includes 10 percent: 11000 holds 1000.
            // kSqlCreditTax divides each note in the same way before it sums, so the dropped
            // fractions match.
            r.SetInt64("TaxAmount1", total / 11);
            r.SetString("TaxAmountName1", "消費税");
            // Applied to an invoice number that is never listed, so only the amount counts.
            r.SetString("InvoiceNumbers", applied ? "X1" : "");
            char amounts[64];
            // A note with nothing applied gets an empty text, to go with its empty InvoiceNumbers;
            // the amount is then an extra argument, which snprintf ignores.
            snprintf(amounts, sizeof amounts, applied ? "\"%lld\"" : "", (long long)applied);
            r.SetString("InvoiceAmounts", amounts);
            notes.WriteRecord(r);
            snprintf(sql, sizeof sql, "INSERT INTO credit_notes VALUES('%s','2024-06-01','%s',%lld,%lld)", id,
                     CustomerName(customer).c_str(), (long long)total, (long long)applied);
            Exec(db, sql);
        }
        // Payments over the two years by two methods, each applied to an invoice.
        for (int i = 0; i < kPayments; i++) {
            char id[32], date[260], time[260], invoice[32], sql[512];
            snprintf(id, sizeof id, "PAY%d", i);
            // Always one of the invoices made above, so the join of kSqlTaxCash finds it. The
            // customer is drawn apart from it, and the payment changes neither the invoice's
            // AmountPaid nor any balance, since those are already written.
            snprintf(invoice, sizeof invoice, "%d", 100000 + rand() % kInvoices);
            LDateTimeToText(first + int64_t(i) * 730 / kPayments * kDay, date, time);
            std::string customer = CustomerName(rand() % kCustomers);
            const char* method = i % 2 ? "銀行振込" : "現金";
            LRecord r;
            payments.BindRecord(r, id);
            r.SetString("Date", date);
            r.SetString("Customer", customer.c_str());
            r.SetString("PaymentMethod", method);
            r.SetInt64("Amount", 5000);
            r.SetString("InvoiceNumber", invoice);
            r.SetString("InvoiceAmounts", "\"5000\"");
            payments.WriteRecord(r);
            snprintf(sql, sizeof sql, "INSERT INTO payments VALUES('%s','%s','%s','%s','%s',5000)", id, date,
                     customer.c_str(), invoice, method);
            Exec(db, sql);
        }
        // Has to follow the invoices, because the balances and oldest due dates are complete only
        // after the last of them.
        for (int c = 0; c < kCustomers; c++) {
            LRecord r;
            customerTable.BindRecord(r, CustomerName(c).c_str());
            r.SetInt64("Balance", balances[c]);
            r.SetString("OldestDue", oldestDue[c].c_str());
            r.SetString("LastInvoice", "100000");
            r.SetString("SalesPerson", "佐藤");
            r.SetString("Address", "丸の内1-1");
            r.SetString("City", "千代田区");
            r.SetString("Phone", "03-1234-5678");
            customerTable.WriteRecord(r);
            // The due day's moment kept beside its text, as the invoices keep theirs.
            time_t noon = 0;
            // kSqlUnpaid reads a moment of 0 as no due day. Customers with an empty due text have
            // a balance of 0, so its balance filter leaves them out in any case.
            LDateTimeFromText(noon, oldestDue[c].c_str(), "12:00:00");
            char sql[512];
            snprintf(sql, sizeof sql,
                     "INSERT INTO customers VALUES('%s',%lld,'%s','100000','佐藤','丸の内1-1','千代田区',"
                     "'03-1234-5678',%lld);"
                     "INSERT INTO selection VALUES('%s')",
                     CustomerName(c).c_str(), (long long)balances[c], oldestDue[c].c_str(), (long long)noon,
                     CustomerName(c).c_str());
            Exec(db, sql);
        }
        // The indexes are built once over the finished tables, which costs less than updating them
        // at each insert. ANALYZE then gives SQLite's planner the statistics it uses to choose
        // among them.
        Exec(db,
             "COMMIT; CREATE INDEX invoices_date ON invoices(date); CREATE INDEX lines_invoice ON "
             "invoice_lines(invoice); CREATE INDEX payments_date ON payments(date); ANALYZE;");
    }
    ~Business() { sqlite3_close(db); }
};

// Made on the first call and kept until the program ends. The constructor must not call Query or
// Money, which come back here while the object is still being built. main reaches this through
// CheckSums, so making the data falls outside every timing.
Business& Data() {
    static Business* business = new Business;
    return *business;
}

// Runs a query and returns the values of its first row; each further row is stepped
// through (the reports build every row too).
std::vector<int64_t> Query(sqlite3* db, const char* sql, int* rows = nullptr) {
    sqlite3_stmt* statement;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        exit(1);
    }
    sqlite3_bind_int64(statement, 1, Data().period.start);
    std::vector<int64_t> first;
    int count = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Only the first row is kept, as integers, with NULL read as 0. A query without rows gives
        // an empty vector, so callers that index the result use sums without GROUP BY, which yield
        // exactly one row.
        if (count++ == 0)
            for (int i = 0; i < sqlite3_column_count(statement); i++)
                first.push_back(sqlite3_column_int64(statement, i));
        // Reading every column as text makes SQLite produce each value in a printable form, as the
        // reports do for their cells; stepping alone would skip that work.
        for (int i = 0; i < sqlite3_column_count(statement); i++)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
    }
    sqlite3_finalize(statement);
    if (rows) *rows = count;
    return first;
}

// Formats with the business's own currency format, so that the sums from SQLite can be compared
// with the text of the reports' cells.
std::string Money(int64_t amount) {
    char text[260];
    Data().profile.currencyFormat.FormatAmount(amount, text, "", false);
    return text;
}

// The dates are compared as text, which works because year-month-day text sorts in date order.
const char kSqlInvoices[] =
    "SELECT date, id, customer, sales_person, total, tax, shipping FROM invoices "
    "WHERE date BETWEEN '2024-01-01' AND '2024-12-31' AND customer IN (SELECT customer FROM selection) "
    "ORDER BY date";
// CheckSums reads these columns by position: the count, then shipping, tax and total, the order in
// which the report's last row shows them.
const char kSqlInvoiceSums[] =
    "SELECT COUNT(*), SUM(shipping), SUM(tax), SUM(total) FROM invoices "
    "WHERE date BETWEEN '2024-01-01' AND '2024-12-31' AND customer IN (SELECT customer FROM selection)";
const char kSqlSalesByCustomer[] =
    "SELECT customer, SUM(total), SUM(paid) FROM invoices "
    "WHERE date BETWEEN '2024-01-01' AND '2024-12-31' AND customer IN (SELECT customer FROM selection) "
    "GROUP BY customer ORDER BY customer";
// The filter of kSqlSalesByCustomer without its grouping: the distinct customers are the number of
// rows the report must have, and the sums are its last row.
const char kSqlSalesSums[] =
    "SELECT COUNT(DISTINCT customer), SUM(total), SUM(paid) FROM invoices "
    "WHERE date BETWEEN '2024-01-01' AND '2024-12-31' AND customer IN (SELECT customer FROM selection)";
// 1736899200 is the benchmark's clock, 2025-01-15 00:00:00 UTC.
const char kSqlAged[] =
    "WITH open AS (SELECT customer, total - paid AS due, 1736899200 - day AS age, "
    "  1736899200 - day - terms_seconds AS overdue, terms_seconds FROM invoices "
    "  WHERE paid < total AND total <> 0 AND customer <> '' AND customer IN (SELECT customer FROM selection)), "
    "rows AS (SELECT customer, "
    "  SUM(CASE WHEN terms_seconds > age THEN due ELSE 0 END) AS current, SUM(due) AS balance, "
    "  SUM(CASE WHEN overdue >= 0 AND overdue < 2678401 THEN due ELSE 0 END) AS d31, "
    "  SUM(CASE WHEN overdue >= 2678401 AND overdue < 5184001 THEN due ELSE 0 END) AS d60, "
    "  SUM(CASE WHEN overdue >= 5184001 AND overdue < 7776001 THEN due ELSE 0 END) AS d90, "
    "  SUM(CASE WHEN overdue >= 7776001 THEN due ELSE 0 END) AS over90 FROM open GROUP BY customer), "
    "credit AS (SELECT customer, SUM(total - applied) AS credit FROM credit_notes GROUP BY customer) "
    "SELECT rows.customer, current - IFNULL(credit, 0), d31, d60, d90, over90, balance - IFNULL(credit, 0) "
    "FROM rows LEFT JOIN credit ON credit.customer = rows.customer ORDER BY rows.customer";
// The days past the oldest due day at noon, as the report counts them; none without a
// due day or before it.
const char kSqlUnpaid[] =
    "SELECT id, balance, oldest_due, "
    "  CASE WHEN oldest_due_noon <> 0 AND 1736899200 > oldest_due_noon "
    "  THEN (1736899200 - oldest_due_noon) / 86400 ELSE 0 END, "
    "  last_invoice, sales_person FROM customers WHERE balance > 0 ORDER BY id";

// Adds up the six amount columns of kSqlAged and writes them in the form of LastRow, so that
// CheckSums can compare the two as one string.
std::string AgedSums() {
    // The same query with its columns named for the outer sums.
    std::string inner = kSqlAged;
    // The text searched for must match the column list of kSqlAged letter for letter. If find
    // fails it returns npos, and replace then throws, so edit both together.
    inner.replace(inner.find("current - IFNULL(credit, 0), d31, d60, d90, over90, balance - IFNULL(credit, 0)"),
                  strlen("current - IFNULL(credit, 0), d31, d60, d90, over90, balance - IFNULL(credit, 0)"),
                  "current - IFNULL(credit, 0) AS c1, d31 AS c2, d60 AS c3, d90 AS c4, over90 AS c5, "
                  "balance - IFNULL(credit, 0) AS c6");
    std::vector<int64_t> sums = Query(
        Data().db, ("SELECT SUM(c1), SUM(c2), SUM(c3), SUM(c4), SUM(c5), SUM(c6) FROM (" + inner + ")").c_str());
    // The style number 9 and the label of the total row. This report's label ends in a colon,
    // unlike those of the other three reports checked.
    std::string text = "9|合計：";
    for (int64_t s : sums) text += "|" + Money(s);
    return text;
}

// The table's last row as its style number and cell texts with bars between them, or "-1" for a
// table without rows. Rows are singly linked, so finding the last means walking them all.
std::string LastRow(const ReportTable& table) {
    const ReportRow* row = table.rows;
    while (row && row->next) row = row->next;
    std::string text = std::to_string(row ? row->style : -1);
    for (const ReportCell* cell = row ? row->cells : nullptr; cell; cell = cell->next)
        text += "|" + std::string(cell->text.GetText());
    return text;
}

// Whether each data row of the report names the customer and shows the days past due
// that the query gives in the same place (columns 0 and 3 of both).
bool SameNamesAndDays(const ReportTable& table, sqlite3* db, const char* sql) {
    sqlite3_stmt* statement;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
    const ReportRow* row = table.rows;
    bool same = true;
    for (; same && sqlite3_step(statement) == SQLITE_ROW; row = row->next) {
        const ReportCell* days = row && row->cells ? row->cells->next->next->next : nullptr;
        // The days are compared as text, so the report has to print them as a plain number, just
        // as SQLite does.
        same = days && strcmp(row->cells->text.GetText(), (const char*)sqlite3_column_text(statement, 0)) == 0 &&
               strcmp(days->text.GetText(), (const char*)sqlite3_column_text(statement, 3)) == 0;
    }
    sqlite3_finalize(statement);
    // Once the query's rows are used up the report must stand at its total row; a data row too
    // many fails here.
    return same && row && row->style == kRowTotal;
}

// Both sides give the same figures, or the benchmark stops.
void CheckSums() {
    Business& data = Data();
    // kSqlAged and kSqlUnpaid contain this moment as a literal. A new date in the Business
    // constructor needs the same change in both, and this test catches one that was forgotten.
    if (gNow != 1736899200) {
        fprintf(stderr, "the aging query's clock is not the reports'\n");
        exit(1);
    }
    LInvoicesReport invoices(&data.profile, &data.period, 0, true, &data.customers, Clock);
    invoices.Build();
    std::vector<int64_t> sums = Query(data.db, kSqlInvoiceSums);
    // After the style and the label come four empty cells, then shipping, tax and total; a column
    // added to the report changes the number of bars.
    std::string expected = "9|合計|||||" + Money(sums[1]) + "|" + Money(sums[2]) + "|" + Money(sums[3]);
    bool ok = invoices.GetCount() == sums[0] && LastRow(invoices.table) == expected;

    LSalesByCustomerReport sales(&data.profile, &data.period, 0, true, &data.customers, Clock);
    sales.Build();
    sums = Query(data.db, kSqlSalesSums);
    ok = ok && sales.GetCount() == sums[0] &&
         LastRow(sales.table) == "9|合計|" + Money(sums[1]) + "|" + Money(sums[2]);

    // The query's limits are 31, 60 and 90 days plus one second, so a debt exactly 31 days overdue
    // still belongs to the first band. An invoice of 2024-12-01 with thirty-day terms is 45 days
    // old at the clock, so 15 days overdue, and lands there. Open credit comes off both the
    // current column and the balance, but a customer with credit and no open invoice gets no row.
    LAgedReceivablesReport aged(&data.profile, 0, true, &data.customers, Clock);
    aged.Build();
    int agedRows = 0;
    Query(data.db, kSqlAged, &agedRows);
    ok = ok && aged.GetCount() == agedRows && LastRow(aged.table) == AgedSums();

    LUnpaidReceivablesReport unpaid(&data.profile, 0, true, Clock);
    unpaid.Build();
    int unpaidRows = 0;
    // The days are counted from noon of the due day and cut to whole days: from 2024-12-15 12:00
    // to the clock is 30.5 days, which gives 30.
    Query(data.db, kSqlUnpaid, &unpaidRows);
    std::vector<int64_t> unpaidSum = Query(data.db, "SELECT SUM(balance) FROM customers WHERE balance > 0");
    // The balance is the only figure in this total row; the four cells after it are empty.
    ok = ok && unpaid.GetCount() == unpaidRows && LastRow(unpaid.table) == "9|合計|" + Money(unpaidSum[0]) + "||||" &&
         SameNamesAndDays(unpaid.table, data.db, kSqlUnpaid);
    // Any one mismatch ends the run before a benchmark starts. The printed lines are the last rows
    // of the invoices, sales, aged and unpaid reports, in that order.
    if (!ok) {
        fprintf(stderr, "the reports and SQLite disagree:\n  %s\n  %s\n  %s\n  %s\n",
                LastRow(invoices.table).c_str(), LastRow(sales.table).c_str(), LastRow(aged.table).c_str(),
                LastRow(unpaid.table).c_str());
        exit(1);
    }
    // Written to the error stream, so the benchmark results on standard output stay clear of it.
    fprintf(stderr, "sums agree: %d invoices in the period, %d customers aged, %d unpaid\n", invoices.GetCount(),
            aged.GetCount(), unpaid.GetCount());
}

// The other questions: the same rows, filters, groups and order as the reports'
// default sort (period 2024, every customer chosen).
#define PERIOD "date BETWEEN '2024-01-01' AND '2024-12-31'"
// Both macros are string literals that the compiler joins with their neighbours, so each use needs
// its own spaces around it.
#define CHOSEN "customer IN (SELECT customer FROM selection)"
const char kSqlQuotes[] = "SELECT date, id, customer, sales_person, status, total FROM quotes WHERE " PERIOD
                          " AND " CHOSEN " ORDER BY total";
const char kSqlOrders[] = "SELECT date, id, customer, sales_person, status, total FROM orders WHERE " PERIOD
                          " AND " CHOSEN " ORDER BY total";
const char kSqlPayments[] = "SELECT date, customer, invoice, method, amount FROM payments WHERE " PERIOD
                            " AND " CHOSEN " ORDER BY amount";
const char kSqlPaymentMethods[] = "SELECT method, SUM(amount) FROM payments WHERE " PERIOD " AND " CHOSEN
                                  " GROUP BY method";
// Sales are counted without shipping: a total of 11500 with 500 of shipping adds 11000.
const char kSqlSalesPersons[] = "SELECT sales_person, SUM(total - shipping) AS sales FROM invoices WHERE " PERIOD
                                " GROUP BY sales_person ORDER BY sales";
// The "i." before PERIOD joins with the macro's first word to make i.date. Codes are grouped
// without regard to case, and MAX picks one description for each group; here all lines of a code
// carry the same one.
const char kSqlItemSales[] =
    "SELECT l.code, MAX(l.description), SUM(l.qty) AS quantity, SUM(l.qty * l.unit) FROM invoice_lines l "
    "JOIN invoices i ON i.id = l.invoice WHERE i." PERIOD " GROUP BY lower(l.code) ORDER BY quantity";
// The customer named here has to be the one Choices puts into its customer field, number 1.
const char kSqlItemsPerCustomer[] =
    "SELECT l.code, MAX(l.description), SUM(l.qty) AS quantity FROM invoice_lines l "
    "JOIN invoices i ON i.id = l.invoice WHERE i." PERIOD " AND i.customer = '取引先0001' "
    "GROUP BY lower(l.code) ORDER BY quantity";
const char kSqlInventory[] =
    "SELECT code, description, quantity, value FROM items WHERE managed ORDER BY quantity";
const char kSqlCustomers[] = "SELECT id, address || ' ' || city, balance, oldest_due, last_invoice, phone "
                             "FROM customers ORDER BY balance";
const char kSqlTaxAccrual[] = "SELECT 'tax', SUM(tax) FROM invoices WHERE " PERIOD;
const char kSqlCreditTax[] = "SELECT 'tax', SUM(total / 11) FROM credit_notes WHERE " PERIOD;
// Tax falls due in the share of the invoice that the period's payments settle, and payments beyond
// the total count for nothing. With a total of 11000, tax 1000, 5000 paid earlier and 10000 in the
// period, the paid sum rises from 5000 to the cap of 11000, so the tax is 1000 * 6000 / 11000 =
// 545. IFNULL covers an invoice without earlier payments.
const char kSqlTaxCash[] =
    "WITH paid AS (SELECT invoice, SUM(amount) AS h FROM payments WHERE " PERIOD " GROUP BY invoice), "
    "before AS (SELECT invoice, SUM(amount) AS b FROM payments WHERE date < '2024-01-01' GROUP BY invoice) "
    "SELECT 'tax', SUM(i.tax * (MIN(IFNULL(b, 0) + h, i.total) - MIN(IFNULL(b, 0), i.total)) / i.total) "
    "FROM paid JOIN invoices i ON i.id = paid.invoice LEFT JOIN before ON before.invoice = paid.invoice";
#undef PERIOD
#undef CHOSEN

// One set of choices shared by the menu benchmarks and Dump. The period and customers are filled
// in once; column, ascending, basis and taxKind keep whatever the last user set, so each user sets
// all four before making a report.
ReportChoices& Choices() {
    static ReportChoices* choices = [] {
        auto* c = new ReportChoices;
        c->period = Data().period;
        for (uint64_t i = 0; i < Data().customers.GetCount(); i++) c->customers.Add(Data().customers.Get(i));
        snprintf(c->customer, sizeof c->customer, "%s", CustomerName(1).c_str());
        return c;
    }();
    return *choices;
}

// A report of the menu built from the choices, in the kind's default sort.
void BuildMenuReport(benchmark::State& state, int command, int basis) {
    Business& data = Data();
    ReportChoices& choices = Choices();
    const ReportKind* kind = ReportKindOfCommand(command);
    choices.column = kind->defaultColumn;
    choices.ascending = true;
    choices.basis = basis;
    choices.taxKind = 0;
    for (auto _ : state) {
        // The report is made, built and destroyed in each pass, so nothing it holds carries over
        // to the next and its set-up and clean-up are part of the time.
        std::unique_ptr<LReportGenerator> report = MakeReport(&data.profile, command, choices, Clock);
        report->Build();
        benchmark::DoNotOptimize(report->GetCount());
    }
}

// Puts the given arguments between the profile and the clock, so they must follow the order of the
// report's constructor. These reports are constructed directly, without ReportChoices or
// MakeReport.
template <typename Report, typename... Args>
void BuildReport(benchmark::State& state, Args... args) {
    Business& data = Data();
    for (auto _ : state) {
        Report report(&data.profile, args..., Clock);
        report.Build();
        benchmark::DoNotOptimize(report.GetCount());
    }
}

void BM_InvoicesReport(benchmark::State& state) {
    BuildReport<LInvoicesReport>(state, &Data().period, 0, true, &Data().customers);
}
void BM_SalesByCustomerReport(benchmark::State& state) {
    BuildReport<LSalesByCustomerReport>(state, &Data().period, 1, false, &Data().customers);
}
// Takes no period: like kSqlAged, it looks at what is open at the clock, whatever the invoice's
// date.
void BM_AgedReceivablesReport(benchmark::State& state) {
    BuildReport<LAgedReceivablesReport>(state, 0, true, &Data().customers);
}
void BM_UnpaidReceivablesReport(benchmark::State& state) { BuildReport<LUnpaidReceivablesReport>(state, 0, true); }
void BM_QuotesReport(benchmark::State& state) { BuildMenuReport(state, 1203, 0); }
void BM_OrdersReport(benchmark::State& state) { BuildMenuReport(state, 1204, 0); }
void BM_PaymentsReport(benchmark::State& state) { BuildMenuReport(state, 1205, 0); }
void BM_SalesPersonsReport(benchmark::State& state) { BuildMenuReport(state, 1206, 0); }
void BM_ItemSalesReport(benchmark::State& state) { BuildMenuReport(state, 1207, 0); }
void BM_ItemsPerCustomerReport(benchmark::State& state) { BuildMenuReport(state, 1211, 0); }
void BM_InventoryReport(benchmark::State& state) { BuildMenuReport(state, 1208, 0); }
void BM_CustomersReport(benchmark::State& state) { BuildMenuReport(state, 1209, 0); }
// Command 1214 serves both tax benchmarks; only the basis tells the accrual report from the cash
// one.
void BM_TaxAccrualReport(benchmark::State& state) { BuildMenuReport(state, 1214, 0); }
void BM_TaxCashReport(benchmark::State& state) { BuildMenuReport(state, 1214, kTaxBasisCash); }

// Every statement of the question, one after another.
void SqlQuery(benchmark::State& state, std::initializer_list<const char*> sql) {
    for (auto _ : state)
        for (const char* statement : sql) benchmark::DoNotOptimize(Query(Data().db, statement));
}
// Two statements, because the report delivers its rows and their sums in one build; a pass takes
// the time of both together.
void BM_SqlInvoices(benchmark::State& state) { SqlQuery(state, {kSqlInvoices, kSqlInvoiceSums}); }
void BM_SqlSalesByCustomer(benchmark::State& state) { SqlQuery(state, {kSqlSalesByCustomer}); }
void BM_SqlAgedReceivables(benchmark::State& state) { SqlQuery(state, {kSqlAged}); }
void BM_SqlUnpaidReceivables(benchmark::State& state) { SqlQuery(state, {kSqlUnpaid}); }
void BM_SqlQuotes(benchmark::State& state) { SqlQuery(state, {kSqlQuotes}); }
void BM_SqlOrders(benchmark::State& state) { SqlQuery(state, {kSqlOrders}); }
void BM_SqlPayments(benchmark::State& state) { SqlQuery(state, {kSqlPayments, kSqlPaymentMethods}); }
void BM_SqlSalesPersons(benchmark::State& state) { SqlQuery(state, {kSqlSalesPersons}); }
void BM_SqlItemSales(benchmark::State& state) { SqlQuery(state, {kSqlItemSales}); }
void BM_SqlItemsPerCustomer(benchmark::State& state) { SqlQuery(state, {kSqlItemsPerCustomer}); }
void BM_SqlInventory(benchmark::State& state) { SqlQuery(state, {kSqlInventory}); }
void BM_SqlCustomers(benchmark::State& state) { SqlQuery(state, {kSqlCustomers}); }
void BM_SqlTaxAccrual(benchmark::State& state) { SqlQuery(state, {kSqlTaxAccrual, kSqlCreditTax}); }
// The credit notes' tax is asked for in the same way on either basis, so both tax questions end
// with kSqlCreditTax.
void BM_SqlTaxCash(benchmark::State& state) { SqlQuery(state, {kSqlTaxCash, kSqlCreditTax}); }

// Registers a report and its query one after the other, so they stand together in the results.
// Five repetitions are run and only their aggregates, such as mean and median, are printed. The
// last line has no semicolon, as each use supplies it.
#define PAIR(report, sql)                                                                              \
    BENCHMARK(report)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();           \
    BENCHMARK(sql)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly()
PAIR(BM_InvoicesReport, BM_SqlInvoices);
PAIR(BM_SalesByCustomerReport, BM_SqlSalesByCustomer);
PAIR(BM_AgedReceivablesReport, BM_SqlAgedReceivables);
PAIR(BM_UnpaidReceivablesReport, BM_SqlUnpaidReceivables);
PAIR(BM_QuotesReport, BM_SqlQuotes);
PAIR(BM_OrdersReport, BM_SqlOrders);
PAIR(BM_PaymentsReport, BM_SqlPayments);
PAIR(BM_SalesPersonsReport, BM_SqlSalesPersons);
PAIR(BM_ItemSalesReport, BM_SqlItemSales);
PAIR(BM_ItemsPerCustomerReport, BM_SqlItemsPerCustomer);
PAIR(BM_InventoryReport, BM_SqlInventory);
PAIR(BM_CustomersReport, BM_SqlCustomers);
PAIR(BM_TaxAccrualReport, BM_SqlTaxAccrual);
PAIR(BM_TaxCashReport, BM_SqlTaxCash);
#undef PAIR

// Everything a drawer, the CSV writer or a web page reads of the report.
void DumpReport(FILE* out, const LReportGenerator& report) {
    // What is written here decides what a comparison of two dumps can notice: a new field that
    // affects the output has to be added.
    const ReportTable& table = report.table;
    fprintf(out, "title=%s|%s|%s|%s|%s|landscape=%d|framed=%d|shade=%d|sort=%d|count=%d\n", report.title,
            table.title, table.subtitle, report.dateLine, report.dateLineLabel, report.landscape, table.framed,
            table.shadeRows, table.sortColumn, table.rowCount);
    fprintf(out, "summary=%s=%s|%s=%s|%s=%s\n", report.summaryLabel1, report.summaryValue1, report.summaryLabel2,
            report.summaryValue2, report.summaryLabel3, report.summaryValue3);
    for (const ReportRow* row = table.rows; row; row = row->next) {
        // A row without a sort text is written with an empty one, as a null pointer must not reach
        // %s.
        fprintf(out, "%d/%d/%d/%d/%d/%lld/%s", row->style, row->indentBefore, row->padAfter,
                row->underlineLastColumn, row->colour, (long long)row->key, row->sortText ? row->sortText : "");
        for (const ReportCell* cell = row->cells; cell; cell = cell->next)
            fprintf(out, "|%s^%d", cell->text.GetText(), cell->flags);
        fputc('\n', out);
    }
}

// Called in place of the benchmarks, without CheckSums; the data is made when Choices first asks
// for it. Returns the program's exit code, 1 when the file cannot be opened or completed.
int Dump(const char* path) {
    FILE* out = fopen(path, "w");
    if (!out) return 1;
    ReportChoices& choices = Choices();
    for (int command : kReportMenuCommands) {
        const ReportKind* kind = ReportKindOfCommand(command);
        int sortChoices = 0;
        while (kind->sortChoices && kind->sortChoices[sortChoices]) sortChoices++;
        // sortChoices is a list ended by a null pointer, or null itself. A report without sort
        // choices is still written once for each direction, with column 0.
        int columns = std::max(1, sortChoices);
        // Only command 1214 depends on the basis and the tax kind, so it alone gets 2 * 4 = 8
        // variants for each column and direction; for the others these loops run once, with 0.
        int bases = command == 1214 ? 2 : 1;
        int taxKinds = command == 1214 ? 4 : 1;
        for (int column = 0; column < columns; column++)
            for (int ascending = 0; ascending < 2; ascending++)
                for (int basis = 0; basis < bases; basis++)
                    for (int taxKind = 0; taxKind < taxKinds; taxKind++) {
                        choices.column = column;
                        choices.ascending = ascending;
                        choices.basis = basis;
                        choices.taxKind = taxKind;
                        std::unique_ptr<LReportGenerator> report =
                            MakeReport(&Data().profile, command, choices, Clock);
                        report->Build();
                        // The heading names the combination, so a difference between two dumps can
                        // be traced to the report and choices that produced it.
                        fprintf(out, "== %d column %d ascending %d basis %d kind %d\n", command, column,
                                ascending, basis, taxKind);
                        DumpReport(out, *report);
                    }
    }
    // fclose writes out what is still buffered, so a disk that fills up at the end shows here.
    return fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before Initialize, so the benchmark library never sees the flag; 7 is the length of
    // "--dump=", and the rest is the file's path.
    if (argc > 1 && strncmp(argv[1], "--dump=", 7) == 0) return Dump(argv[1] + 7);
    benchmark::Initialize(&argc, argv);
    // Stands after Initialize, which takes the library's own flags, and before the run, so that
    // the data exists and the two sides are known to agree when timing starts.
    CheckSums();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
