#pragma once
// What a record saves itself through: its table (LRecordTableLink) or the in-memory
// storage of unsaved documents (LQVTempRecordLink). Owned by the record it binds.
class LRecord;

class LRecordLink {
public:
    virtual ~LRecordLink() = default;
    // Writes the record back; false when it could not be written (the record then
    // keeps its changes marked).
    virtual bool Save(LRecord& record) = 0;
};
