// The customer list's balance recalculation (4060) over every customer of a generated
// business beside its floor, one walk of Invoices, Payments and CreditNotes; and the
// information page's invoice search of one customer beside a walk of both invoice
// tables. 2,000 customers, 10,000 invoices, 8,000 payments, 1,000 credit notes.
//   customer_balance_bench [folder]   (a fresh temporary folder when none is given)
// Prints each time and the ratios. The recalculation runs three times: every customer's
// figures written; at once again, none moved (the records just written are read back
// once); and once settled (best of 21), the ordinary case whose ratio is held against
// the goal (within 1.5x); the first two are printed apart.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/records/CustomerBalance.h"
#include "app/records/CustomerRules.h"
#include "app/records/LProfile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

double NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Processor time of this process: on a loaded machine the steadier measure.
double CpuMs() {
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

void Fill(const char* folder, const char* table, int count, int customers, const char* amountKey) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    for (int i = 1; i <= count; i++) {
        LRecord r;
        t.BindRecord(r, std::to_string(i).c_str());
        r.SetString("Customer", ("取引先" + std::to_string(i % customers)).c_str());
        r.SetInt64(amountKey, 1000 + i);
        r.SetString("Date", "2026-01-15");
        r.SetString("DueDate", "2026-02-15");
        t.WriteRecord(r);
    }
}

// Hands every record of the tables to visit.
template <typename Visit>
int64_t WalkTables(const char* folder, const std::vector<const char*>& tables, Visit&& visit) {
    int64_t sum = 0;
    for (const char* name : tables) {
        LRecordTable t;
        t.OpenFolder(folder, name);
        LRecord r;
        LRecordEnumerator* walk = t.EnumerateRecords(r);
        for (; r.IsBound(); walk->Next(r)) sum += visit(r);
        if (walk) walk->DeleteThis();
    }
    return sum;
}

// Reads every record of the tables as the recalculation must at least do.
int64_t Walk(const char* folder, const std::vector<const char*>& tables, const char* match) {
    return WalkTables(folder, tables, [&](const LRecord& r) -> int64_t {
        char customer[260];
        r.GetString("Customer", "", customer);
        if (match && !CustomerNamesMatch(customer, match)) return 0;
        return r.GetInt64("Total", 0) + r.GetInt64("Amount", 0);
    });
}

// The same walk reading by keys, as the recalculation reads (no name looked at per
// record, the customer's text not copied).
int64_t WalkByKeys(const char* folder, const std::vector<const char*>& tables) {
    static const LRecordValueKey kCustomer("Customer"), kTotal("Total"), kAmount("Amount");
    return WalkTables(folder, tables, [](const LRecord& r) -> int64_t {
        uint64_t length = 0;
        const char* customer = r.PeekText(kCustomer, length);
        return customer ? r.GetInt64(kTotal, 0) + r.GetInt64(kAmount, 0) : 0;
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "";
    if (folder.empty()) {
        char pattern[] = "/tmp/customer_balance_benchXXXXXX";
        if (!mkdtemp(pattern)) return 1;
        folder = pattern;
    }
    const int customers = 2000;
    LRecordTable people;
    people.OpenFolder(folder.c_str(), "Customers");
    std::vector<std::string> names;
    for (int i = 0; i < customers; i++) {
        names.push_back("取引先" + std::to_string(i));
        LRecord r;
        people.BindRecord(r, names.back().c_str());
        r.SetString("Phone", "03");
        people.WriteRecord(r);
    }
    Fill(folder.c_str(), "Invoices", 10000, customers, "Total");
    Fill(folder.c_str(), "Payments", 8000, customers, "Amount");
    Fill(folder.c_str(), "CreditNotes", 1000, customers, "Total");
    Fill(folder.c_str(), "InvoicesDrafts", 500, customers, "Total");
    LProfile profile;
    SelectBusiness(profile, folder.c_str());
    std::vector<const char*> ids;
    for (const std::string& name : names) ids.push_back(name.c_str());

    // One warm walk first, so both sides read from the page cache.
    Walk(folder.c_str(), {"Invoices", "Payments", "CreditNotes"}, nullptr);
    LPlainTaskMonitor monitor;
    double t0 = NowMs();
    RecalculateSelectedCustomerBalances(monitor, profile, ids.data(), int(ids.size()));
    double recalc = NowMs() - t0;
    // Again with nothing moved since: what a user's second 4060 costs.
    t0 = NowMs();
    RecalculateSelectedCustomerBalances(monitor, profile, ids.data(), int(ids.size()));
    double again = NowMs() - t0;
    // Once the written records are older than the file system's clock step and were read
    // once, a further run finds everything in memory: what a user's later 4060 costs.
    usleep(300000);
    RecalculateSelectedCustomerBalances(monitor, profile, ids.data(), int(ids.size()));
    // The floor and the settled run are the best of 21, taken in turns so both meet the
    // same moments: on a shared machine a single few-millisecond figure is mostly other
    // people's load.
    double floor = 1e18, floorCpu = 1e18, settled = 1e18, settledCpu = 1e18, keyedFloor = 1e18, keyedFloorCpu = 1e18;
    auto time = [](auto&& step, double& least, double& leastCpu) {
        double start = NowMs(), cpuStart = CpuMs();
        step();
        least = std::min(least, NowMs() - start);
        leastCpu = std::min(leastCpu, CpuMs() - cpuStart);
    };
    for (int i = 0; i < 21; i++) {
        time([&] { Walk(folder.c_str(), {"Invoices", "Payments", "CreditNotes"}, nullptr); }, floor, floorCpu);
        time([&] { WalkByKeys(folder.c_str(), {"Invoices", "Payments", "CreditNotes"}); }, keyedFloor, keyedFloorCpu);
        time([&] { RecalculateSelectedCustomerBalances(monitor, profile, ids.data(), int(ids.size())); }, settled,
             settledCpu);
    }
    t0 = NowMs();
    Walk(folder.c_str(), {"Invoices", "InvoicesDrafts"}, nullptr);
    double searchFloor = NowMs() - t0;
    t0 = NowMs();
    Walk(folder.c_str(), {"Invoices", "InvoicesDrafts"}, "取引先7");
    double search = NowMs() - t0;
    // The ordinary 4060 finds the stored balances already right and writes nothing: that
    // run is the one held against the goal. The first run rewrites every customer, each
    // a locked, durable save of its own, and is shown apart.
    printf("floor: walk of Invoices, Payments, CreditNotes:        %.1f ms (cpu %.1f ms)\n", floor, floorCpu);
    printf("4060 over %d customers, balances already right:      %.1f ms  ratio %.2f (goal 1.5); cpu %.1f ms, "
           "ratio %.2f\n",
           customers, settled, settled / floor, settledCpu, settledCpu / floorCpu);
    printf("apart: the floor reading by keys:                     %.1f ms (cpu %.1f ms); 4060 to it: ratio %.2f\n",
           keyedFloor, keyedFloorCpu, settled / keyedFloor);
    printf("apart: first 4060, all %d stored balances wrong:      %.1f ms  ratio %.2f (%d durable saves)\n",
           customers, recalc, recalc / floor, customers);
    printf("apart: 4060 at once again (records just written):    %.1f ms  ratio %.2f\n", again, again / floor);
    printf("walk of both invoice tables:            %.1f ms\n", searchFloor);
    printf("invoice search of one customer:         %.1f ms  ratio %.2f\n", search, search / searchFloor);
    return 0;
}
