// Statements of every customer of a generated business (2,000 customers, 20,000
// invoices, 8,000 payments, 2,000 credit notes over one year) to PDF: each statement
// walking the three tables on its own, then all of them from one shared index, beside
// the floor of reading every document once, then the shared run again as a batch on
// several threads. A plain program: the walking way is timed on a sample of customers,
// since all 2,000 would read 64 million records.
//   statement_bench [customers] [walkedSample] [keepFolder|-] [threads]
// With keepFolder, each statement of the shared run is kept there as statementNNNN.pdf
// and of the batch as threadedNNNN.pdf, both dated 2026-12-01 (to compare the PDFs
// of two builds and of the two runs byte for byte). threads defaults to one per
// processor (at most 8).
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/records/LProfile.h"
#include "app/render/StatementLedger.h"
#include "app/render/StatementBatch.h"
#include "app/render/StatementRef.h"
#include "app/render/StatementRender.h"
#include "framework/core/LDate.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "app/render/SampleBusiness.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The process's processor time: on a shared, loaded machine the wall clock also counts
// the time other programs held the processor.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Write(const LRecordTable& table, const char* id, const char* customer, int dayOfYear, const char* key,
           int64_t amount, bool refund = false) {
    LRecord r;
    table.BindRecord(r, id);
    time_t t = 0;
    LDateTimeFromFields(t, 2026, 1, 1 + dayOfYear, 12, 0, 0);
    char date[260];
    LDateToText(t, date);
    r.SetString("Customer", customer);
    r.SetString("Date", date);
    r.SetInt64(key, amount);
    if (refund) r.SetBool("IsRefund", true);
    table.WriteRecord(r);
}

}  // namespace

int main(int argc, char** argv) {
    int customers = argc > 1 ? atoi(argv[1]) : 2000;
    int sample = argc > 2 ? atoi(argv[2]) : 20;
    const char* keep = argc > 3 && strcmp(argv[3], "-") != 0 ? argv[3] : nullptr;
    int threads = argc > 4 ? atoi(argv[4]) : StatementBatch::ThreadsFor(size_t(customers));
    testsupport::ScopedUserHome home;
    testsupport::TempDir folder;
    LProfile profile;
    testsupport::OpenBusinessFolder(profile, folder.Path());
    LRecordTable invoices, payments, credits, names;
    invoices.OpenFolder(profile.dataFolder, "Invoices");
    payments.OpenFolder(profile.dataFolder, "Payments");
    credits.OpenFolder(profile.dataFolder, "CreditNotes");
    names.OpenFolder(profile.dataFolder, "Customers");
    Clock::time_point start = Clock::now();
    char id[64], customer[64];
    for (int c = 0; c < customers; c++) {
        snprintf(customer, sizeof customer, "顧客%04d", c);
        LRecord r;
        names.BindRecord(r, customer);
        r.SetString("Address", "東京都千代田区丸の内1-1");
        names.WriteRecord(r);
        for (int i = 0; i < 10; i++) {
            snprintf(id, sizeof id, "%d", c * 10 + i + 1);
            Write(invoices, id, customer, (c + i * 37) % 365, "Total", 10000 + i);
        }
        for (int i = 0; i < 4; i++) {
            snprintf(id, sizeof id, "P%d", c * 4 + i + 1);
            Write(payments, id, customer, (c + i * 91) % 365, "Amount", 5000, i == 3);
        }
        snprintf(id, sizeof id, "C%d", c + 1);
        Write(credits, id, customer, (c * 7) % 365, "Total", 1000);
    }
    printf("generated %d customers, %d documents in %.1f s\n", customers, customers * 15, Seconds(start));

    time_t periodStart = 0, periodEnd = 0;
    LDateTimeFromFields(periodStart, 2026, 7, 1, 0, 0, 0);
    LDateTimeFromFields(periodEnd, 2026, 12, 31, 23, 59, 59);
    std::string pdf = folder.Sub("statement.pdf");
    auto render = [&](int c, const StatementLedgerIndex* index) {
        snprintf(customer, sizeof customer, "顧客%04d", c);
        std::string path = pdf;
        if (keep && index) {
            char name[64];
            snprintf(name, sizeof name, "/statement%04d.pdf", c);
            path = std::string(keep) + name;
        }
        StatementRef ref;
        ref.business = &profile;
        ref.customer = customer;
        ref.periodMode = 1;
        ref.periodStart = periodStart;
        ref.periodEnd = periodEnd;
        ref.sortByDate = true;
        ref.ascending = true;
        ref.index = index;
        LPdfPageCanvas canvas(path.c_str(), 5, 0, 72);
        if (keep) canvas.SetCreationDate("2026-12-01T00:00:00Z");
        StatementRenderPdf(&canvas, &ref);
        canvas.Close();
    };

    // The floor: every document read once.
    start = Clock::now();
    double cpuStart = CpuSeconds();
    StatementLedgerIndex index;
    index.Build(profile);
    double floor = Seconds(start);
    double cpuFloor = CpuSeconds() - cpuStart;
    printf("floor: %zu documents read once in %.3f s\n", index.DocumentCount(), floor);

    start = Clock::now();
    int walkedCount = std::min(sample, customers);
    for (int c = 0; c < walkedCount; c++) render(c * (customers / walkedCount), nullptr);
    double walked = Seconds(start) / walkedCount;

    start = Clock::now();
    cpuStart = CpuSeconds();
    index.Build(profile);
    for (int c = 0; c < customers; c++) render(c, &index);
    double shared = Seconds(start) / customers;
    double cpuShared = CpuSeconds() - cpuStart;

    // The same statements as a batch on several threads, handed out in order.
    std::vector<std::string> customerNames;
    for (int c = 0; c < customers; c++) {
        snprintf(customer, sizeof customer, "顧客%04d", c);
        customerNames.push_back(customer);
    }
    start = Clock::now();
    cpuStart = CpuSeconds();
    index.Build(profile);
    double batchIndex = Seconds(start);
    std::vector<StatementRef> refs(static_cast<size_t>(customers));
    for (int c = 0; c < customers; c++) {
        StatementRef& ref = refs[size_t(c)];
        ref.business = &profile;
        ref.customer = customerNames[size_t(c)].c_str();
        ref.periodMode = 1;
        ref.periodStart = periodStart;
        ref.periodEnd = periodEnd;
        ref.sortByDate = true;
        ref.ascending = true;
        ref.index = &index;
    }
    int failed = 0;
    {
        auto write = [&](const StatementRef& ref, size_t k) {
            std::string path;
            if (keep) {
                char name[64];
                snprintf(name, sizeof name, "/threaded%04zu.pdf", k);
                path = std::string(keep) + name;
            } else {
                path = folder.Sub("statement-" + std::to_string(gettid()) + ".pdf");
            }
            LPdfPageCanvas canvas(path.c_str(), 5, 0, 72);
            if (keep) canvas.SetCreationDate("2026-12-01T00:00:00Z");
            StatementRenderPdf(&canvas, &ref);
            return canvas.Close();
        };
        StatementBatch batch(profile, refs, write, nullptr, threads, size_t(4 * threads));
        for (size_t k = 0; k < refs.size(); k++)
            if (!batch.Wait(k)) failed++;
    }
    double batched = Seconds(start) / customers;
    double cpuBatched = CpuSeconds() - cpuStart;

    printf("each statement walking the tables: %.1f ms per statement (%d sampled)\n", walked * 1000, walkedCount);
    printf("shared index (its one pass included): %.2f ms per statement over %d\n", shared * 1000, customers);
    printf("walking / shared: %.0fx\n", walked / shared);
    printf("all statements, walking (estimated): %.0f s; shared: %.1f s; floor: %.2f s\n", walked * customers,
           shared * customers, floor);
    printf("shared run / floor: %.1fx; walking run / floor: %.0fx\n", shared * customers / floor,
           walked * customers / floor);
    printf("processor time: shared run %.2f s (%.2f ms per statement), floor %.2f s, shared run / floor %.1fx\n",
           cpuShared, cpuShared * 1000 / customers, cpuFloor, cpuShared / cpuFloor);
    printf("batch on %d threads: %.2f ms per statement (index pass %.2f s), batch / floor %.1fx (wall); processor "
           "time %.2f s, batch / floor %.1fx%s\n",
           threads, batched * 1000, batchIndex, batched * customers / floor, cpuBatched, cpuBatched / cpuFloor,
           failed ? " (SOME FAILED)" : "");
    return failed ? 1 : 0;
}
