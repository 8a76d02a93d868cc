// Time of a logon for an address without an account beside a wrong password for a real
// one, at the default hash cost: the two must not tell an observer which addresses
// have accounts. Compare the two medians (20 repetitions each).
#include <benchmark/benchmark.h>

#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "support/TempDir.h"

namespace {

struct Accounts {
    Accounts() {
        LSharedFolderPathCachedReset();
        LRecordTable table;
        WebAccountsOpenTable(table);
        LRecord record;
        table.BindRecord(record, "alice@example.jp");
        WebAccountSetPassword(record, "secret1");
        record.SetString("Enabled", "1");
        table.WriteRecord(record);
    }
    testsupport::ScopedUserHome home;
};

Accounts& Shared() {
    static Accounts accounts;
    return accounts;
}

void BM_LogonUnknownUser(benchmark::State& state) {
    Shared();
    for (auto _ : state) benchmark::DoNotOptimize(WebAccountVerifyLogon("nobody@example.jp", "guess12"));
}

void BM_LogonWrongPassword(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WebAccountVerifyLogon("alice@example.jp", "guess12"));
        // Keep the account below its lock-out, which answers without a hash.
        state.PauseTiming();
        WebAccountVerifyLogon("alice@example.jp", "secret1");
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_LogonUnknownUser)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogonWrongPassword)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
