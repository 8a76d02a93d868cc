#pragma once
// Binds a record to the table it was read from; saving writes it back there. Keeps its
// own copy of the table, so a record may outlive the table object it came from.
#include <cstddef>

#include "framework/store/LRecordLink.h"
#include "framework/store/LRecordTable.h"

class LRecordTableLink : public LRecordLink {
public:
    explicit LRecordTableLink(const LRecordTable& owner) : table(owner) {
        if (!table.FolderUsable()) table.KeepRefused();
    }
    bool Save(LRecord& record) override { return table.WriteRecord(record); }
    const LRecordTable& GetTable() const { return table; }

    // A link holds a whole path buffer (kilobytes), and every record read by id or met
    // by a walk gets one: links come from a small per-thread store of freed ones.
    static void* operator new(size_t size);
    static void operator delete(void* link, size_t size);

private:
    LRecordTable table;
};
