#pragma once
// Binds a record to the table it was read from; saving writes it back there. Keeps its
// own copy of the table, so a record may outlive the table object it came from.
#include "framework/store/LRecordLink.h"
#include "framework/store/LRecordTable.h"

class LRecordTableLink : public LRecordLink {
public:
    explicit LRecordTableLink(const LRecordTable& owner) : table(owner) {}
    bool Save(LRecord& record) override { return table.WriteRecord(record); }
    const LRecordTable& GetTable() const { return table; }

private:
    LRecordTable table;
};
