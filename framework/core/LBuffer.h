#pragma once
// Owned block {data, length} reallocated through the memory guard; data is null (and
// length 0) after a refused reallocation.
#include <cstddef>
#include <cstdint>

class LBuffer {
public:
    LBuffer() = default;
    ~LBuffer() { Free(); }
    LBuffer(const LBuffer&) = delete;
    LBuffer& operator=(const LBuffer&) = delete;

    // Frees the block and takes LAllocChecked(n) bytes (contents undefined).
    bool Reallocate(size_t n);
    // Frees the held array and takes LAllocChecked32(n) elements (contents undefined).
    // Interface: a checked array of 4-byte elements.
    static bool ReallocateAlt(uint32_t*& holder, size_t n);
    void Free();

    unsigned char* data = nullptr;
    size_t length = 0;
};
