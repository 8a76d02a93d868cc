// The record store beside SQLite on the same generated data, in one run, alternating
// the two so that both see the same machine load. SQLite runs as an application would
// use it for this data: WAL journal, synchronous=FULL, one transaction per save.
//   store_bench [folder] [rounds] [large|bulk|small|reads|reads-settled]   (only those figures)
// Prints the time of each step for both and the ratio store / SQLite (lower is better),
// then the large-table figures. Every walk beside a scan reads the same fields on both
// sides, one field of each record or every field of each, each field's text (or number)
// taken out of the record and looked at.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordSecondNames.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "bench/store/StoreBenchCommon.h"

namespace {

// One more on a record's counter under its lock, as the program's balance updates do.
bool CountUp(const LRecordTable& table, const char* id) {
    return table.UpdateRecordWith(id, [](LRecord& record) {
        record.SetInt64("Counter", record.GetInt64("Counter", 0) + 1);
        return true;
    });
}
using namespace storebench;
constexpr int kLargeTable = 100000;

void RemoveTree(const std::string& path) {
    std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", path.c_str());
}

// The steps of a round, in the order of the printed table.
enum Step { kCreate, kUpdate, kRead, kWalkCold, kWalkWarmOne, kWalkWarmAll, kReadAgain, kSteps };

struct Times {
    double ms[kSteps] = {};
    // The floor's reads of the very files the store read first, just before or after it.
    double floorRead = 0;
    // Process time of the same steps.
    double cpu[kSteps] = {};
    // How many of the updated records the cache held after the updates.
    int leftInMemory = 0;
};

long g_sink = 0;

// What a walk reads of each record: one field, or every field.
enum class Fields { kOne, kAll };

// The walk keys of one table's fields (a key remembers one table's shape).
struct FieldKeys {
    explicit FieldKeys(bool counter) {
        for (int f = 0; f < kFields; f++) keys.emplace_back(FieldName(f).c_str());
        if (counter) keys.emplace_back("Counter");
    }
    std::deque<LRecordValueKey> keys;
};

// One text field as a reader takes it: its text and length, its first byte looked at.
void TakeText(const char* text, uint64_t length) { g_sink += long(length) + (length ? text[0] : 0); }

// The fields of a record of the bench table (the counter is the one field) or of the
// large table (Field3 is the one field), as a walk of the application reads them.
void ReadFields(const LRecord& r, const FieldKeys& keys, Fields which) {
    bool counter = keys.keys.size() > size_t(kFields);
    uint64_t length = 0;
    if (which == Fields::kOne) {
        if (counter) g_sink += r.GetInt64(keys.keys.back(), 0);
        else if (const char* text = r.PeekText(keys.keys[3], length)) TakeText(text, length);
        return;
    }
    for (int f = 0; f < kFields; f++)
        if (const char* text = r.PeekText(keys.keys[size_t(f)], length)) TakeText(text, length);
    if (counter) g_sink += r.GetInt64(keys.keys.back(), 0);
}

// SQLite's columns for the same reads: the statement's columns are the fields read.
std::string ScanQuery(const char* table, bool counter, Fields which) {
    if (which == Fields::kOne) return std::string("SELECT ") + (counter ? "Counter" : "Field3") + " FROM " + table;
    std::string query = "SELECT ";
    for (int f = 0; f < kFields; f++) query += FieldName(f) + (f + 1 < kFields || counter ? ", " : "");
    return query + (counter ? "Counter" : "") + " FROM " + table;
}

void ReadColumns(sqlite3_stmt* scan, bool counter) {
    int texts = sqlite3_column_count(scan) - (counter ? 1 : 0);
    for (int c = 0; c < texts; c++) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(scan, c));
        TakeText(text, uint64_t(sqlite3_column_bytes(scan, c)));
    }
    if (counter) g_sink += sqlite3_column_int64(scan, texts);
}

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

// Saves record i of the bench table new: it gets the id "<i + 1>", as the floor's file.
void CreateRecord(const LRecordTable& table, int i) {
    LRecord r;
    table.NewRecord(r);
    for (int f = 0; f < kFields; f++) r.SetString(FieldName(f).c_str(), FieldText(i, f).c_str());
    r.SetInt64("Counter", 0);
    if (!r.Flush() || r.GetId() != std::to_string(i + 1)) abort();
}

// The store's single creates and then updates of every record in turns of a hundred
// with the floor's (in folder's "Floor"), the side going first changing each turn, so
// that a moment of the machine's load falls on both alike: passes of each a minute apart
// swung from 0.8x to 1.3x of each other under a load average of 15-26, as the disk's
// queue came and went. [create, update][store, floor]: wall and processor milliseconds.
// Then the first reads of what each side saved, in turns too: [store, floor] milliseconds,
// and how many of its records the store's saves left in memory (dropped before the reads).
struct SaveTurns {
    double ms[2][2] = {}, cpu[2][2] = {};
    double readMs[2] = {};
    int leftInMemory = 0;
};

// Reads records [from, to) of the bench table by id ("<i + 1>"), looking at every field.
void StoreReadRange(const LRecordTable& table, int from, int to) {
    for (int i = from; i < to; i++) {
        LRecord r;
        if (!table.OpenRecord(r, std::to_string(i + 1).c_str())) abort();
        for (int f = 0; f < kFields; f++) g_sink += r.HasValue(FieldName(f).c_str());
    }
}

// How many of the bench table's records the cache holds; then drops them all, so that
// every later first read reads its file, as the floor's do (the files are let settle
// first, so that the reads keep what they read).
int CountAndDropKept(const std::string& tableFolder) {
    LRecordCacheFolder* cacheFolder = RecordCacheFolderOf(tableFolder.c_str());
    int kept = 0;
    for (int i = 1; i <= kRecords; i++) kept += RecordCacheHolds(cacheFolder, (std::to_string(i) + ".dat").c_str());
    usleep(300000);
    RecordCacheSetBudget(RecordCacheBudget());
    return kept;
}
SaveTurns RunSavesInTurns(const std::string& folder, int round) {
    static const FloorTexts texts;
    constexpr int kTurn = 100;
    std::string floor = folder + "/Floor";
    mkdir(floor.c_str(), 0700);
    LRecordTable table;
    table.Open(folder.c_str(), "Bench", "ID");
    SaveTurns t;
    for (int step = 0; step < 2; step++) {
        for (int from = 0; from < kRecords; from += kTurn) {
            int to = std::min(kRecords, from + kTurn);
            for (int side : {(from / kTurn + round) % 2, 1 - (from / kTurn + round) % 2}) {
                double start = NowMs(), cpuStart = CpuMs();
                if (side == 1) {
                    (step ? FloorUpdateRange : FloorCreateRange)(floor, texts, from, to);
                } else {
                    for (int i = from; i < to; i++) {
                        if (!step)
                            CreateRecord(table, i);
                        else if (!CountUp(table, std::to_string(i + 1).c_str()))
                            abort();
                    }
                }
                t.ms[step][side] += NowMs() - start;
                t.cpu[step][side] += CpuMs() - cpuStart;
            }
        }
    }
    // Both sides' files went through the same saves at the same moments, so they are
    // alike on disk when read. Copies of the store's files made before its updates are
    // not: beside a loaded disk the floor read those 1.4x faster than its own saved files.
    t.leftInMemory = CountAndDropKept(folder + "/Bench");
    for (int from = 0; from < kRecords; from += kTurn) {
        int to = std::min(kRecords, from + kTurn);
        for (int side : {(from / kTurn + round) % 2, 1 - (from / kTurn + round) % 2}) {
            double start = NowMs();
            if (side == 1)
                FloorReadRange(floor, from, to);
            else
                StoreReadRange(table, from, to);
            t.readMs[side] += NowMs() - start;
        }
    }
    return t;
}

// floorFirst: the floor reads its turn of the files first in the first turn of reads.
Times RunStore(const std::string& folder, bool floorFirst = false) {
    Times t;
    static const FieldKeys keys(true);
    LRecordTable table;
    table.Open(folder.c_str(), "Bench", "ID");
    std::vector<std::string> ids;
    double start = NowMs(), cpuStart = CpuMs();
    for (int i = 0; i < kRecords; i++) {
        CreateRecord(table, i);
        // The floor's turns read "<i + 1>.dat" beside the store's read of ids[i].
        ids.push_back(std::to_string(i + 1));
    }
    t.ms[kCreate] = NowMs() - start;
    t.cpu[kCreate] = CpuMs() - cpuStart;
    // The floor reads copies of the same records at the same moment as the store's first
    // reads, in turns: both are first reads of files after writes (which also write the
    // files' access times), under one machine load. The copies are made before the
    // updates, so that the system has written them out before the reads begin.
    std::string floorFolder = CopyRecordFiles(folder + "/Bench", folder + "/Floor");
    start = NowMs();
    cpuStart = CpuMs();
    for (const std::string& id : ids)
        if (!CountUp(table, id.c_str())) abort();
    t.ms[kUpdate] = NowMs() - start;
    t.cpu[kUpdate] = CpuMs() - cpuStart;
    // A saved record stays in memory only when its file settles while it is still one of
    // the few dozen last written (held open until then), so how many the updates left
    // there depends on how fast they ran: from 970 to all 5,000 in one hour of a shared
    // machine. Reads that took those from memory and the rest from their files went from
    // 0.22x (5,000 in memory) to 1.30x (1,387) of the floor. Counted, then dropped: every
    // first read reads its file, as the floor's do, and keeps what it read (the files
    // have settled first).
    t.leftInMemory = CountAndDropKept(folder + "/Bench");
    auto readAll = [&] { StoreReadRange(table, 0, kRecords); };
    // The two sides take turns a hundred records at a time, so that a moment of the
    // machine's load falls on both alike and not on one side's whole pass.
    constexpr int kTurn = 100;
    for (int from = 0; from < kRecords; from += kTurn) {
        int to = std::min(kRecords, from + kTurn);
        bool floorNow = (from / kTurn) % 2 == (floorFirst ? 0 : 1);
        if (floorNow) t.floorRead += FloorReadRange(floorFolder, from, to);
        start = NowMs();
        cpuStart = CpuMs();
        StoreReadRange(table, from, to);
        t.ms[kRead] += NowMs() - start;
        t.cpu[kRead] += CpuMs() - cpuStart;
        if (!floorNow) t.floorRead += FloorReadRange(floorFolder, from, to);
    }
    // A record is kept in memory only once its file time has passed the clock step.
    usleep(300000);
    for (Step step : {kWalkCold, kWalkWarmOne, kWalkWarmAll}) {
        start = NowMs();
        cpuStart = CpuMs();
        LRecord r;
        LRecordEnumerator* walk = table.EnumerateRecords(r);
        while (r.IsBound()) {
            ReadFields(r, keys, step == kWalkWarmAll ? Fields::kAll : Fields::kOne);
            walk->Next(r);
        }
        delete walk;
        t.ms[step] = NowMs() - start;
        t.cpu[step] = CpuMs() - cpuStart;
    }
    // Reading by id again: each record was read once before.
    start = NowMs();
    cpuStart = CpuMs();
    readAll();
    t.ms[kReadAgain] = NowMs() - start;
    t.cpu[kReadAgain] = CpuMs() - cpuStart;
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
    sqlite3_stmt *ins, *upd, *sel, *scanOne, *scanAll;
    Check(sqlite3_prepare_v2(db, insert.c_str(), -1, &ins, nullptr), db);
    Check(sqlite3_prepare_v2(db, "UPDATE bench SET Counter = Counter + 1 WHERE id = ?", -1, &upd, nullptr), db);
    Check(sqlite3_prepare_v2(db, "SELECT * FROM bench WHERE id = ?", -1, &sel, nullptr), db);
    Check(sqlite3_prepare_v2(db, ScanQuery("bench", true, Fields::kOne).c_str(), -1, &scanOne, nullptr), db);
    Check(sqlite3_prepare_v2(db, ScanQuery("bench", true, Fields::kAll).c_str(), -1, &scanAll, nullptr), db);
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
    t.ms[kCreate] = NowMs() - start;
    start = NowMs();
    for (sqlite3_int64 id : ids) {
        sqlite3_bind_int64(upd, 1, id);
        Check(sqlite3_step(upd), db);
        sqlite3_reset(upd);
    }
    t.ms[kUpdate] = NowMs() - start;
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
    t.ms[kRead] = NowMs() - start;
    t.cpu[kRead] = CpuMs() - cpuStart;
    for (Step step : {kWalkCold, kWalkWarmOne, kWalkWarmAll}) {
        sqlite3_stmt* scan = step == kWalkWarmAll ? scanAll : scanOne;
        start = NowMs();
        cpuStart = CpuMs();
        while (sqlite3_step(scan) == SQLITE_ROW) ReadColumns(scan, true);
        sqlite3_reset(scan);
        t.ms[step] = NowMs() - start;
        t.cpu[step] = CpuMs() - cpuStart;
    }
    start = NowMs();
    cpuStart = CpuMs();
    readAll();
    t.ms[kReadAgain] = NowMs() - start;
    t.cpu[kReadAgain] = CpuMs() - cpuStart;
    for (sqlite3_stmt* s : {ins, upd, sel, scanOne, scanAll}) sqlite3_finalize(s);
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

// The best of kBestOf warm scans or walks (the least disturbed by the machine's load).
constexpr int kBestOf = 5;

// The same 100,000 rows in SQLite, and the best of its scans of them reading one field
// or every field of each row (ms, by Fields).
std::vector<double> SqliteLargeScanMs(const std::string& folder) {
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
    std::vector<double> best;
    for (Fields which : {Fields::kOne, Fields::kAll}) {
        Check(sqlite3_prepare_v2(db, ScanQuery("invoices", false, which).c_str(), -1, &scan, nullptr), db);
        best.push_back(1e18);
        for (int k = 0; k < kBestOf; k++) {
            double start = NowMs();
            while (sqlite3_step(scan) == SQLITE_ROW) ReadColumns(scan, false);
            sqlite3_reset(scan);
            best.back() = std::min(best.back(), NowMs() - start);
        }
        sqlite3_finalize(scan);
    }
    sqlite3_finalize(ins);
    sqlite3_close(db);
    return best;
}

// A walk of the large table reading one field or every field of each record; the
// records it saw.
int WalkLarge(const LRecordTable& invoices, Fields which) {
    static const FieldKeys keys(false);
    LRecord r;
    LRecordEnumerator* walk = invoices.EnumerateRecords(r);
    int seen = 0;
    for (; r.IsBound(); walk->Next(r)) {
        seen++;
        ReadFields(r, keys, which);
    }
    delete walk;
    return seen;
}

// The same in this process, timed (ms).
double LargeWalkMs(const LRecordTable& invoices, Fields which, double* cpu = nullptr) {
    double start = NowMs(), cpuStart = CpuMs();
    int seen = WalkLarge(invoices, which);
    if (cpu) *cpu = CpuMs() - cpuStart;
    if (seen < kLargeTable) fprintf(stderr, "walk saw %d records\n", seen);
    return NowMs() - start;
}

// The first walk of the large table in a new process (its whole start: opening the
// table and walking every record), or SQLite's first scan of the same rows in a new
// process (opening the database and scanning), reading one field ("one") or every field
// ("all") of each; the milliseconds on standard output.
int ChildFirstWalk(const char* large, Fields which) {
    double start = NowMs();
    LRecordTable invoices;
    invoices.Open(large, "Invoices", "ID");
    int seen = WalkLarge(invoices, which);
    printf("%.3f %d\n", NowMs() - start, seen);
    return 0;
}

int ChildFirstScan(const char* large, Fields which) {
    double start = NowMs();
    std::string file = std::string(large) + "/large.sqlite";
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db);
    sqlite3_stmt* scan;
    Check(sqlite3_prepare_v2(db, ScanQuery("invoices", false, which).c_str(), -1, &scan, nullptr), db);
    int seen = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
        seen++;
        ReadColumns(scan, false);
    }
    sqlite3_finalize(scan);
    sqlite3_close(db);
    printf("%.3f %d\n", NowMs() - start, seen);
    return 0;
}

// Runs this program again as a child of the given kind, reading one field or every field;
// its time in milliseconds.
double RunChild(const char* kind, Fields which, const std::string& large, int expected) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    std::string command = "'" + std::string(self) + "' " + kind + " '" + large + "' " +
                          (which == Fields::kOne ? "one" : "all");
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
    if (argc == 4 && strncmp(argv[1], "--child-", 8) == 0) {
        Fields which = strcmp(argv[3], "one") == 0 ? Fields::kOne : Fields::kAll;
        if (strcmp(argv[1], "--child-walk") == 0) return ChildFirstWalk(argv[2], which);
        if (strcmp(argv[1], "--child-scan") == 0) return ChildFirstScan(argv[2], which);
    }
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
            Times t = RunStore(folder, round % 2 == 1);
            printf("create %.1f ms (cpu %.1f), update %.1f ms (cpu %.1f), read all by id %.1f ms floor %.1f ratio %.2f "
                   "(%d of %d left in memory by the updates)\n",
                   t.ms[kCreate], t.cpu[kCreate], t.ms[kUpdate], t.cpu[kUpdate], t.ms[kRead], t.floorRead,
                   t.ms[kRead] / t.floorRead, t.leftInMemory, kRecords);
            RemoveTree(folder);
        }
        RemoveTree(root);
        return 0;
    }
    // Profiling aid: only the store's single saves in turns with the floor's, rounds times.
    if (argc > 3 && strcmp(argv[3], "saves") == 0) {
        for (int round = 0; round < rounds; round++) {
            std::string folder = root + "/saves" + std::to_string(round);
            mkdir(folder.c_str(), 0700);
            SaveTurns t = RunSavesInTurns(folder, round);
            double load[1] = {0};
            getloadavg(load, 1);
            for (int step = 0; step < 2; step++)
                printf("%s: store %.1f ms (cpu %.1f), floor %.1f ms (cpu %.1f): %.2fx; load %.2f\n",
                       step ? "update" : "create", t.ms[step][0], t.cpu[step][0], t.ms[step][1], t.cpu[step][1],
                       t.ms[step][0] / t.ms[step][1], load[0]);
            fflush(stdout);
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
            StoreReadRange(table, 0, kRecords);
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
    std::vector<double> s[kSteps], q[kSteps], sc[kSteps], qc[kSteps], floors[3], floorCpu[2], paired[3], pairedCpu[2], floorReads, leftInMemory, bulkStore[2], bulkSqlite[2], bulkFloor[2];
    for (int round = 0; round < rounds && !largeOnly; round++) {
        // Alternate which goes first, so neither always gets the quieter moment.
        for (int which = 0; which < 2; which++) {
            bool storeTurn = (round + which) % 2 == 0;
            std::string folder = root + "/" + (storeTurn ? "store" : "sqlite") + std::to_string(round);
            mkdir(folder.c_str(), 0700);
            Times t = storeTurn ? RunStore(folder, round % 2 == 1) : RunSqlite(folder);
            if (storeTurn) floorReads.push_back(t.floorRead);
            std::vector<double>* out = storeTurn ? s : q;
            for (int i = 0; i < kSteps; i++) out[i].push_back(t.ms[i]);
            for (int i = 0; i < kSteps; i++) (storeTurn ? sc : qc)[i].push_back(t.cpu[i]);
            RemoveTree(folder);
        }
        // The floor of single saves in turns with the store's, between the store's and
        // SQLite's turns of the next round; then the floor reads its own files.
        std::string folder = root + "/floor" + std::to_string(round);
        mkdir(folder.c_str(), 0700);
        SaveTurns turns = RunSavesInTurns(folder, round);
        for (int step = 0; step < 2; step++) {
            paired[step].push_back(turns.ms[step][0]);
            floors[step].push_back(turns.ms[step][1]);
            pairedCpu[step].push_back(turns.cpu[step][0]);
            floorCpu[step].push_back(turns.cpu[step][1]);
        }
        paired[2].push_back(turns.readMs[0]);
        floors[2].push_back(turns.readMs[1]);
        leftInMemory.push_back(turns.leftInMemory);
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
    const char* names[kSteps] = {"create",      "update one counter", "read all by id",      "walk (cold)",
                                 "walk (warm, one field)", "walk (warm, every field)", "read all by id again"};
    if (!largeOnly) printf("%d records of %d fields, median of %d alternating rounds (ms)\n", kRecords, kFields, rounds);
    if (!largeOnly) printf("%-24s %10s %10s %8s   %s\n", "step", "store", "sqlite", "ratio", "cpu store/sqlite (ratio)");
    for (int i = 0; i < kSteps && !largeOnly; i++) {
        double a = Median(s[i]), b = Median(q[i]);
        printf("%-24s %10.1f %10.1f %7.2fx", names[i], a, b, a / b);
        if (i >= kRead) {
            double ac = Median(sc[i]), bc = Median(qc[i]);
            printf("   %.1f / %.1f (%.2fx)", ac, bc, ac / bc);
        }
        printf("\n");
    }
    const char* floorNames[3] = {"create vs floor", "update vs floor", "read by id vs floor"};
    if (!largeOnly) printf("%-20s %10s %10s %8s\n", "step", "store", "floor", "ratio");
    for (int i = 0; i < 3 && !largeOnly; i++) {
        // The store's saves and then its first reads, made in turns with the floor's.
        double a = Median(paired[i]), b = Median(floors[i]);
        printf("%-20s %10.1f %10.1f %7.2fx", floorNames[i], a, b, a / b);
        // Process time, system calls included: what the machine's load stretches.
        if (i < 2)
            printf("   cpu %.1f / %.1f (%.2fx)", Median(pairedCpu[i]), Median(floorCpu[i]),
                   Median(pairedCpu[i]) / Median(floorCpu[i]));
        // The store's first reads beside SQLite's, and the floor reading copies of those
        // files made before the store's updates, in turns with them.
        if (i == 2)
            printf("   (every read from its file, the saves having left %.0f to %.0f of %d in memory; the reads "
                   "beside SQLite's %.1f ms against copies of their files made before their updates %.1f ms, %.2fx)",
                   *std::min_element(leftInMemory.begin(), leftInMemory.end()),
                   *std::max_element(leftInMemory.begin(), leftInMemory.end()), kRecords, Median(s[kRead]),
                   Median(floorReads), Median(s[kRead]) / Median(floorReads));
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
    // What a program's start spends on the table looking for record files with a second
    // name (there are none).
    double lookStart = NowMs();
    unsigned setAside = RecordFolderSetAsideSecondNames(invoices.GetPath());
    printf("%d invoices looked at for second names at a start: %.0f ms (%u set aside)\n", kLargeTable,
           NowMs() - lookStart, setAside);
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
    double coldCpu = 0, cold = LargeWalkMs(invoices, Fields::kOne, &coldCpu);
    // The warm walks, in turns: one field, then every field of each record.
    double warm[2] = {1e18, 1e18};
    for (int k = 0; k < kBestOf; k++)
        for (Fields which : {Fields::kOne, Fields::kAll}) {
            double& best = warm[which == Fields::kOne ? 0 : 1];
            best = std::min(best, LargeWalkMs(invoices, which));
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
    printf("%d invoices: walk cold %.0f ms (cpu %.0f ms), warm %.1f ms one field, %.1f ms every field (best of %d); "
           "new record %.2f ms each after the first (first %.1f ms)\n",
           kLargeTable, cold, coldCpu, warm[0], warm[1], kBestOf, perNew, first);
    printf("%d invoices read by id after a save: %.0f ms (cpu %.0f ms)\n", kLargeTable, readAfterSave,
           readAfterSaveCpu);
    std::vector<double> scans = SqliteLargeScanMs(large);
    const char* fieldNames[2] = {"one field", "every field"};
    for (int i = 0; i < 2; i++)
        printf("%d rows, %s each: sqlite scan %.1f ms, store warm walk %.1f ms: %.2fx\n", kLargeTable,
               fieldNames[i], scans[size_t(i)], warm[i], warm[i] / scans[size_t(i)]);
    // A new process's first walk against SQLite's first scan in a new process, in turns.
    // The folder changed (the new records): one walk checks it whole and keeps its
    // listing, once it has settled.
    usleep(300000);
    double checked = RunChild("--child-walk", Fields::kOne, large, kLargeTable + kNew);
    for (Fields which : {Fields::kOne, Fields::kAll}) {
        std::vector<double> firstWalks, firstScans;
        for (int k = 0; k < 7; k++) {
            firstWalks.push_back(RunChild("--child-walk", which, large, kLargeTable + kNew));
            firstScans.push_back(RunChild("--child-scan", which, large, kLargeTable));
        }
        double firstWalk = Median(firstWalks), firstScan = Median(firstScans);
        std::string step = std::string("first walk (kept, ") + fieldNames[which == Fields::kOne ? 0 : 1] + ")";
        printf("%-32s %10.1f %10.1f %7.2fx   (a new process each; without a kept listing %.0f ms)\n", step.c_str(),
               firstWalk, firstScan, firstWalk / firstScan, checked);
    }
    // Profiling aid: the large table and its kept listing stay, for runs of the children
    // under a profiler (XDG_CACHE_HOME=<root>/cache XDG_CONFIG_HOME=<root>/config
    // store_bench --child-walk <root>/large one|all).
    if (getenv("STORE_BENCH_KEEP")) {
        fprintf(stderr, "kept %s\n", root.c_str());
        return 0;
    }
    RemoveTree(root);
    return g_sink == 42 ? 1 : 0;
}
