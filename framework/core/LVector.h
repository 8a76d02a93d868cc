#pragma once
// Growable array {items, count, capacity}; the items are owned. Growth keeps the
// doubling rule that callers size their loops by: a count past the capacity makes the
// capacity max(2 x capacity, count). New entries are value-initialised (zero for
// numbers and pointers, the type's defaults for structures).
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

template <typename T>
class LVector {
public:
    LVector() = default;
    ~LVector() { delete[] items; }
    LVector(const LVector&) = delete;
    LVector& operator=(const LVector&) = delete;
    LVector(LVector&& other) noexcept
        : items(std::exchange(other.items, nullptr)),
          count(std::exchange(other.count, 0)),
          capacity(std::exchange(other.capacity, 0)) {}
    LVector& operator=(LVector&& other) noexcept {
        if (this != &other) {
            delete[] items;
            items = std::exchange(other.items, nullptr);
            count = std::exchange(other.count, 0);
            capacity = std::exchange(other.capacity, 0);
        }
        return *this;
    }

    // False when the larger array cannot be had; the vector is then unchanged.
    bool SetCount(size_t n) {
        if (n == count) return true;
        if (n > capacity) {
            size_t doubled = capacity * 2;
            if (!Reallocate(doubled > n ? doubled : n)) return false;
        }
        // Entries that come back into view after a shrink start fresh, as new ones do.
        for (size_t i = count; i < n; i++) items[i] = T();
        count = n;
        return true;
    }
    // Reallocates to exactly n entries, keeping the first min(count, n).
    bool Reserve(size_t n) {
        if (n == capacity) return true;
        return Reallocate(n);
    }
    bool SetCapacity(size_t n) { return Reserve(n); }
    // Reallocates to n fresh entries with count 0.
    bool ResetCount(size_t n) {
        T* fresh = nullptr;
        if (n) {
            fresh = new (std::nothrow) T[n]();
            if (!fresh) return false;
        }
        delete[] items;
        items = fresh;
        capacity = n;
        count = 0;
        return true;
    }
    // Appends one item (growing by the doubling rule); false when memory is refused.
    bool Add(T item) {
        if (!SetCount(count + 1)) return false;
        items[count - 1] = std::move(item);
        return true;
    }
    void Free() {
        delete[] items;
        items = nullptr;
        count = capacity = 0;
    }

    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }
    size_t GetCount() const { return count; }
    size_t GetCapacity() const { return capacity; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    T* items = nullptr;
    size_t count = 0;
    size_t capacity = 0;

private:
    bool Reallocate(size_t n) {
        T* fresh = nullptr;
        if (n) {
            fresh = new (std::nothrow) T[n]();
            if (!fresh) return false;
        }
        size_t keep = count < n ? count : n;
        for (size_t i = 0; i < keep; i++) fresh[i] = std::move(items[i]);
        delete[] items;
        items = fresh;
        capacity = n;
        count = keep;
        return true;
    }
};
