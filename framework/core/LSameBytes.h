#pragma once
// Whether two short runs of bytes are the same, compared eight bytes at a time in place:
// for the many comparisons of a few dozen bytes a loop makes (names, repeated address
// parts), where a call of memcmp each costs more than the comparison. Any thread.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline bool LSameBytes(const char* a, const char* b, size_t length) {
    for (; length >= 8; length -= 8, a += 8, b += 8) {
        uint64_t x, y;
        memcpy(&x, a, 8);
        memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; length; length--)
        if (*a++ != *b++) return false;
    return true;
}
