// The record store beside SQLite on the same generated data, in one run, alternating
// the two so that both see the same machine load. SQLite runs as an application would
// use it for this data: WAL journal, synchronous=FULL, one transaction per save.
//   store_bench [folder] [rounds] [large|bulk|small|reads|reads-settled]   (only those figures)
// Prints the time of each step for both and the ratio store / SQLite (lower is better),
// then the large-table figures of the store alone.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "bench/store/StoreBenchCommon.h"

namespace {
using namespace storebench;
constexpr int kLargeTable = 100000;

void RemoveTree(const std::string& path) {
    std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", path.c_str());
}

struct Times {
    double create = 0, update = 0, read = 0, walkCold = 0, walkWarm = 0, readAgain = 0;
    // The floor's reads of the very files the store read first, just before or after it.
    double floorRead = 0;
    // Process time of the same steps.
    double cpu[6] = {};
};

long g_sink = 0;

// Copies the record files "1.dat" to "<kRecords>.dat" of from into the new folder to as
// a save puts them (a temp file renamed into place, not flushed); returns to.
std::string CopyRecordFiles(const std::string& from, const std::string& to) {
    mkdir(to.c_str(), 0700);
    std::string temp = to + "/.~copy.tmp";
    std::vector<char> text;
    for (int i = 1; i <= kRecords; i++) {
        std::string name = "/" + std::to_string(i) + ".dat";
        // Without touching the access time: the store's own first read still writes it.
        int in = open((from + name).c_str(), O_RDONLY | O_NOATIME);
        struct stat st;
        if (in < 0 || fstat(in, &st) != 0) abort();
        text.resize(size_t(st.st_size));
        if (read(in, text.data(), text.size()) != ssize_t(text.size())) abort();
        close(in);
        int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || write(out, text.data(), text.size()) != ssize_t(text.size())) abort();
        close(out);
        if (rename(temp.c_str(), (to + name).c_str()) != 0) abort();
    }
    return to;
}

// floorFirst: the floor reads the files before the store's first read, not after it.
Times RunStore(const std::string& folder, bool floorFirst = false) {
    Times t;
    LRecordTable table;
    table.Open(folder.c_str(), "Bench", "ID");
    std::vector<std::string> ids;
    double start = NowMs();
    for (int i = 0; i < kRecords; i++) {
        LRecord r;
        table.NewRecord(r);
        for (int f = 0; f < kFields; f++) r.SetString(FieldName(f).c_str(), FieldText(i, f).c_str());
        r.SetInt64("Counter", 0);
        if (!r.Flush()) abort();
        ids.push_back(r.GetId());
    }
    t.create = NowMs() - start;
    // The floor reads copies of the same records at the same moment as the store's first
    // reads, in turns: both are first reads of files after writes (which also write the
    // files' access times), under one machine load. The copies are made before the
    // updates, so that the system has written them out before the reads begin.
    std::string floorFolder = CopyRecordFiles(folder + "/Bench", folder + "/Floor");
    start = NowMs();
    for (const std::string& id : ids)
        if (!table.AddInt64(id.c_str(), "Counter", 1)) abort();
    t.update = NowMs() - start;
    start = NowMs();
    double cpuStart = CpuMs();
    auto readAll = [&] {
        for (const std::string& id : ids) {
            LRecord r;
            if (!table.OpenRecord(r, id.c_str())) abort();
            for (int f = 0; f < kFields; f++) g_sink += r.HasValue(FieldName(f).c_str());
        }
    };
    if (floorFirst) {
        t.floorRead = FloorReadAll(floorFolder, kRecords);
        start = NowMs();
        cpuStart = CpuMs();
    }
    readAll();
    t.read = NowMs() - start;
    t.cpu[2] = CpuMs() - cpuStart;
    if (!floorFirst) t.floorRead = FloorReadAll(floorFolder, kRecords);
    // A record is kept in memory only once its file time has passed the clock step.
    usleep(300000);
    for (int pass = 0; pass < 2; pass++) {
        start = NowMs();
        cpuStart = CpuMs();
        LRecord r;
        LRecordEnumerator* walk = table.EnumerateRecords(r);
        while (r.IsBound()) {
            g_sink += r.GetInt64("Counter", 0);
            walk->Next(r);
        }
        delete walk;
        (pass ? t.walkWarm : t.walkCold) = NowMs() - start;
        t.cpu[3 + pass] = CpuMs() - cpuStart;
    }
    // Reading by id again: each record was read once before.
    start = NowMs();
    cpuStart = CpuMs();
    readAll();
    t.readAgain = NowMs() - start;
    t.cpu[5] = CpuMs() - cpuStart;
    // Profiling aid: reads by id of files this process has not kept, again and again,
    // in turns with the floor's reads of the same files.
    std::vector<double> firstReads, floorReads;
    for (int pass = getenv("STORE_BENCH_FIRST_READS") ? atoi(getenv("STORE_BENCH_FIRST_READS")) : 0; pass > 0; pass--) {
        RecordCacheSetBudget(256ull << 20);
        start = NowMs();
        readAll();
        firstReads.push_back(NowMs() - start);
        floorReads.push_back(FloorReadAll(folder + "/Bench", kRecords));
    }
    if (!firstReads.empty())
        printf("first read all by id %.1f ms, floor %.1f ms: %.2fx\n", Median(firstReads), Median(floorReads),
               Median(firstReads) / Median(floorReads));
    return t;
}

Times RunSqlite(const std::string& folder) {
    Times t;
    std::string file = folder + "/bench.sqlite";
    sqlite3* db = OpenSqlite(file);
    std::string create = "CREATE TABLE bench (id INTEGER PRIMARY KEY";
    std::string insert = "INSERT INTO bench (";
    std::string marks;
    for (int f = 0; f < kFields; f++) {
        create += ", " + FieldName(f) + " TEXT";
        insert += FieldName(f) + ", ";
        marks += "?, ";
    }
    create += ", Counter INTEGER)";
    insert += "Counter) VALUES (" + marks + "0)";
    Check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db);
    sqlite3_stmt *ins, *upd, *sel, *scan;
    Check(sqlite3_prepare_v2(db, insert.c_str(), -1, &ins, nullptr), db);
    Check(sqlite3_prepare_v2(db, "UPDATE bench SET Counter = Counter + 1 WHERE id = ?", -1, &upd, nullptr), db);
    Check(sqlite3_prepare_v2(db, "SELECT * FROM bench WHERE id = ?", -1, &sel, nullptr), db);
    Check(sqlite3_prepare_v2(db, "SELECT * FROM bench", -1, &scan, nullptr), db);
    std::vector<sqlite3_int64> ids;
    double start = NowMs();
    for (int i = 0; i < kRecords; i++) {
        std::vector<std::string> texts;
        for (int f = 0; f < kFields; f++) texts.push_back(FieldText(i, f));
        for (int f = 0; f < kFields; f++) sqlite3_bind_text(ins, f + 1, texts[f].c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
        ids.push_back(sqlite3_last_insert_rowid(db));
    }
    t.create = NowMs() - start;
    start = NowMs();
    for (sqlite3_int64 id : ids) {
        sqlite3_bind_int64(upd, 1, id);
        Check(sqlite3_step(upd), db);
        sqlite3_reset(upd);
    }
    t.update = NowMs() - start;
    start = NowMs();
    double cpuStart = CpuMs();
    auto readAll = [&] {
        for (sqlite3_int64 id : ids) {
            sqlite3_bind_int64(sel, 1, id);
            if (sqlite3_step(sel) != SQLITE_ROW) abort();
            for (int c = 0; c <= kFields + 1; c++) g_sink += sqlite3_column_bytes(sel, c);
            sqlite3_reset(sel);
        }
    };
    readAll();
    t.read = NowMs() - start;
    t.cpu[2] = CpuMs() - cpuStart;
    for (int pass = 0; pass < 2; pass++) {
        start = NowMs();
        cpuStart = CpuMs();
        while (sqlite3_step(scan) == SQLITE_ROW)
            for (int c = 0; c <= kFields + 1; c++) g_sink += sqlite3_column_bytes(scan, c);
        sqlite3_reset(scan);
        (pass ? t.walkWarm : t.walkCold) = NowMs() - start;
        t.cpu[3 + pass] = CpuMs() - cpuStart;
    }
    start = NowMs();
    cpuStart = CpuMs();
    readAll();
    t.readAgain = NowMs() - start;
    t.cpu[5] = CpuMs() - cpuStart;
    for (sqlite3_stmt* s : {ins, upd, sel, scan}) sqlite3_finalize(s);
    sqlite3_close(db);
    return t;
}

// On disk: what earlier steps left for the system to write (the fill's files, the
// access times the first walk set on 100,000 files) is written now, so that the first
// flush of a measured save does not pay for files it did not write.
void WriteOut(const std::string& folder) {
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd < 0) return;
    syncfs(folderFd);
    close(folderFd);
}

// Writes the record files of a large invoice table directly (its creation is not what
// is measured), as the store would write them.
void FillLargeTable(const std::string& folder) {
    std::string tableFolder = folder + "/Invoices";
    mkdir(tableFolder.c_str(), 0700);
    LRecord r;
    LStringLongTemplate<char> text;
    for (int i = 1; i <= kLargeTable; i++) {
        r.Reset();
        for (int f = 0; f < kFields; f++) r.SetString(FieldName(f).c_str(), FieldText(i, f).c_str());
        LRecordSerialise(r.GetValues(), text);
        std::string path = tableFolder + "/" + std::to_string(i) + ".dat";
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || write(fd, text.GetText(), text.GetLength()) != ssize_t(text.GetLength())) abort();
        close(fd);
    }
    WriteOut(tableFolder);
}

// The same 100,000 rows in SQLite, and the best of three scans of them.
double SqliteLargeScanMs(const std::string& folder) {
    std::string file = folder + "/large.sqlite";
    sqlite3* db = OpenSqlite(file);
    std::string create = "CREATE TABLE invoices (id INTEGER PRIMARY KEY", insert = "INSERT INTO invoices (", marks;
    for (int f = 0; f < kFields; f++) {
        create += ", " + FieldName(f) + " TEXT";
        insert += FieldName(f) + (f + 1 < kFields ? ", " : "");
        marks += f + 1 < kFields ? "?, " : "?";
    }
    create += ")";
    insert += ") VALUES (" + marks + ")";
    Check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db);
    sqlite3_stmt *ins, *scan;
    Check(sqlite3_prepare_v2(db, insert.c_str(), -1, &ins, nullptr), db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (int i = 1; i <= kLargeTable; i++) {
        for (int f = 0; f < kFields; f++)
            sqlite3_bind_text(ins, f + 1, FieldText(i, f).c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    Check(sqlite3_prepare_v2(db, "SELECT * FROM invoices", -1, &scan, nullptr), db);
    double best = 1e18;
    for (int k = 0; k < 3; k++) {
        double start = NowMs();
        while (sqlite3_step(scan) == SQLITE_ROW)
            for (int c = 0; c <= kFields; c++) g_sink += sqlite3_column_bytes(scan, c);
        sqlite3_reset(scan);
        best = std::min(best, NowMs() - start);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(scan);
    sqlite3_close(db);
    return best;
}

// The first walk of the large table in a new process (its whole start: opening the
// table and walking every record), or SQLite's first scan of the same rows in a new
// process (opening the database and scanning); the milliseconds on standard output.
int ChildFirstWalk(const char* large) {
    double start = NowMs();
    LRecordTable invoices;
    invoices.Open(large, "Invoices", "ID");
    LRecord r;
    LRecordEnumerator* walk = invoices.EnumerateRecords(r);
    int seen = 0;
    for (; r.IsBound(); walk->Next(r)) {
        seen++;
        g_sink += r.HasValue("Field3");
    }
    delete walk;
    printf("%.3f %d\n", NowMs() - start, seen);
    return 0;
}

int ChildFirstScan(const char* large) {
    double start = NowMs();
    std::string file = std::string(large) + "/large.sqlite";
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db);
    sqlite3_stmt* scan;
    Check(sqlite3_prepare_v2(db, "SELECT * FROM invoices", -1, &scan, nullptr), db);
    int seen = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
        seen++;
        for (int c = 0; c <= kFields; c++) g_sink += sqlite3_column_bytes(scan, c);
    }
    sqlite3_finalize(scan);
    sqlite3_close(db);
    printf("%.3f %d\n", NowMs() - start, seen);
    return 0;
}

// Runs this program again as a child of the given kind; its time in milliseconds.
double RunChild(const char* kind, const std::string& large, int expected) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    std::string command = "'" + std::string(self) + "' " + kind + " '" + large + "'";
    FILE* child = popen(command.c_str(), "r");
    double ms = -1;
    int seen = -1;
    if (!child || fscanf(child, "%lf %d", &ms, &seen) != 2) ms = -1;
    if (child) pclose(child);
    if (seen != expected) fprintf(stderr, "%s saw %d rows\n", kind, seen);
    return ms;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--child-walk") == 0) return ChildFirstWalk(argv[2]);
    if (argc == 3 && strcmp(argv[1], "--child-scan") == 0) return ChildFirstScan(argv[2]);
    std::string base = argc > 1 ? argv[1] : "/var/tmp";
    int rounds = argc > 2 ? atoi(argv[2]) : 3;
    std::string root = base + "/store_bench." + std::to_string(getpid());
    mkdir(root.c_str(), 0700);
    // Kept listings go to a cache folder of the run's own, and their key to a
    // configuration folder of its own (children inherit both).
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    RecordStoreSetSyncActiveProbe([] { return false; });

    bool largeOnly = argc > 3 && strcmp(argv[3], "large") == 0;
    // Profiling aid: only the single saves and reads of the store, rounds times.
    if (argc > 3 && strcmp(argv[3], "small") == 0) {
        for (int round = 0; round < rounds; round++) {
            std::string folder = root + "/small" + std::to_string(round);
            mkdir(folder.c_str(), 0700);
            Times t = RunStore(folder);
            printf("create %.1f ms, update %.1f ms, read all by id %.1f ms\n", t.create, t.update, t.read);
            RemoveTree(folder);
        }
        RemoveTree(root);
        return 0;
    }
    // Profiling aid: only the first reads by id after writes, in turns with the floor's
    // reads of the same files, rounds times. Before each round every record file is
    // written anew (a temp file renamed over it, unflushed: the flushes are not what is
    // measured), so the store reads files it has not kept, as after saves; with
    // "reads-settled" the files are left to settle first, so the store also keeps them.
    bool settledReads = argc > 3 && strcmp(argv[3], "reads-settled") == 0;
    if (argc > 3 && (strcmp(argv[3], "reads") == 0 || settledReads)) {
        std::string folder = root + "/reads";
        mkdir(folder.c_str(), 0700);
        LRecordTable table;
        table.Open(folder.c_str(), "Bench", "ID");
        std::vector<std::string> ids, texts;
        LRecord r;
        LStringLongTemplate<char> text;
        for (int i = 1; i <= kRecords; i++) {
            r.Reset();
            for (int f = 0; f < kFields; f++) r.SetString(FieldName(f).c_str(), FieldText(i, f).c_str());
            r.SetInt64("Counter", 1);
            LRecordSerialise(r.GetValues(), text);
            ids.push_back(std::to_string(i));
            texts.push_back(text.GetText());
        }
        r.Reset();
        auto writeAll = [&] {
            std::string temp = folder + "/Bench/.~reads.tmp";
            for (int i = 0; i < kRecords; i++) {
                std::string path = folder + "/Bench/" + ids[size_t(i)] + ".dat";
                int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                const std::string& t = texts[size_t(i)];
                if (fd < 0 || write(fd, t.data(), t.size()) != ssize_t(t.size())) abort();
                close(fd);
                if (rename(temp.c_str(), path.c_str()) != 0) abort();
            }
        };
        auto storeReads = [&] {
            double start = NowMs();
            for (const std::string& id : ids) {
                LRecord record;
                if (!table.OpenRecord(record, id.c_str())) abort();
                for (int f = 0; f < kFields; f++) g_sink += record.HasValue(FieldName(f).c_str());
            }
            return NowMs() - start;
        };
        std::vector<double> reads, floorReads;
        for (int round = 0; round < rounds; round++) {
            writeAll();
            RecordCacheSetBudget(256ull << 20);
            if (settledReads) usleep(300000);
            if (round % 2) floorReads.push_back(FloorReadAll(folder + "/Bench", kRecords));
            reads.push_back(storeReads());
            if (!(round % 2)) floorReads.push_back(FloorReadAll(folder + "/Bench", kRecords));
        }
        printf("first read all by id %.1f ms, floor %.1f ms: %.2fx\n", Median(reads), Median(floorReads),
               Median(reads) / Median(floorReads));
        RemoveTree(root);
        return 0;
    }
    // Profiling aid: only the bulk writers, rounds times.
    if (argc > 3 && strcmp(argv[3], "bulk") == 0) {
        for (int round = 0; round < rounds; round++) {
            std::string folder = root + "/bulk" + std::to_string(round);
            mkdir(folder.c_str(), 0700);
            BulkTimes b = RunStoreBulk(folder);
            RemoveTree(folder);
            mkdir(folder.c_str(), 0700);
            BulkTimes f = RunStoreBulkFloor(folder);
            printf("bulk import %.1f ms (floor %.1f ms), rewrite %.1f ms (floor %.1f ms)\n", b.import, f.import,
                   b.rewrite, f.rewrite);
            RemoveTree(folder);
        }
        RemoveTree(root);
        return 0;
    }
    std::vector<double> s[6], q[6], sc[6], qc[6], floors[3], floorReads, bulkStore[2], bulkSqlite[2], bulkFloor[2];
    for (int round = 0; round < rounds && !largeOnly; round++) {
        // Alternate which goes first, so neither always gets the quieter moment.
        for (int which = 0; which < 2; which++) {
            bool storeTurn = (round + which) % 2 == 0;
            std::string folder = root + "/" + (storeTurn ? "store" : "sqlite") + std::to_string(round);
            mkdir(folder.c_str(), 0700);
            Times t = storeTurn ? RunStore(folder, round % 2 == 1) : RunSqlite(folder);
            if (storeTurn) floorReads.push_back(t.floorRead);
            std::vector<double>* out = storeTurn ? s : q;
            out[0].push_back(t.create);
            out[1].push_back(t.update);
            out[2].push_back(t.read);
            out[3].push_back(t.walkCold);
            out[4].push_back(t.walkWarm);
            out[5].push_back(t.readAgain);
            for (int i = 2; i < 6; i++) (storeTurn ? sc : qc)[i].push_back(t.cpu[i]);
            RemoveTree(folder);
        }
        // The floor of single saves, between the store's and SQLite's turns of the next round.
        std::string folder = root + "/floor" + std::to_string(round);
        mkdir(folder.c_str(), 0700);
        FloorTimes f = RunFloor(folder);
        floors[0].push_back(f.create);
        floors[1].push_back(f.update);
        floors[2].push_back(f.read);
        RemoveTree(folder);
        for (int which = 0; which < 3; which++) {
            int turn = (round + which) % 3;  // store, SQLite, floor
            folder = root + "/bulk" + std::to_string(turn) + "." + std::to_string(round);
            mkdir(folder.c_str(), 0700);
            BulkTimes b = turn == 0 ? RunStoreBulk(folder) : turn == 1 ? RunSqliteBulk(folder) : RunStoreBulkFloor(folder);
            std::vector<double>* out = turn == 0 ? bulkStore : turn == 1 ? bulkSqlite : bulkFloor;
            out[0].push_back(b.import);
            out[1].push_back(b.rewrite);
            RemoveTree(folder);
        }
    }
    const char* names[6] = {"create", "update one counter", "read all by id", "walk (cold)", "walk (warm)",
                            "read all by id again"};
    if (!largeOnly) printf("%d records of %d fields, median of %d alternating rounds (ms)\n", kRecords, kFields, rounds);
    if (!largeOnly) printf("%-20s %10s %10s %8s   %s\n", "step", "store", "sqlite", "ratio", "cpu store/sqlite (ratio)");
    for (int i = 0; i < 6 && !largeOnly; i++) {
        double a = Median(s[i]), b = Median(q[i]);
        printf("%-20s %10.1f %10.1f %7.2fx", names[i], a, b, a / b);
        if (i >= 2) {
            double ac = Median(sc[i]), bc = Median(qc[i]);
            printf("   %.1f / %.1f (%.2fx)", ac, bc, ac / bc);
        }
        printf("\n");
    }
    const char* floorNames[3] = {"create vs floor", "update vs floor", "read by id vs floor"};
    const int storeSteps[3] = {0, 1, 2};
    if (!largeOnly) printf("%-20s %10s %10s %8s\n", "step", "store", "floor", "ratio");
    for (int i = 0; i < 3 && !largeOnly; i++) {
        double a = Median(s[storeSteps[i]]), b = Median(i == 2 ? floorReads : floors[i]);
        printf("%-20s %10.1f %10.1f %7.2fx", floorNames[i], a, b, a / b);
        // The reads of the floor program's own files, after its own saves: the same
        // steps, at another moment of the round.
        if (i == 2) printf("   (floor's own files: %.1f ms, %.2fx)", Median(floors[2]), a / Median(floors[2]));
        printf("\n");
    }
    const char* bulkNames[2] = {"bulk import", "bulk rewrite"};
    if (!largeOnly)
        printf("%-20s %10s %10s %8s %10s %8s   (10,000 new customers; 2,000 balances rewritten)\n", "step", "store",
               "sqlite", "ratio", "floor", "ratio");
    for (int i = 0; i < 2 && !largeOnly; i++) {
        double a = Median(bulkStore[i]), b = Median(bulkSqlite[i]), c = Median(bulkFloor[i]);
        printf("%-20s %10.1f %10.1f %7.2fx %10.1f %7.2fx\n", bulkNames[i], a, b, a / b, c, a / c);
    }

    std::string large = root + "/large";
    mkdir(large.c_str(), 0700);
    FillLargeTable(large);
    usleep(300000);
    LRecordTable invoices;
    invoices.Open(large.c_str(), "Invoices", "ID");
    double walks[3], walkCpu[3];
    // Profiling aids: repeated reads by id or walks of the large table.
    if (getenv("STORE_BENCH_READS"))
        for (int pass = atoi(getenv("STORE_BENCH_READS")); pass > 0; pass--)
            for (int i = 1; i <= kLargeTable; i++) {
                LRecord r;
                if (invoices.OpenRecord(r, std::to_string(i).c_str())) g_sink += r.HasValue("Field3");
            }
    if (getenv("STORE_BENCH_WALKS")) for (int i = atoi(getenv("STORE_BENCH_WALKS")); i > 0; i--) {
        LRecord r;
        LRecordEnumerator* walk = invoices.EnumerateRecords(r);
        while (r.IsBound()) walk->Next(r);
        delete walk;
    }
    for (int k = 0; k < 3; k++) {
        double& w = walks[k];
        double start = NowMs(), cpuStart = CpuMs();
        LRecord r;
        LRecordEnumerator* walk = invoices.EnumerateRecords(r);
        int seen = 0;
        while (r.IsBound()) {
            seen++;
            g_sink += r.HasValue("Field3");
            walk->Next(r);
        }
        delete walk;
        w = NowMs() - start;
        walkCpu[k] = CpuMs() - cpuStart;
        if (seen != kLargeTable) fprintf(stderr, "walk saw %d records\n", seen);
    }
    WriteOut(large);
    constexpr int kNew = 200;
    double first = 0, start = NowMs();
    for (int i = 0; i < kNew; i++) {
        LRecord r;
        invoices.NewRecord(r);
        r.SetString("Field0", "new");
        if (!r.Flush()) abort();
        if (i == 0) first = NowMs() - start;
    }
    // The first save of a process in a table also looks for the first free number.
    double perNew = (NowMs() - start - first) / (kNew - 1);
    // The folder changed (the new records): reads by id can no longer trust it whole,
    // but every record file not saved since is still the one read before.
    double readStart = NowMs(), readCpuStart = CpuMs();
    for (int i = 1; i <= kLargeTable; i++) {
        LRecord r;
        if (invoices.OpenRecord(r, std::to_string(i).c_str())) g_sink += r.HasValue("Field3");
    }
    double readAfterSave = NowMs() - readStart, readAfterSaveCpu = CpuMs() - readCpuStart;
    printf("%d invoices: walk cold %.0f ms, warm %.0f ms / %.0f ms (cpu %.0f / %.0f / %.0f ms); new record %.2f ms each "
           "after the first (first %.1f ms)\n",
           kLargeTable, walks[0], walks[1], walks[2], walkCpu[0], walkCpu[1], walkCpu[2], perNew, first);
    printf("%d invoices read by id after a save: %.0f ms (cpu %.0f ms)\n", kLargeTable, readAfterSave,
           readAfterSaveCpu);
    double scan = SqliteLargeScanMs(large);
    double warm = std::min(walks[1], walks[2]);
    printf("%d rows: sqlite scan %.1f ms, store warm walk %.1f ms: %.2fx\n", kLargeTable, scan, warm, warm / scan);
    // A new process's first walk against SQLite's first scan in a new process, in turns.
    // The folder changed (the new records): one walk checks it whole and keeps its
    // listing, once it has settled.
    usleep(300000);
    double checked = RunChild("--child-walk", large, kLargeTable + kNew);
    std::vector<double> firstWalks, firstScans;
    for (int k = 0; k < 7; k++) {
        firstWalks.push_back(RunChild("--child-walk", large, kLargeTable + kNew));
        firstScans.push_back(RunChild("--child-scan", large, kLargeTable));
    }
    double firstWalk = Median(firstWalks), firstScan = Median(firstScans);
    printf("%-28s %10.1f %10.1f %7.2fx   (a new process each; without a kept listing %.0f ms)\n",
           "first walk (snapshot)", firstWalk, firstScan, firstWalk / firstScan, checked);
    // Profiling aid: the large table and its kept listing stay, for runs of the children
    // under a profiler (XDG_CACHE_HOME=<root>/cache XDG_CONFIG_HOME=<root>/config
    // store_bench --child-walk <root>/large).
    if (getenv("STORE_BENCH_KEEP")) {
        fprintf(stderr, "kept %s\n", root.c_str());
        return 0;
    }
    RemoveTree(root);
    return g_sink == 42 ? 1 : 0;
}
