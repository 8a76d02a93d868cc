/*
 * Keeps an array of separately allocated texts, each owned by the list. Add goes through
 * AddBuffer, which first makes room, then stores the buffer and moves the null behind it. Clear
 * leaves the array for reuse, while Free drops it too.
 */
#include "framework/core/LStringListTemplate.h"

#include <cstring>

void LStringListTemplate<char>::GrowForOneMore() {
    if (count < capacity) return;
    // 8, 64, 512... slots; one slot beyond capacity holds the terminating null.
    uint64_t slots = 8 * count + 8;
    // At count 0 this gives 8 slots and capacity 7; the eighth item then gives 64 slots and
    // capacity 63.
    char** grown = new char*[slots];
    for (uint64_t i = 0; i < count; i++) grown[i] = items[i];
    for (uint64_t i = count; i < slots; i++) grown[i] = nullptr;
    delete[] items;
    items = grown;
    capacity = slots - 1;
}

void LStringListTemplate<char>::Add(const char* text) {
    if (!text) text = "";
    size_t n = strlen(text);
    char* copy = AddBuffer(n + 1);
    memcpy(copy, text, n + 1);
}

char* LStringListTemplate<char>::AddBuffer(uint64_t size) {
    GrowForOneMore();
    char* buffer = new char[size ? size : 1];
    buffer[0] = 0;
    items[count++] = buffer;
    items[count] = nullptr;
    return buffer;
}

void LStringListTemplate<char>::Clear() {
    for (uint64_t i = 0; i < count; i++) {
        delete[] items[i];
        items[i] = nullptr;
    }
    count = 0;
    // A list that never held an item has no array yet.
    if (items) items[0] = nullptr;
}

void LStringListTemplate<char>::Free() {
    Clear();
    delete[] items;
    items = nullptr;
    capacity = 0;
}
