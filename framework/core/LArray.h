#pragma once
// Bare owned array: the owner keeps its size (the array does not know it).
#include <cstddef>
#include <new>
#include <utility>

template <typename T>
class LArray {
public:
    LArray() = default;
    ~LArray() { delete[] items; }
    LArray(const LArray&) = delete;
    LArray& operator=(const LArray&) = delete;
    LArray(LArray&& other) noexcept : items(std::exchange(other.items, nullptr)) {}
    LArray& operator=(LArray&& other) noexcept {
        if (this != &other) {
            delete[] items;
            items = std::exchange(other.items, nullptr);
        }
        return *this;
    }

    // Replaces the array with n zeroed entries; false (and no array) when refused.
    bool Allocate(size_t n) {
        Free();
        items = new (std::nothrow) T[n]();
        return items != nullptr;
    }
    void Free() {
        delete[] items;
        items = nullptr;
    }
    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }
    T* Get() { return items; }
    const T* Get() const { return items; }

    T* items = nullptr;
};
