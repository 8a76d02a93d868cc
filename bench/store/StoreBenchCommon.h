#pragma once
// What the store bench's parts share: clocks, the generated records, SQLite checks.
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace storebench {
constexpr int kRecords = 5000;
constexpr int kFields = 20;

inline double NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// The process's own time, user and system: on a shared machine a steadier figure than
// the wall clock for steps that do not wait for the disk.
inline double CpuMs() {
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

inline const std::string& FieldName(int f) {
    static std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < kFields; i++) all.push_back("Field" + std::to_string(i));
        return all;
    }();
    return names[size_t(f)];
}
inline std::string FieldText(int record, int f) {
    return "value " + std::to_string(record * 31 + f) + (f % 3 == 0 ? " 株式会社サンプル" : " text");
}

inline void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        abort();
    }
}

// A database as an application would open it for this data: WAL, synchronous=FULL.
inline sqlite3* OpenSqlite(const std::string& file) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db);
    Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr), db);
    return db;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor's records as it creates them and as its updates write them.
struct FloorTexts {
    FloorTexts();
    std::vector<std::string> created, updated;
};
// The floor's creates of records "<from + 1>.dat" to "<to>.dat", and its updates of them.
void FloorCreateRange(const std::string& folder, const FloorTexts& texts, int from, int to);
void FloorUpdateRange(const std::string& folder, const FloorTexts& texts, int from, int to);
// The floor's reads of records "1.dat" to "<count>.dat" of folder.
double FloorReadAll(const std::string& folder, int count);
// The same of records "<from + 1>.dat" to "<to>.dat".
double FloorReadRange(const std::string& folder, int from, int to);

// Bulk writers: 10,000 customers saved new, then 2,000 of them rewritten (a balance
// recalculation); the store in batches, SQLite in transactions of 1,000.
struct BulkTimes {
    double import = 0, rewrite = 0;
};
BulkTimes RunStoreBulk(const std::string& folder);
// The same system calls as the store's batches with no store code (texts: the records).
BulkTimes RunBulkFloor(const std::string& folder, const std::vector<std::string>& texts, size_t rewritten,
                       size_t batch);
// The floor of RunStoreBulk's records.
BulkTimes RunStoreBulkFloor(const std::string& folder);
BulkTimes RunSqliteBulk(const std::string& folder);
}  // namespace storebench
