#include "framework/core/LStringLongTemplate.h"

#include <cstring>
#include <utility>

namespace {
constexpr uint64_t kMinimumCapacity = 260;
// Byte-wise builders stop growing silently once the buffer passed this size.
constexpr uint64_t kByteWiseGrowthLimit = 0x20000000;
}  // namespace

LStringLongTemplate<char>::LStringLongTemplate(const char* text) { SetText(text); }

LStringLongTemplate<char>::LStringLongTemplate(LStringLongTemplate&& other) noexcept
    : data(other.data), length(other.length), capacity(other.capacity) {
    other.data = nullptr;
    other.length = other.capacity = 0;
}

LStringLongTemplate<char>::~LStringLongTemplate() { delete[] data; }

LStringLongTemplate<char>& LStringLongTemplate<char>::operator=(LStringLongTemplate&& other) noexcept {
    if (this != &other) {
        delete[] data;
        data = std::exchange(other.data, nullptr);
        length = std::exchange(other.length, 0);
        capacity = std::exchange(other.capacity, 0);
    }
    return *this;
}

void LStringLongTemplate<char>::CopyConstruct(const LStringLongTemplate& other) {
    data = nullptr;
    length = capacity = 0;
    if (!other.data) return;
    data = new char[other.length + 1];
    memcpy(data, other.data, other.length);
    data[other.length] = 0;
    length = other.length;
    capacity = other.length + 1;
}

LStringLongTemplate<char>& LStringLongTemplate<char>::AssignFrom(const LStringLongTemplate& other) {
    if (this == &other) return *this;
    delete[] data;
    CopyConstruct(other);
    return *this;
}

bool LStringLongTemplate<char>::Reserve(uint64_t size) {
    if (capacity >= size) return true;
    char* grown = new char[size];
    if (data) memcpy(grown, data, length + 1);
    else grown[0] = 0;
    delete[] data;
    data = grown;
    capacity = size;
    return true;
}

void LStringLongTemplate<char>::AppendChar(char byte) {
    if (length + 2 > capacity) {
        uint64_t want = length + capacity + 2;
        Reserve(want > kMinimumCapacity ? want : kMinimumCapacity);
    }
    data[length++] = byte;
    data[length] = 0;
}

void LStringLongTemplate<char>::Append(const char* text) { Append(text, text ? strlen(text) : 0); }

void LStringLongTemplate<char>::Append(const char* text, uint64_t n) {
    uint64_t need = length + n + 1;
    if (need > capacity) {
        uint64_t want = capacity + need;
        Reserve(want > kMinimumCapacity ? want : kMinimumCapacity);
    }
    if (n) memcpy(data + length, text, n);
    length += n;
    data[length] = 0;
}

void LStringLongTemplate<char>::AppendString(const LStringLongTemplate& other) {
    if (other.length == 0) return;
    Append(other.data, other.length);
}

void LStringLongTemplate<char>::SetText(const char* text) {
    uint64_t n = text ? strlen(text) : 0;
    char* fresh = new char[n + 1];
    if (n) memcpy(fresh, text, n);
    fresh[n] = 0;
    delete[] data;
    data = fresh;
    length = n;
    capacity = n + 1;
}

bool LStringLongTemplate<char>::PutByte(char byte) {
    if (!data) Reserve(kMinimumCapacity);
    data[length++] = byte;
    if (length >= capacity) {
        // Keep room for the terminating NUL that Terminate() writes.
        if (capacity > kByteWiseGrowthLimit) {
            length--;
            return false;
        }
        Reserve(capacity * 4);
    }
    return true;
}

void LStringLongTemplate<char>::Free() {
    delete[] data;
    data = nullptr;
    length = capacity = 0;
}

void LStringLongTemplate<char>::MoveTo(LStringLongTemplate& target) {
    if (&target == this) return;
    target = std::move(*this);
}

void LStringLongTemplate<char>::Resize(uint64_t n) {
    if (n >= capacity) {
        uint64_t twice = capacity * 2;
        Reserve(twice > n + 1 ? twice : n + 1);
    }
    length = n;
    data[length] = 0;
}
