#pragma once
// The names of numbered record values ("TaxName3", "Item12Qty"): the number put in place
// of the name pattern's one "%d", as the formatter would write it, without the
// formatter (a long list asks for several such names for every document it shows).
// Any thread.
#include <charconv>
#include <cstring>

// The name into out (64 bytes, cut there).
inline void NumberedKey(char* out64, const char* pattern, long number) {
    constexpr size_t kSize = 64;
    const char* hole = strstr(pattern, "%d");
    size_t head = hole ? size_t(hole - pattern) : strlen(pattern);
    if (head >= kSize) head = kSize - 1;
    memcpy(out64, pattern, head);
    size_t at = head;
    if (hole) {
        char digits[24];
        size_t n = size_t(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
        if (n > kSize - 1 - at) n = kSize - 1 - at;
        memcpy(out64 + at, digits, n);
        at += n;
        size_t rest = strlen(hole + 2);
        if (rest > kSize - 1 - at) rest = kSize - 1 - at;
        memcpy(out64 + at, hole + 2, rest);
        at += rest;
    }
    out64[at] = 0;
}
