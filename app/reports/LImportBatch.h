#pragma once
// Records an import run stores, held until the batch is full or the run ends and then
// saved together with one flush (D12): a file of thousands of lines costs a fraction of
// as many single saves. Each record is its old or its new self after a crash; records
// that must move together with others do not belong here. A record the batch could not
// save is taken off the run's imported count and logged at its line (without a run, in
// the program's log).
#include <cstddef>
#include <memory>
#include <vector>

class LRecord;
class LRecordImporter;
class LRecordTable;

class LImportBatch {
public:
    static constexpr size_t kMost = 500;

    LImportBatch();
    ~LImportBatch();
    LImportBatch(const LImportBatch&) = delete;
    LImportBatch& operator=(const LImportBatch&) = delete;

    // An empty record of the batch for the line; the caller opens or binds it in table.
    LRecord& Next(int line = 0);
    // Whether a record of that id waits in the batch.
    bool Holds(const char* id) const;
    // Drops the record Next gave last (its line failed before it was filled).
    void DropLast();
    // Saves the batch through table once it holds kMost records.
    void SaveIfFull(const LRecordTable& table, LRecordImporter* importer = nullptr);
    // Saves what the batch holds.
    void Save(const LRecordTable& table, LRecordImporter* importer = nullptr);

private:
    std::vector<std::unique_ptr<LRecord>> m_records;
    std::vector<int> m_lines;
};
