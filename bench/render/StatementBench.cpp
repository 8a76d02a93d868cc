// Statements of every customer of a generated business (2,000 customers, 20,000
// invoices, 8,000 payments, 2,000 credit notes over one year) to PDF: a sample of
// statements given no index (each finds the business's current one), then all of them
// from one index of their own, beside the floor of reading every document once, then
// the shared run again as a batch on several threads.
//   statement_bench [customers] [walkedSample] [keepFolder|-] [threads]
//   statement_bench --ratio [customers] [rounds]: the statements beside the floor only
//   (see RatioRounds); its children --floor, --ledgers and --statements <folder>
//   <customers> run alone on a business that --generate <folder> <customers> made.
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

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/records/LProfile.h"
#include "app/render/ReportTable.h"
#include "app/render/StatementLedger.h"
#include "app/render/StatementBatch.h"
#include "app/render/StatementRef.h"
#include "app/render/StatementRender.h"
#include "framework/core/LDate.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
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

// The record name of generated customer c: "顧客" and at least four digits, as "%04d"
// writes them, made without the formatter: a statement run is handed its customers'
// names, and making them is no part of what the children time.
void CustomerName(int c, char* out) {
    static const char kPrefix[] = "顧客";
    memcpy(out, kPrefix, sizeof kPrefix - 1);
    char* at = out + sizeof kPrefix - 1;
    char digits[12];
    int n = 0;
    for (unsigned v = unsigned(c); v || n < 4; v /= 10) digits[n++] = char('0' + v % 10);
    while (n) *at++ = digits[--n];
    *at = 0;
}

// One generated document, saved with its table's others in bulk.
std::unique_ptr<LRecord> Document(const LRecordTable& table, const char* id, const char* customer, int dayOfYear,
                                  const char* key, int64_t amount, bool refund = false) {
    auto r = std::make_unique<LRecord>();
    table.BindRecord(*r, id);
    time_t t = 0;
    LDateTimeFromFields(t, 2026, 1, 1 + dayOfYear, 12, 0, 0);
    char date[260];
    LDateToText(t, date);
    r->SetString("Customer", customer);
    r->SetString("Date", date);
    r->SetInt64(key, amount);
    if (refund) r->SetBool("IsRefund", true);
    return r;
}

// Records waiting for one bulk save of their table.
struct Pending {
    const LRecordTable* table;
    std::vector<std::unique_ptr<LRecord>> records;
    void Add(std::unique_ptr<LRecord> record) {
        records.push_back(std::move(record));
        if (records.size() >= 1000) Flush();
    }
    void Flush() {
        std::vector<LRecord*> list;
        for (auto& r : records) list.push_back(r.get());
        table->WriteRecords(list.data(), list.size());
        records.clear();
    }
};

// A business of customers customers, each with ten invoices, four payments (the last a
// refund) and a credit note over 2026.
void Generate(LProfile& profile, int customers) {
    LRecordTable invoices, payments, credits, names;
    invoices.OpenFolder(profile.dataFolder, "Invoices");
    payments.OpenFolder(profile.dataFolder, "Payments");
    credits.OpenFolder(profile.dataFolder, "CreditNotes");
    names.OpenFolder(profile.dataFolder, "Customers");
    Pending invoiceSaves{&invoices, {}}, paymentSaves{&payments, {}}, creditSaves{&credits, {}}, nameSaves{&names, {}};
    char id[64], customer[64];
    for (int c = 0; c < customers; c++) {
        CustomerName(c, customer);
        auto r = std::make_unique<LRecord>();
        names.BindRecord(*r, customer);
        r->SetString("Address", "東京都千代田区丸の内1-1");
        nameSaves.Add(std::move(r));
        for (int i = 0; i < 10; i++) {
            snprintf(id, sizeof id, "%d", c * 10 + i + 1);
            invoiceSaves.Add(Document(invoices, id, customer, (c + i * 37) % 365, "Total", 10000 + i));
        }
        for (int i = 0; i < 4; i++) {
            snprintf(id, sizeof id, "P%d", c * 4 + i + 1);
            paymentSaves.Add(Document(payments, id, customer, (c + i * 91) % 365, "Amount", 5000, i == 3));
        }
        snprintf(id, sizeof id, "C%d", c + 1);
        creditSaves.Add(Document(credits, id, customer, (c * 7) % 365, "Total", 1000));
    }
    for (Pending* p : {&invoiceSaves, &paymentSaves, &creditSaves, &nameSaves}) p->Flush();
}

StatementRef Reference(LProfile& profile, const char* customer, time_t periodStart, time_t periodEnd,
                       const StatementLedgerIndex* index) {
    StatementRef ref;
    ref.business = &profile;
    ref.customer = customer;
    ref.periodMode = 1;
    ref.periodStart = periodStart;
    ref.periodEnd = periodEnd;
    ref.sortByDate = true;
    ref.ascending = true;
    ref.index = index;
    return ref;
}

// The floor: every document of the three tables read once, as the statements read it
// (its customer, date and amount), and nothing written.
size_t ReadEveryDocumentOnce(LProfile& profile) {
    size_t count = 0;
    int64_t sum = 0;
    char text[kShortTextSize];
    for (const char* name : {"Invoices", "Payments", "CreditNotes"}) {
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, name);
        LRecord record;
        LRecordEnumerator* walk = table.EnumerateRecords(record);
        for (; walk && record.IsBound(); walk->Next(record)) {
            record.GetString("Customer", "", text);
            record.GetString("Date", "", text);
            sum += record.GetInt64(strcmp(name, "Payments") == 0 ? "Amount" : "Total", 0);
            count++;
        }
        if (walk) walk->DeleteThis();
    }
    return sum == INT64_MIN ? 0 : count;
}

double UsageMs(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The processor time (user and system) this process has taken so far, ms.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return UsageMs(usage);
}

// The processor time of a child of RatioRounds: the whole process, and its work alone,
// from the start of main (the loading of the program and its libraries left out) to its
// end; ms, -1 when the child failed.
struct ChildTimes {
    double whole = -1;
    double work = -1;
};

// This program run again as a child with arguments (a fresh process: nothing of this
// one's memory or record cache); it writes the processor time of its work to its
// standard output.
ChildTimes ChildCpuMs(const std::vector<std::string>& arguments) {
    fflush(stdout);
    std::vector<char*> argv;
    static char self[] = "/proc/self/exe";
    argv.push_back(self);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    int spawned = posix_spawn(&child, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ChildTimes times;
    if (spawned != 0) {
        close(out[0]);
        return times;
    }
    char text[64] = {};
    ssize_t got = read(out[0], text, sizeof text - 1);
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return times;
    if (got <= 0 || sscanf(text, "%lf", &times.work) != 1) return times;
    times.whole = UsageMs(usage);
    return times;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The children of RatioRounds, on the business in folder: the floor, and the statements
// of every customer (their PDFs written to one file in turn). 0 when all went well.
int FloorChild(const char* folder, int customers) {
    LProfile business;
    testsupport::OpenBusinessFolder(business, folder);
    return ReadEveryDocumentOnce(business) == size_t(customers) * 15 ? 0 : 1;
}

int StatementsChild(const char* folder, int customers) {
    LProfile business;
    testsupport::OpenBusinessFolder(business, folder);
    time_t periodStart = 0, periodEnd = 0;
    LDateTimeFromFields(periodStart, 2026, 7, 1, 0, 0, 0);
    LDateTimeFromFields(periodEnd, 2026, 12, 31, 23, 59, 59);
    std::string pdf = std::string(folder) + "/statement.pdf";
    StatementLedgerIndex index;
    index.Build(business);
    char customer[64];
    for (int c = 0; c < customers; c++) {
        CustomerName(c, customer);
        StatementRef ref = Reference(business, customer, periodStart, periodEnd, &index);
        LPdfPageCanvas canvas(pdf.c_str(), 5, 0, 72);
        StatementRenderPdf(&canvas, &ref);
        if (!canvas.Close()) return 1;
    }
    return 0;
}

// The statements of every customer up to their drawing: the index's one pass, then for
// each customer its record, its ledger and the table rows and totals its page prints.
int LedgersChild(const char* folder, int customers) {
    LProfile business;
    testsupport::OpenBusinessFolder(business, folder);
    time_t periodStart = 0, periodEnd = 0;
    LDateTimeFromFields(periodStart, 2026, 7, 1, 0, 0, 0);
    LDateTimeFromFields(periodEnd, 2026, 12, 31, 23, 59, 59);
    StatementLedgerIndex index;
    index.Build(business);
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    char customer[64];
    size_t rows = 0;
    for (int c = 0; c < customers; c++) {
        CustomerName(c, customer);
        StatementRef ref = Reference(business, customer, periodStart, periodEnd, &index);
        LRecord record;
        if (!StatementReadCustomer(ref, record)) return 1;
        StatementLedger ledger;
        StatementBuildLedger(ref, record, time(nullptr), ledger);
        ReportTable table;
        ReportTableReset(table, &business, nullptr);
        StatementLedgerAppendRows(ledger, options, &business, table);
        StatementLedgerAppendTotals(ledger, &business, table);
        for (const ReportRow* row = table.rows; row; row = row->next) rows++;
        ReportFreeRows(table);
    }
    return rows > size_t(customers) ? 0 : 1;
}

// statement_bench --ratio [customers] [rounds]: each round, each in a process of its own
// (so each reads the documents from their files, as a first run does) and each first in
// every other round, the floor and the statements of every customer on one thread (the
// index's one pass over the documents, then each statement's PDF written to a file).
constexpr int kLedgerRoundsPerPdfRound = 5;

int RatioRounds(int customers, int rounds) {
    testsupport::ScopedUserHome home;
    testsupport::TempDir folder;
    LProfile profile;
    testsupport::OpenBusinessFolder(profile, folder.Path());
    Clock::time_point start = Clock::now();
    Generate(profile, customers);
    printf("generated %d customers, %d documents in %.1f s\n", customers, customers * 15, Seconds(start));
    const std::string count = std::to_string(customers);
    const std::vector<std::string> floor = {"--floor", folder.Path(), count};
    const std::vector<std::string> ledgers = {"--ledgers", folder.Path(), count};
    const std::vector<std::string> statements = {"--statements", folder.Path(), count};
    // As a business is most of the time: its folders settled and their listings kept
    // (a first walk of a settled folder keeps it; each child starts from it).
    usleep(300000);
    if (ChildCpuMs(floor).whole < 0) return 1;
    // Per round, in turn first: the floor, the ledgers, the PDFs; each whole and its work
    // alone. The floor's work is some 20 ms, where one scheduling hiccup is a tenth of
    // it: the floor and the ledgers (a tenth of a second a pair) run five times as many
    // rounds as the PDFs (seconds), so their medians stand still from run to run.
    std::vector<double> whole[3], work[3];
    // A round's two neighbours share its moment's load (a busy sibling thread of the
    // processor, the disk): the ratio is the median of the rounds' own ratios, which a
    // slower stretch of the run shifts on both sides alike.
    std::vector<double> pairRatios;
    const auto keep = [&](int k, const ChildTimes& t) {
        whole[k].push_back(t.whole);
        work[k].push_back(t.work);
    };
    for (int round = 0; round < rounds * kLedgerRoundsPerPdfRound; round++) {
        ChildTimes f, l, p;
        const bool pdfs = round < rounds;
        if (round % 2) f = ChildCpuMs(floor);
        l = ChildCpuMs(ledgers);
        if (pdfs) p = ChildCpuMs(statements);
        if (!(round % 2)) f = ChildCpuMs(floor);
        if (f.whole <= 0 || l.whole <= 0 || (pdfs && p.whole <= 0)) {
            printf("a round failed\n");
            return 1;
        }
        keep(0, f);
        keep(1, l);
        if (pdfs) keep(2, p);
        pairRatios.push_back(l.work / f.work);
    }
    double f = Median(whole[0]), l = Median(whole[1]), p = Median(whole[2]);
    double fw = Median(work[0]), lw = Median(work[1]), pw = Median(work[2]);
    printf("statements of %d customers, one thread, medians of %d rounds (the PDFs' of %d) of processor time: floor "
           "%.0f ms, ledgers %.0f ms (%.2fx), with their PDF files %.0f ms (%.2fx, %.2f ms a file); after start-up: "
           "floor %.1f ms, ledgers %.1f ms (%.2fx), with their PDF files %.1f ms (%.2fx)\n",
           customers, rounds * kLedgerRoundsPerPdfRound, rounds, f, l, l / f, p, p / f, (p - l) / customers, fw, lw, lw / fw, pw, pw / fw);
    // Both sides are new processes: what loading the program and its libraries costs
    // both alike is left out, each process timing its own work from the start of main.
    const double paired = Median(pairRatios);
    printf("after start-up, the median of the %zu rounds' own ratios: %.2fx\n", pairRatios.size(), paired);
    printf("FIGURE\tstatements of %d customers up to their drawing (ledgers, rows, totals), one thread, vs reading "
           "every document once (processor time after start-up, median of the rounds' ratios)\t%.1f ms\t%.1f ms\t%.2f\t<= 2\n",
           customers, lw, fw, paired);
    printf("FIGURE\tstatements of %d customers up to their drawing (ledgers, rows, totals), one thread, vs reading "
           "every document once (processor time of whole processes)\t%.0f ms\t%.0f ms\t%.2f\t<= 2\n",
           customers, l, f, l / f);
    // Without a goal of its own: drawing a page costs what no reading of documents can
    // stand beside; it shows what the PDF files add to the ledgers.
    printf("FIGURE\tstatements of %d customers as PDF files, one thread, vs reading every document once (processor "
           "time after start-up)\t%.1f ms\t%.1f ms\t%.2f\t-\n",
           customers, pw, fw, pw / fw);
    return 0;
}

// A child's work and its processor time after start-up, written for ChildCpuMs.
int TimedChild(int (*work)(const char*, int), const char* folder, int customers) {
    const double start = ProcessCpuMs();
    const int result = work(folder, customers);
    printf("%.3f\n", ProcessCpuMs() - start);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--ratio") == 0)
        return RatioRounds(argc > 2 ? atoi(argv[2]) : 2000, argc > 3 ? atoi(argv[3]) : 3);
    if (argc == 4 && strcmp(argv[1], "--generate") == 0) {
        LProfile business;
        testsupport::OpenBusinessFolder(business, argv[2]);
        Generate(business, atoi(argv[3]));
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "--floor") == 0) return TimedChild(FloorChild, argv[2], atoi(argv[3]));
    if (argc == 4 && strcmp(argv[1], "--statements") == 0) return TimedChild(StatementsChild, argv[2], atoi(argv[3]));
    if (argc == 4 && strcmp(argv[1], "--ledgers") == 0) return TimedChild(LedgersChild, argv[2], atoi(argv[3]));
    int customers = argc > 1 ? atoi(argv[1]) : 2000;
    int sample = argc > 2 ? atoi(argv[2]) : 20;
    const char* keep = argc > 3 && strcmp(argv[3], "-") != 0 ? argv[3] : nullptr;
    int threads = argc > 4 ? atoi(argv[4]) : StatementBatch::ThreadsFor(size_t(customers));
    testsupport::ScopedUserHome home;
    testsupport::TempDir folder;
    LProfile profile;
    testsupport::OpenBusinessFolder(profile, folder.Path());
    Clock::time_point start = Clock::now();
    Generate(profile, customers);
    char customer[64];
    printf("generated %d customers, %d documents in %.1f s\n", customers, customers * 15, Seconds(start));

    time_t periodStart = 0, periodEnd = 0;
    LDateTimeFromFields(periodStart, 2026, 7, 1, 0, 0, 0);
    LDateTimeFromFields(periodEnd, 2026, 12, 31, 23, 59, 59);
    std::string pdf = folder.Sub("statement.pdf");
    auto render = [&](int c, const StatementLedgerIndex* index) {
        CustomerName(c, customer);
        std::string path = pdf;
        if (keep && index) {
            char name[64];
            snprintf(name, sizeof name, "/statement%04d.pdf", c);
            path = std::string(keep) + name;
        }
        StatementRef ref = Reference(profile, customer, periodStart, periodEnd, index);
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
    printf("floor: %d documents read once in %.3f s\n", customers * 15, floor);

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
        CustomerName(c, customer);
        customerNames.push_back(customer);
    }
    start = Clock::now();
    cpuStart = CpuSeconds();
    index.Build(profile);
    double batchIndex = Seconds(start);
    std::vector<StatementRef> refs(static_cast<size_t>(customers));
    for (int c = 0; c < customers; c++) {
        refs[size_t(c)] = Reference(profile, customerNames[size_t(c)].c_str(), periodStart, periodEnd, &index);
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

    printf("each statement without an index of its own: %.1f ms per statement (%d sampled)\n", walked * 1000,
           walkedCount);
    printf("shared index (its one pass included): %.2f ms per statement over %d\n", shared * 1000, customers);
    printf("without / shared: %.1fx\n", walked / shared);
    printf("all statements, without (estimated): %.0f s; shared: %.1f s; floor: %.2f s\n", walked * customers,
           shared * customers, floor);
    printf("shared run / floor: %.1fx; run without / floor: %.0fx\n", shared * customers / floor,
           walked * customers / floor);
    printf("processor time: shared run %.2f s (%.2f ms per statement), floor %.2f s, shared run / floor %.1fx\n",
           cpuShared, cpuShared * 1000 / customers, cpuFloor, cpuShared / cpuFloor);
    printf("batch on %d threads: %.2f ms per statement (index pass %.2f s), batch / floor %.1fx (wall); processor "
           "time %.2f s, batch / floor %.1fx%s\n",
           threads, batched * 1000, batchIndex, batched * customers / floor, cpuBatched, cpuBatched / cpuFloor,
           failed ? " (SOME FAILED)" : "");
    return failed ? 1 : 0;
}
