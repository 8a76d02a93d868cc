// Bulk writers beside SQLite: 10,000 customers saved as an import saves them (the text
// already parsed), then 2,000 of their balances rewritten as a recalculation rewrites
// them. The store in its batches (one durability point a batch of up to 1,000); SQLite
// in transactions of 1,000 rows, WAL, synchronous=FULL.
#include <memory>

#include "bench/store/StoreBenchCommon.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordTable.h"

namespace storebench {
namespace {
// Times the same import and rewrite for the store, for bare system calls and for SQLite, each
// runner returning its milliseconds in a BulkTimes. CustomerId and CustomerText generate the rows
// for all three, so the writers get the same field texts. Within a runner the import must come
// first, since the rewrite works on what it left on disk. A failed or short write aborts the
// process, so no time is reported for partial work.
constexpr int kCustomers = 10000;
constexpr int kRewritten = 2000;
// Must divide both counts above: the SQLite loops commit only on the last row of a full group, so
// a remainder would stay uncommitted.
constexpr int kTransaction = 1000;
// The order is shared with CustomerText, whose field 7 is the numeric one, and with the columns
// after id in the SQLite table.
const char* const kNames[] = {"Name", "Kana", "Zip", "Address", "Phone", "Mail", "Terms", "OpeningBalance"};

std::string CustomerId(int i) { return "取引先" + std::to_string(i); }
// CustomerText(100, 1) is "顧客 701 東京都"; CustomerText(100, 7) is "3", bare digits so that the
// balance can be computed from it.
std::string CustomerText(int i, int f) {
    return f == 7 ? std::to_string(i % 97) : "顧客 " + std::to_string(i * 7 + f) + (f % 2 ? " 東京都" : " x");
}
}  // namespace

BulkTimes RunStoreBulk(const std::string& folder) {
    BulkTimes t;
    LRecordTable customers;
    customers.Open(folder.c_str(), "Customers", "ID");
    std::vector<std::unique_ptr<LRecord>> records;
    std::vector<LRecord*> batch;
    std::vector<std::string> ids;
    for (int i = 0; i < kCustomers; i++) ids.push_back(CustomerId(i));
    double start = NowMs();
    for (int i = 0; i < kCustomers; i++) {
        // Each record has its own allocation, so the pointers in batch stay valid while the vector
        // grows.
        records.push_back(std::make_unique<LRecord>());
        LRecord& r = *records.back();
        customers.BindRecord(r, ids[size_t(i)].c_str());
        for (int f = 0; f < 8; f++) r.SetString(kNames[f], CustomerText(i, f).c_str());
        batch.push_back(&r);
    }
    if (customers.WriteRecords(batch.data(), batch.size()) != batch.size()) abort();
    t.import = NowMs() - start;
    // Frees the records between the two timed spans; the pointers in batch dangle from here on.
    records.clear();
    std::vector<const char*> rewritten;
    // The stride is 10000 / 2000 = 5, so entry 3 is customer 15. The pointers borrow from ids,
    // which must not change until the update is done.
    for (int i = 0; i < kRewritten; i++) rewritten.push_back(ids[size_t(i * (kCustomers / kRewritten))].c_str());
    start = NowMs();
    size_t written = customers.UpdateRecordsWith(rewritten.data(), rewritten.size(), [](size_t i, LRecord& r) {
        r.SetInt64("Balance", r.GetInt64("OpeningBalance", 0) + int64_t(i) * 100);
        return true;
    });
    if (written != rewritten.size()) abort();
    t.rewrite = NowMs() - start;
    return t;
}

BulkTimes RunStoreBulkFloor(const std::string& folder) {
    std::vector<std::string> texts;
    LStringLongTemplate<char> text;
    for (int i = 0; i < kCustomers; i++) {
        LRecord r;
        for (int f = 0; f < 8; f++) r.SetString(kNames[f], CustomerText(i, f).c_str());
        // Serialised before RunBulkFloor starts its clock, so this cost is in neither figure.
        LRecordSerialise(r.GetValues(), text);
        texts.push_back(text.GetText());
    }
    return RunBulkFloor(folder, texts, kRewritten, kTransaction);
}

BulkTimes RunSqliteBulk(const std::string& folder) {
    BulkTimes t;
    std::string file = folder + "/bulk.sqlite";
    sqlite3* db = OpenSqlite(file);
    Check(sqlite3_exec(db,
                       "CREATE TABLE customers (id TEXT PRIMARY KEY, Name TEXT, Kana TEXT, Zip TEXT, Address TEXT, "
                       "Phone TEXT, Mail TEXT, Terms TEXT, OpeningBalance INTEGER, Balance INTEGER)",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt *ins, *upd;
    // Balance starts as NULL; the rewrite fills it from OpeningBalance.
    Check(sqlite3_prepare_v2(db, "INSERT INTO customers VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)", -1, &ins, nullptr),
          db);
    Check(sqlite3_prepare_v2(db, "UPDATE customers SET Balance = OpeningBalance + ? WHERE id = ?", -1, &upd, nullptr),
          db);
    double start = NowMs();
    for (int i = 0; i < kCustomers; i++) {
        if (i % kTransaction == 0) Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        // SQLITE_TRANSIENT makes SQLite copy the text, as the temporary string is gone after this
        // statement.
        sqlite3_bind_text(ins, 1, CustomerId(i).c_str(), -1, SQLITE_TRANSIENT);
        for (int f = 0; f < 8; f++) sqlite3_bind_text(ins, f + 2, CustomerText(i, f).c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(ins), db);
        // A stepped statement must be reset before it can take new bindings.
        sqlite3_reset(ins);
        if (i % kTransaction == kTransaction - 1) Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    t.import = NowMs() - start;
    start = NowMs();
    for (int i = 0; i < kRewritten; i++) {
        if (i % kTransaction == 0) Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        // For i = 3 this adds 300 to customer 15, whose opening balance is 15, giving 315.
        sqlite3_bind_int64(upd, 1, int64_t(i) * 100);
        sqlite3_bind_text(upd, 2, CustomerId(i * (kCustomers / kRewritten)).c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(upd), db);
        sqlite3_reset(upd);
        if (i % kTransaction == kTransaction - 1) Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    t.rewrite = NowMs() - start;
    // Statements are finalised first, because sqlite3_close refuses a connection that still has
    // any.
    sqlite3_finalize(ins);
    sqlite3_finalize(upd);
    sqlite3_close(db);
    return t;
}
}  // namespace storebench
