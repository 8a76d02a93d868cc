#pragma once
// Owned bytes {data, size, capacity}, allocated through the memory guard.
#include <cstddef>
#include <cstdint>

class LByteBuffer {
public:
    LByteBuffer() = default;
    ~LByteBuffer() { Free(); }
    LByteBuffer(const LByteBuffer&) = delete;
    LByteBuffer& operator=(const LByteBuffer&) = delete;

    // Reallocates to exactly n bytes keeping the first min(size, n); nothing when n
    // equals the capacity. When the memory is refused the buffer ends up empty (no
    // data, size 0, capacity 0) and the result is false.
    bool Reserve(size_t n);
    // Appends n bytes, doubling the capacity as needed; false (buffer emptied, as
    // Reserve leaves it) when the memory is refused.
    bool Append(const void* bytes, size_t n);
    void Free();

    unsigned char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
};
