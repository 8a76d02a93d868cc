#pragma once
// One named value of a record. Records keep their values as a singly linked list in
// file order; a value read from a file starts clean, a setter marks it dirty, a removal
// marks it dirty and deleted until it is set again. Owned by its record's list.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

// Names are kept to 63 bytes: a longer name is cut when stored.
constexpr int kRecordValueNameSize = 64;

struct LRecordBinary {
    uint8_t* data = nullptr;
    uint64_t size = 0;
};

struct LRecordValue {
    LRecordValue* next = nullptr;
    char name[kRecordValueNameSize] = {};
    bool isBinary = false;
    LStringLongTemplate<char> text;
    LRecordBinary binary;
    bool dirty = false;
    bool deleted = false;

    LRecordValue() = default;
    ~LRecordValue() { delete[] binary.data; }
    LRecordValue(const LRecordValue&) = delete;
    LRecordValue& operator=(const LRecordValue&) = delete;

    // A text value, dirty and live; the name cut to 63 bytes.
    void InitText(const char* valueName, const char* valueText);
    // The same from a text of known length (may hold no NUL inside).
    void InitText(const char* valueName, const char* valueText, uint64_t length);
    // A binary value that takes the buffer over (the source is left empty).
    void InitBinary(const char* valueName, LRecordBinary& bytes);
    void SetName(const char* valueName);
    bool IsLive() const { return !deleted; }
};

// A clean, live, empty text value without a name. Nodes come from a small per-thread
// pool of freed nodes that keep their text buffers, so walking a table allocates
// almost nothing per record.
LRecordValue* LRecordValueAcquire();
// Frees every node of a list (small nodes go back to this thread's pool).
void LRecordValueListFree(LRecordValue* head);
