/*
 * Fills record values and recycles their nodes. Each Init call resets link, kind, contents and
 * flags, so a node can be refilled in place. Freed nodes go on a stack that belongs to the current
 * thread and LRecordValueAcquire pops from it, which needs no lock; a list freed on another thread
 * fills that thread's pool instead.
 */
#include "framework/store/LRecordValue.h"

void LRecordValue::SetName(const char* valueName) {
    int i = 0;
    if (valueName)
        for (; i < kRecordValueNameSize - 1 && valueName[i]; i++) name[i] = valueName[i];
    name[i] = 0;
}

void LRecordValue::InitText(const char* valueName, const char* valueText) {
    next = nullptr;
    isBinary = false;
    SetName(valueName);
    text.SetText(valueText ? valueText : "");
    delete[] binary.data;
    binary = {};
    dirty = true;
    deleted = false;
}

// Resets the node through the overload above with an empty text, then adds the counted one.
void LRecordValue::InitText(const char* valueName, const char* valueText, uint64_t length) {
    InitText(valueName, "");
    text.Append(valueText, length);
}

void LRecordValue::InitBinary(const char* valueName, LRecordBinary& bytes) {
    next = nullptr;
    isBinary = true;
    SetName(valueName);
    text.SetText("");
    delete[] binary.data;
    binary = bytes;
    // The node's destructor deletes the buffer, so the source must let go of it or it would be
    // deleted twice.
    bytes = {};
    dirty = true;
    deleted = false;
}

namespace {
// Enough for a few large records; nodes holding big texts are freed, not kept.
constexpr unsigned kPoolMax = 4096;
constexpr uint64_t kPooledTextMax = 1024;

struct ValuePool {
    LRecordValue* head = nullptr;
    unsigned count = 0;
    ~ValuePool() {
        while (head) {
            LRecordValue* next = head->next;
            delete head;
            head = next;
        }
    }
};
thread_local ValuePool t_pool;
}  // namespace

LRecordValue* LRecordValueAcquire() {
    LRecordValue* v = t_pool.head;
    if (!v) return new LRecordValue;
    t_pool.head = v->next;
    t_pool.count--;
    v->next = nullptr;
    v->name[0] = 0;
    v->isBinary = false;
    v->text.Empty();
    v->dirty = false;
    v->deleted = false;
    return v;
}

void LRecordValueListFree(LRecordValue* head) {
    while (head) {
        LRecordValue* next = head->next;
        // A node with a binary buffer is never pooled, so LRecordValueAcquire need not reset
        // binary. Capacity is tested, not length: a text that was once long keeps its big buffer
        // after it is shortened.
        if (t_pool.count < kPoolMax && !head->binary.data && head->text.GetCapacity() <= kPooledTextMax) {
            head->next = t_pool.head;
            t_pool.head = head;
            t_pool.count++;
        } else {
            delete head;
        }
        head = next;
    }
}
