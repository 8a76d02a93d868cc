// The document importers read amounts as typed numbers are read and store nothing out of
// the money range; lines of one document are gathered and written once, so balances
// move once per document by its total, whenever the run ends; the row cap holds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "app/records/CustomerBalance.h"
#include "app/records/ItemRows.h"
#include "app/records/RecordingIntents.h"
#include "app/reports/ImportFieldTables.h"
#include "app/reports/LDocumentImporter.h"
#include "framework/store/LRecordEnumerator.h"
#include "tests/app/reports/CsvImportFixture.h"

namespace reportstest {
namespace {

// Invoice columns: code, customer, quantity, item name, unit price, discount.
const std::vector<int> kColumns = {0, 2, 15, 17, 18, 19};

class DocumentImportAmounts : public CsvImportTest {
protected:
    int Invoices(const std::string& csv, LTaskMonitor& runMonitor, const std::vector<int>& columns = kColumns) {
        LInvoiceImporter importer(profile, &touched, &lowStock, &shortDocuments, "InvoicesCSVImport",
                                  kInvoiceImportFields);
        importer.clock = FixedClock;
        snprintf(importer.path, sizeof importer.path, "%s", File("in.csv", csv).c_str());
        importer.firstLine = 1;
        importer.lockWaitMs = 50;
        for (int column = 0; column < int(columns.size()); column++) importer.Assign(columns[column], column);
        int result = CsvImportRun(runMonitor, importer);
        log = Log(importer);
        return result;
    }
    int Invoices(const std::string& csv) { return Invoices(csv, monitor); }
    // Every customer whose stored balance is not what its documents give.
    std::vector<std::string> BalancesOff() {
        std::vector<std::string> off;
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord customer;
        LRecordEnumerator* walk = customers.EnumerateRecords(customer);
        for (; walk && customer.IsBound(); walk->Next(customer)) {
            int64_t stored = customer.GetInt64("Balance", 0);
            int64_t computed = CustomerComputeBalance(profile, customer, false);
            if (stored != computed)
                off.push_back(std::string(customer.GetId()) + " " + std::to_string(stored) + " != " +
                              std::to_string(computed));
        }
        if (walk) walk->DeleteThis();
        return off;
    }
    LStringListTemplate<char> touched, lowStock, shortDocuments;
    std::vector<std::string> log;
};

TEST_F(DocumentImportAmounts, HostileNumbersAreRefusedByLineAndTheRunGoesOn) {
    struct Case {
        const char* line;
        const char* logged;  // "" when the line is taken
    } const cases[] = {
        {"INV-1,A,nan,Pen,100,0", "「数量」は数字でなければなりません"},
        {"INV-1,A,inf,Pen,100,0", "「数量」は数字でなければなりません"},
        {"INV-1,A,1e999,Pen,100,0", "「数量」は数字でなければなりません"},
        {"INV-1,A,100000000000000,Pen,100,0", "数量は-10000000000000以上10000000000000以下でなければなりません。"},
        {"INV-1,A,1,Pen,100,-1e308", "「割引」は数字でなければなりません"},
        {"INV-1,A,1,Pen,99999999999999999999,0", "単価は-10000000000000以上10000000000000以下でなければなりません。"},
        {"INV-1,A,1000000,Pen,99999999999,0", "金額は-10000000000000以上10000000000000以下でなければなりません。"},
        {"INV-1,A,１２３,Pen,４５６,0", ""},
        {"INV-1,A,2,Pen,100,10", ""},
    };
    Options({{"DontShowDiscountColumn", "0"}});
    std::string csv;
    for (const Case& c : cases) csv += std::string(c.line) + "\n";
    ASSERT_EQ(Invoices(csv), 0);
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); i++) {
        if (!*cases[i].logged) continue;
        char entry[512];
        snprintf(entry, sizeof entry, "行番号#%04zu：%s", i + 1, cases[i].logged);
        expected.push_back(entry);
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Get("Invoices", "INV-1", "ItemCount"), "2");
    EXPECT_EQ(std::stod(Get("Invoices", "INV-1", "Item1Qty")), 123.0) << "full-width digits read as digits";
    EXPECT_EQ(Get("Invoices", "INV-1", "Item1UnitValue"), "45600");
    // 123 x 456 + 2 x 100 less 10%, in cents, and the business's 10% tax.
    EXPECT_EQ(Get("Invoices", "INV-1", "Total"), std::to_string((123 * 45600 + 18000) * 11 / 10));
    EXPECT_EQ(Get("Customers", "A", "Balance"), Get("Invoices", "INV-1", "Total"));
}

// Lines within the range whose tax carries the total past it: the document is refused
// whole, nothing of it stored, and the next one goes on.
TEST_F(DocumentImportAmounts, ADocumentWhoseTotalLeavesTheRangeIsRefusedWhole) {
    ASSERT_EQ(Invoices("INV-8,A,1,x,95000000000,0\nINV-9,A,1,y,1,0\n"), 0);
    EXPECT_EQ(log, std::vector<std::string>{"行番号#0001：合計は-10000000000000以上10000000000000以下でなければなりません。"});
    EXPECT_EQ(Get("Invoices", "INV-8", "Total"), "<missing>");
    EXPECT_EQ(Get("Invoices", "INV-9", "Total"), "110");
    EXPECT_EQ(Get("Customers", "A", "Balance"), "110");
}

TEST_F(DocumentImportAmounts, ABalanceMovesOncePerDocumentByItsTotal) {
    // Four lines of 100 make 400 (440 with the tax), not the running totals' sum; a rerun
    // adds its own line; a document that changes hands moves its total with it.
    std::string csv = "INV-1,A,1,a,1,0\nINV-1,A,1,b,1,0\nINV-2,B,1,c,5,0\nINV-1,A,1,c,1,0\nINV-1,A,1,d,1,0\n";
    ASSERT_EQ(Invoices(csv), 0);
    EXPECT_EQ(Get("Invoices", "INV-1", "Total"), "440");
    EXPECT_EQ(Get("Customers", "A", "Balance"), "440");
    EXPECT_EQ(Get("Customers", "B", "Balance"), "550");
    ASSERT_EQ(Invoices("INV-1,A,1,e,1,0\n"), 0);
    EXPECT_EQ(Get("Customers", "A", "Balance"), "550");
    ASSERT_EQ(Invoices("INV-2,A,1,f,1,0\n"), 0);
    EXPECT_EQ(Get("Customers", "A", "Balance"), "1210");
    EXPECT_EQ(Get("Customers", "B", "Balance"), "0");
    EXPECT_EQ(BalancesOff(), std::vector<std::string>{});
}

TEST_F(DocumentImportAmounts, ARunStoppedAnywhereLeavesBalancesEqualToTheirDocuments) {
    std::string csv;
    for (int line = 0; line < 40; line++)
        csv += "INV-" + std::to_string(line / 3) + ",C" + std::to_string(line % 4) + ",1,x," +
               std::to_string(line + 1) + ",0\n";
    for (int stopAfter : {0, 1, 2, 5, 17, 39}) {
        SCOPED_TRACE(stopAfter);
        RecordingMonitor stopping;
        stopping.stopAfter = stopAfter;
        EXPECT_EQ(Invoices(csv, stopping), 1);
        EXPECT_EQ(BalancesOff(), std::vector<std::string>{});
    }
}

// The run's process killed with SIGKILL between two lines at a random point, five times
// over the same file: the balances always equal what the stored documents give.
class KillingMonitor : public LPlainTaskMonitor {
public:
    explicit KillingMonitor(int line) : killAt(line) {}
    bool IsStopRequested() override {
        if (checks++ == killAt) kill(getpid(), SIGKILL);
        return false;
    }
    int killAt, checks = 0;
};

TEST_F(DocumentImportAmounts, ARunKilledAnywhereLeavesBalancesEqualToTheirDocuments) {
    std::string csv;
    for (int line = 0; line < 60; line++)
        csv += "INV-" + std::to_string(line / 4) + ",K" + std::to_string(line % 3) + ",1,x," +
               std::to_string(line + 1) + ",0\n";
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 5; round++) {
        int killAt = int(random() % 60);
        SCOPED_TRACE("killed before line " + std::to_string(killAt + 1));
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KillingMonitor dying(killAt);
            Invoices(csv, dying);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(BalancesOff(), std::vector<std::string>{});
    }
}

// Killed inside the save of a batch of documents (after its intent, its documents, its
// balances or its stock), the next start finishes it: balances equal their documents and
// stock left once for every stored line.
const char* g_killStep = nullptr;
void KillAtStep(const char* step) {
    if (g_killStep && strcmp(step, g_killStep) == 0) kill(getpid(), SIGKILL);
}

TEST_F(DocumentImportAmounts, ABatchKilledWhileSavedIsFinishedAtTheNextStart) {
    // Columns: code, customer, quantity, item code, item name, unit price, discount.
    const std::vector<int> columns = {0, 2, 15, 16, 17, 18, 19};
    std::string csv;
    for (int line = 0; line < 60; line++)
        csv += "INV-" + std::to_string(line / 4) + ",K" + std::to_string(line % 3) + ",2,S,x," +
               std::to_string(line + 1) + ",0\n";
    for (const char* step : {"intent", "documents", "balance", "stock"}) {
        SCOPED_TRACE(std::string("killed after ") + step);
        for (const char* table : {"Invoices", "Customers", "Items"}) {
            LRecordTable records;
            records.OpenFolder(profile.dataFolder, table);
            std::vector<std::string> ids;
            LRecord record;
            LRecordEnumerator* walk = records.EnumerateRecords(record);
            for (; walk && record.IsBound(); walk->Next(record)) ids.push_back(record.GetId());
            record.Reset();
            if (walk) walk->DeleteThis();
            for (const std::string& id : ids) records.DeleteRecord(id.c_str());
        }
        Put("Items", "S", {{"ManageInventory", "1"}, {"Quantity", "1000"}});
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killStep = step;
            RecordingIntentSetStepHook(KillAtStep);
            LPlainTaskMonitor plain;
            Invoices(csv, plain, columns);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(1, RecordingIntentsRecover(profile, 1000));
        EXPECT_EQ(BalancesOff(), std::vector<std::string>{});
        bool stored = strcmp(step, "intent") != 0;
        EXPECT_EQ(Get("Invoices", "INV-14", "ItemCount"), stored ? "4" : "<missing>");
        EXPECT_EQ(Get("Items", "S", "Quantity"), stored ? "880.000000" : "1000");
        EXPECT_EQ(0, RecordingIntentsRecover(profile, 1000));
        EXPECT_EQ(Get("Items", "S", "Quantity"), stored ? "880.000000" : "1000");
    }
}

TEST_F(DocumentImportAmounts, LinesPastTheRowCapAreRefusedAndLogged) {
    constexpr int kLines = 4000;
    std::string csv;
    for (int line = 0; line < kLines; line++) csv += "BIG,A,1,x,1,0\n";
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Invoices(csv), 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A figure for the report, not a limit: the machine may be loaded.
    RecordProperty("seconds_for_4000_lines", std::to_string(seconds));
    printf("4,000 lines of one invoice: %.2f s\n", seconds);
    EXPECT_EQ(Get("Invoices", "BIG", "ItemCount"), std::to_string(kMaxItemRows));
    EXPECT_EQ(Get("Invoices", "BIG", "Total"), std::to_string(kMaxItemRows * 110));
    ASSERT_EQ(log.size(), size_t(kLines - kMaxItemRows));
    char first[512];
    snprintf(first, sizeof first, "行番号#%04d：%s", kMaxItemRows + 1, kItemRowsTooMany);
    EXPECT_EQ(log.front(), first);
    EXPECT_EQ(Get("Customers", "A", "Balance"), std::to_string(kMaxItemRows * 110));
}

}  // namespace
}  // namespace reportstest
