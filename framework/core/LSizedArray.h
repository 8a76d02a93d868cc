#pragma once
// Owned array of zeroed slots whose count is stored in the word in front of the first
// slot, so code holding only the items pointer can still read the count; the owner
// keeps {items, count} as well. Slots are plain data (pointers, bytes, numbers).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class LSizedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "LSizedArray holds plain slots");
    // The count word is padded so that the slots keep their own alignment.
    static constexpr size_t kHeader =
        alignof(T) > sizeof(uint64_t) ? alignof(T) : sizeof(uint64_t);

public:
    LSizedArray() = default;
    ~LSizedArray() { Free(); }
    LSizedArray(const LSizedArray&) = delete;
    LSizedArray& operator=(const LSizedArray&) = delete;
    LSizedArray(LSizedArray&& other) noexcept
        : items(std::exchange(other.items, nullptr)), count(std::exchange(other.count, 0)) {}
    LSizedArray& operator=(LSizedArray&& other) noexcept {
        if (this != &other) {
            Free();
            items = std::exchange(other.items, nullptr);
            count = std::exchange(other.count, 0);
        }
        return *this;
    }

    // Replaces the array with n zeroed slots; false (empty array) when refused.
    bool Allocate(size_t n) {
        Free();
        if (n > (PTRDIFF_MAX - kHeader) / sizeof(T)) return false;
        size_t bytes = kHeader + n * sizeof(T);
        unsigned char* block = static_cast<unsigned char*>(
            ::operator new(bytes, std::align_val_t(kHeader), std::nothrow));
        if (!block) return false;
        memset(block, 0, bytes);
        uint64_t stored = n;
        memcpy(block + kHeader - sizeof(uint64_t), &stored, sizeof stored);
        items = reinterpret_cast<T*>(block + kHeader);
        count = n;
        return true;
    }
    void Free() {
        if (items)
            ::operator delete(reinterpret_cast<unsigned char*>(items) - kHeader,
                              std::align_val_t(kHeader));
        items = nullptr;
        count = 0;
    }

    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }
    size_t GetCount() const { return count; }

    T* items = nullptr;
    size_t count = 0;
};
