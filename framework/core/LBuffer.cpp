/*
 * Frees the old block before asking for the new one, so contents never carry over; length is set
 * only once the allocation has succeeded.
 */
#include "framework/core/LBuffer.h"

#include "framework/core/LMemory.h"

bool LBuffer::Reallocate(size_t n) {
    Free();
    data = static_cast<unsigned char*>(LAllocChecked(n));
    if (!data) return false;
    length = n;
    return true;
}

bool LBuffer::ReallocateAlt(uint32_t*& holder, size_t n) {
    delete[] holder;
    holder = LAllocChecked32(n);
    return holder != nullptr;
}

void LBuffer::Free() {
    LFreeChecked(data);
    data = nullptr;
    length = 0;
}
