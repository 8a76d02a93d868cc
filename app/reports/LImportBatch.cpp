/*
 * Gathers records in memory and writes them through the table in groups, so the caller's cycle is
 * Next, fill the record, SaveIfFull, and one Save at the end for the rest. Two parallel vectors
 * keep each record beside its source line, which lets a failed write be reported where it came
 * from.
 */
#include "app/reports/LImportBatch.h"

#include <cstring>

#include "app/reports/CsvImportRun.h"
#include "app/reports/LRecordImporter.h"
#include "framework/core/LLog.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

LImportBatch::LImportBatch() = default;
LImportBatch::~LImportBatch() = default;

// The reference stays good while the batch grows, since each record has its own allocation, but it
// dies with DropLast or a save.
LRecord& LImportBatch::Next(int line) {
    m_records.push_back(std::make_unique<LRecord>());
    m_lines.push_back(line);
    return *m_records.back();
}

bool LImportBatch::Holds(const char* id) const {
    for (const auto& record : m_records)
        if (strcmp(record->GetId(), id) == 0) return true;
    return false;
}

void LImportBatch::DropLast() {
    if (m_records.empty()) return;
    m_records.pop_back();
    m_lines.pop_back();
}

void LImportBatch::SaveIfFull(const LRecordTable& table, LRecordImporter* importer) {
    // With 1200 records joining, saves happen at 500 and 1000, and the last 200 wait for Save.
    if (m_records.size() >= kMost) Save(table, importer);
}

void LImportBatch::Save(const LRecordTable& table, LRecordImporter* importer) {
    if (m_records.empty()) return;
    std::vector<LRecord*> list;
    for (auto& record : m_records) list.push_back(record.get());
    if (table.WriteRecords(list.data(), list.size()) != list.size()) {
        // A record that was not saved keeps its changes marked.
        for (size_t i = 0; i < list.size(); i++) {
            if (!list[i]->IsDirty()) continue;
            if (!importer) {
                LLogTextParam("インポート: 記録を保存できませんでした:", list[i]->GetId());
                continue;
            }
            importer->importedCount--;
            CsvImportLogFailure(*importer, m_lines[i], kImportSaveFailedText);
        }
    }
    // Failed records go too: they are logged above and not tried again.
    m_records.clear();
    m_lines.clear();
}
