/*
 * Grows a byte array by allocating a new block, copying the kept bytes and freeing the old block,
 * so a pointer taken from data is stale once Append or Reserve changes the capacity.
 */
#include "framework/core/LByteBuffer.h"

#include <cstring>

#include "framework/core/LMemory.h"

bool LByteBuffer::Reserve(size_t n) {
    if (n == capacity) return true;
    unsigned char* fresh = static_cast<unsigned char*>(LAllocChecked(n));
    if (!fresh) {
        Free();
        return false;
    }
    size_t keep = size < n ? size : n;
    if (keep) memcpy(fresh, data, keep);
    LFreeChecked(data);
    data = fresh;
    size = keep;
    capacity = n;
    return true;
}

bool LByteBuffer::Append(const void* bytes, size_t n) {
    if (n == 0) return true;
    if (n > SIZE_MAX - size) return false;
    size_t need = size + n;
    if (need > capacity) {
        // With capacity 8 and size 6, 5 more bytes need 11 and reserve 16, while 20 more need 26
        // and reserve exactly that.
        size_t doubled = capacity > SIZE_MAX / 2 ? SIZE_MAX : capacity * 2;
        if (!Reserve(doubled > need ? doubled : need)) return false;
    }
    memcpy(data + size, bytes, n);
    size = need;
    return true;
}

void LByteBuffer::Free() {
    LFreeChecked(data);
    data = nullptr;
    size = capacity = 0;
}
