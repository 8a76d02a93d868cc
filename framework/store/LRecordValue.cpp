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
    bytes = {};
    dirty = true;
    deleted = false;
}

void LRecordValueListFree(LRecordValue* head) {
    while (head) {
        LRecordValue* next = head->next;
        delete head;
        head = next;
    }
}
