// Building the invoices, sales by customer, aged receivables and unpaid receivables
// reports over two years of a business (10,000 invoices of three lines for 2,000
// customers, part paid, with credit notes and payments), beside SQLite answering the
// same questions over the same data loaded into a database file. Both sides' sums are
// checked equal before anything is timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/LProfile.h"
#include "app/reports/LAgedReceivablesReport.h"
#include "app/reports/LInvoicesReport.h"
#include "app/reports/LSalesByCustomerReport.h"
#include "app/reports/LUnpaidReceivablesReport.h"
#include "app/reports/ReportPeriod.h"
#include "framework/core/LDate.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

constexpr int kInvoices = 10000;
constexpr int kCustomers = 2000;
constexpr int kCreditNotes = 300;
constexpr int kPayments = 500;
constexpr int64_t kDay = 86400;

time_t gNow = 0;
time_t Clock() { return gNow; }

time_t Day(const char* date) {
    time_t t = 0;
    LDateTimeFromText(t, date, "00:00:00");
    return t;
}

std::string CustomerName(int n) {
    char name[32];
    snprintf(name, sizeof name, "取引先%04d", n);
    return name;
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "sqlite: %s\n", error ? error : "?");
        exit(1);
    }
}

struct Business {
    testsupport::TempDir folder;
    LProfile profile;
    LStringListTemplate<char> customers;
    ReportPeriod period;
    sqlite3* db = nullptr;

    Business() {
        setenv("TZ", "UTC", 1);
        tzset();
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, folder.Path().c_str());
        gNow = Day("2025-01-15");
        period = {Day("2024-01-01"), Day("2024-12-31") + kDay - 1};
        for (int c = 0; c < kCustomers; c++) customers.Add(CustomerName(c).c_str());

        std::string dbPath = folder.Sub("bench.sqlite");
        sqlite3_open(dbPath.c_str(), &db);
        Exec(db,
             "CREATE TABLE invoices(id TEXT PRIMARY KEY, date TEXT, day INTEGER, customer TEXT, "
             "sales_person TEXT, total INTEGER, paid INTEGER, tax INTEGER, shipping INTEGER, "
             "terms_seconds INTEGER);"
             "CREATE TABLE credit_notes(id TEXT PRIMARY KEY, customer TEXT, total INTEGER, applied INTEGER);"
             "CREATE TABLE customers(id TEXT PRIMARY KEY, balance INTEGER, oldest_due TEXT, "
             "last_invoice TEXT, sales_person TEXT);"
             "CREATE TABLE selection(customer TEXT PRIMARY KEY);"
             "BEGIN;");
        sqlite3_stmt* addInvoice;
        sqlite3_prepare_v2(db, "INSERT INTO invoices VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &addInvoice, nullptr);

        srand(42);
        std::vector<int64_t> balances(kCustomers, 0);
        std::vector<std::string> oldestDue(kCustomers);
        LRecordTable invoices, notes, payments, customerTable;
        invoices.OpenFolder(profile.dataFolder, "Invoices");
        notes.OpenFolder(profile.dataFolder, "CreditNotes");
        payments.OpenFolder(profile.dataFolder, "Payments");
        customerTable.OpenFolder(profile.dataFolder, "Customers");
        time_t first = Day("2023-01-01");
        for (int i = 0; i < kInvoices; i++) {
            int customer = rand() % kCustomers;
            char id[32], date[260], time[260], key[64];
            snprintf(id, sizeof id, "%d", 100000 + i);
            LDateTimeToText(first + int64_t(i) * 730 / kInvoices * kDay, date, time);
            LRecord r;
            invoices.BindRecord(r, id);
            r.SetString("Date", date);
            r.SetString("Customer", CustomerName(customer).c_str());
            r.SetString("SalesPerson", i % 3 ? "佐藤" : "鈴木");
            r.SetInt("ItemCount", 3);
            int64_t net = 0;
            for (int n = 1; n <= 3; n++) {
                int64_t unit = 100 + rand() % 100000;
                int qty = 1 + rand() % 5;
                snprintf(key, sizeof key, "Item%dCode", n);
                r.SetString(key, n == 1 ? "A100" : n == 2 ? "B200" : "C300");
                snprintf(key, sizeof key, "Item%dDescription", n);
                r.SetString(key, "品目");
                snprintf(key, sizeof key, "Item%dQty", n);
                r.SetInt(key, qty);
                snprintf(key, sizeof key, "Item%dUnitValue", n);
                r.SetInt64(key, unit);
                net += unit * qty;
            }
            int64_t tax = net / 10, shipping = (i % 7) * 100, total = net + tax + shipping;
            int64_t paid = i % 4 == 0 ? total : i % 4 == 1 ? total / 3 : 0;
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
            if (paid < total && oldestDue[customer].empty()) oldestDue[customer] = date;

            sqlite3_bind_text(addInvoice, 1, id, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addInvoice, 2, date, -1, SQLITE_TRANSIENT);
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
        for (int i = 0; i < kCreditNotes; i++) {
            int customer = rand() % kCustomers;
            char id[32], sql[512];
            snprintf(id, sizeof id, "CN%d", i);
            int64_t total = 1000 + rand() % 50000;
            int64_t applied = i % 2 ? total / 2 : 0;
            LRecord r;
            notes.BindRecord(r, id);
            r.SetString("Date", "2024-06-01");
            r.SetString("Customer", CustomerName(customer).c_str());
            r.SetInt64("Total", total);
            // Applied to an invoice number that is never listed, so only the amount counts.
            r.SetString("InvoiceNumbers", applied ? "X1" : "");
            char amounts[64];
            snprintf(amounts, sizeof amounts, applied ? "\"%lld\"" : "", (long long)applied);
            r.SetString("InvoiceAmounts", amounts);
            notes.WriteRecord(r);
            snprintf(sql, sizeof sql, "INSERT INTO credit_notes VALUES('%s','%s',%lld,%lld)", id,
                     CustomerName(customer).c_str(), (long long)total, (long long)applied);
            Exec(db, sql);
        }
        for (int i = 0; i < kPayments; i++) {
            char id[32];
            snprintf(id, sizeof id, "PAY%d", i);
            LRecord r;
            payments.BindRecord(r, id);
            r.SetString("Date", "2024-03-01");
            r.SetString("Customer", CustomerName(rand() % kCustomers).c_str());
            r.SetInt64("Amount", 5000);
            r.SetString("InvoiceNumber", "");
            r.SetString("InvoiceAmounts", "");
            payments.WriteRecord(r);
        }
        for (int c = 0; c < kCustomers; c++) {
            LRecord r;
            customerTable.BindRecord(r, CustomerName(c).c_str());
            r.SetInt64("Balance", balances[c]);
            r.SetString("OldestDue", oldestDue[c].c_str());
            r.SetString("LastInvoice", "100000");
            r.SetString("SalesPerson", "佐藤");
            customerTable.WriteRecord(r);
            char sql[512];
            snprintf(sql, sizeof sql,
                     "INSERT INTO customers VALUES('%s',%lld,'%s','100000','佐藤');"
                     "INSERT INTO selection VALUES('%s')",
                     CustomerName(c).c_str(), (long long)balances[c], oldestDue[c].c_str(),
                     CustomerName(c).c_str());
            Exec(db, sql);
        }
        Exec(db, "COMMIT; CREATE INDEX invoices_date ON invoices(date); ANALYZE;");
    }
    ~Business() { sqlite3_close(db); }
};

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
        if (count++ == 0)
            for (int i = 0; i < sqlite3_column_count(statement); i++)
                first.push_back(sqlite3_column_int64(statement, i));
        for (int i = 0; i < sqlite3_column_count(statement); i++)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
    }
    sqlite3_finalize(statement);
    if (rows) *rows = count;
    return first;
}

std::string Money(int64_t amount) {
    char text[260];
    Data().profile.currencyFormat.FormatAmount(amount, text, "", false);
    return text;
}

const char kSqlInvoices[] =
    "SELECT date, id, customer, sales_person, total, tax, shipping FROM invoices "
    "WHERE date BETWEEN '2024-01-01' AND '2024-12-31' AND customer IN (SELECT customer FROM selection) "
    "ORDER BY date";
const char kSqlInvoiceSums[] =
    "SELECT COUNT(*), SUM(tax), SUM(total) FROM invoices "
    "WHERE date BETWEEN '2024-01-01' AND '2024-12-31' AND customer IN (SELECT customer FROM selection)";
const char kSqlSalesByCustomer[] =
    "SELECT customer, SUM(total), SUM(paid) FROM invoices "
    "WHERE date BETWEEN '2024-01-01' AND '2024-12-31' AND customer IN (SELECT customer FROM selection) "
    "GROUP BY customer ORDER BY customer";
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
const char kSqlUnpaid[] =
    "SELECT id, balance, oldest_due, last_invoice, sales_person FROM customers WHERE balance > 0 ORDER BY id";

std::string AgedSums() {
    // The same query with its columns named for the outer sums.
    std::string inner = kSqlAged;
    inner.replace(inner.find("current - IFNULL(credit, 0), d31, d60, d90, over90, balance - IFNULL(credit, 0)"),
                  strlen("current - IFNULL(credit, 0), d31, d60, d90, over90, balance - IFNULL(credit, 0)"),
                  "current - IFNULL(credit, 0) AS c1, d31 AS c2, d60 AS c3, d90 AS c4, over90 AS c5, "
                  "balance - IFNULL(credit, 0) AS c6");
    std::vector<int64_t> sums = Query(
        Data().db, ("SELECT SUM(c1), SUM(c2), SUM(c3), SUM(c4), SUM(c5), SUM(c6) FROM (" + inner + ")").c_str());
    std::string text = "9|合計：";
    for (int64_t s : sums) text += "|" + Money(s);
    return text;
}

std::string LastRow(const ReportTable& table) {
    const ReportRow* row = table.rows;
    while (row && row->next) row = row->next;
    std::string text = std::to_string(row ? row->style : -1);
    for (const ReportCell* cell = row ? row->cells : nullptr; cell; cell = cell->next)
        text += "|" + std::string(cell->text.GetText());
    return text;
}

// Both sides give the same figures, or the benchmark stops.
void CheckSums() {
    Business& data = Data();
    if (gNow != 1736899200) {
        fprintf(stderr, "the aging query's clock is not the reports'\n");
        exit(1);
    }
    LInvoicesReport invoices(&data.profile, &data.period, 0, true, &data.customers, Clock);
    invoices.Build();
    std::vector<int64_t> sums = Query(data.db, kSqlInvoiceSums);
    std::string expected = "9|合計||||||" + Money(sums[1]) + "|" + Money(sums[2]);
    bool ok = invoices.GetCount() == sums[0] && LastRow(invoices.table) == expected;

    LSalesByCustomerReport sales(&data.profile, &data.period, 0, true, &data.customers, Clock);
    sales.Build();
    sums = Query(data.db, kSqlSalesSums);
    ok = ok && sales.GetCount() == sums[0] &&
         LastRow(sales.table) == "9|合計|" + Money(sums[1]) + "|" + Money(sums[2]);

    LAgedReceivablesReport aged(&data.profile, 0, true, &data.customers, Clock);
    aged.Build();
    int agedRows = 0;
    Query(data.db, kSqlAged, &agedRows);
    ok = ok && aged.GetCount() == agedRows && LastRow(aged.table) == AgedSums();

    LUnpaidReceivablesReport unpaid(&data.profile, 0, true, Clock);
    unpaid.Build();
    int unpaidRows = 0;
    Query(data.db, kSqlUnpaid, &unpaidRows);
    std::vector<int64_t> unpaidSum = Query(data.db, "SELECT SUM(balance) FROM customers WHERE balance > 0");
    ok = ok && unpaid.GetCount() == unpaidRows && LastRow(unpaid.table) == "9|合計|" + Money(unpaidSum[0]) + "||||";
    if (!ok) {
        fprintf(stderr, "the reports and SQLite disagree:\n  %s\n  %s\n  %s\n  %s\n",
                LastRow(invoices.table).c_str(), LastRow(sales.table).c_str(), LastRow(aged.table).c_str(),
                LastRow(unpaid.table).c_str());
        exit(1);
    }
    fprintf(stderr, "sums agree: %d invoices in the period, %d customers aged, %d unpaid\n", invoices.GetCount(),
            aged.GetCount(), unpaid.GetCount());
}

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
void BM_AgedReceivablesReport(benchmark::State& state) {
    BuildReport<LAgedReceivablesReport>(state, 0, true, &Data().customers);
}
void BM_UnpaidReceivablesReport(benchmark::State& state) { BuildReport<LUnpaidReceivablesReport>(state, 0, true); }

void SqlQuery(benchmark::State& state, const char* sql) {
    for (auto _ : state) benchmark::DoNotOptimize(Query(Data().db, sql));
}
void BM_SqlInvoices(benchmark::State& state) { SqlQuery(state, kSqlInvoices); }
void BM_SqlSalesByCustomer(benchmark::State& state) { SqlQuery(state, kSqlSalesByCustomer); }
void BM_SqlAgedReceivables(benchmark::State& state) { SqlQuery(state, kSqlAged); }
void BM_SqlUnpaidReceivables(benchmark::State& state) { SqlQuery(state, kSqlUnpaid); }

BENCHMARK(BM_InvoicesReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SqlInvoices)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SalesByCustomerReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SqlSalesByCustomer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_AgedReceivablesReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SqlAgedReceivables)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_UnpaidReceivablesReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SqlUnpaidReceivables)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CheckSums();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
