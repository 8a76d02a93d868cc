// Figures of the record store: opening a large table and walking its ids, reading
// records, saving records. Run by hand: build/tests/records_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {
// Must stay at 10,000 or more, since Read10k opens ids 1 to 10000 and Save1k ids 1 to 1000.
constexpr int kLargeTable = 100000;

// One folder of 100,000 small records, written once per run.
struct Fixture {
    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    Fixture() {
        std::string folder = dir.Path() + "/Customers";
        benchmark::DoNotOptimize(system(("mkdir -p " + folder).c_str()));
        // Files are written directly rather than through LRecordTable, so the text must already be
        // in the stored form: i = 7 gives 7.dat holding Name=Customer%207&City=Tokyo&Balance=7.
        for (int i = 1; i <= kLargeTable; i++)
            testsupport::WriteFile(folder + "/" + std::to_string(i) + ".dat",
                                   "Name=Customer%20" + std::to_string(i) + "&City=Tokyo&Balance=" + std::to_string(i));
    }
};
Fixture& Large() {
    // Built on the first call; each benchmark calls this before its timing loop, so writing the
    // files is never timed.
    static Fixture fixture;
    return fixture;
}

void OpenAndEnumerate100k(benchmark::State& state) {
    Fixture& f = Large();
    for (auto _ : state) {
        // Declared inside the loop so that opening the table is part of the figure.
        LRecordTable table;
        table.Open(f.dir.Path().c_str(), "Customers", "ID");
        LRecord record;
        int count = 0;
        for (LRecordEnumerator walk(table, record); record.IsBound(); walk.Next(record)) count++;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(OpenAndEnumerate100k)->Unit(benchmark::kMillisecond)->Iterations(1);

void Read10k(benchmark::State& state) {
    Fixture& f = Large();
    LRecordTable table;
    table.Open(f.dir.Path().c_str(), "Customers", "ID");
    for (auto _ : state) {
        for (int i = 1; i <= 10000; i++) {
            LRecord record;
            benchmark::DoNotOptimize(table.OpenRecord(record, std::to_string(i).c_str()));
        }
    }
}
// The time shown is for one pass of 10,000 reads: 30 ms means 3 microseconds a record.
BENCHMARK(Read10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void Save1k(benchmark::State& state) {
    Fixture& f = Large();
    LRecordTable table;
    table.Open(f.dir.Path().c_str(), "Customers", "ID");
    int round = 0;
    for (auto _ : state) {
        // Gives each pass a new value (1, 2, 3), so no save repeats the value the pass before it
        // stored.
        round++;
        for (int i = 1; i <= 1000; i++) {
            LRecord record;
            table.OpenRecord(record, std::to_string(i).c_str());
            record.SetInt("Round", round);
            benchmark::DoNotOptimize(record.Flush());
        }
    }
}
BENCHMARK(Save1k)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
