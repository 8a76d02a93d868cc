#pragma once
// Target of the bounded formatter and encoders over a caller's character array. A byte
// is written only while length is below limit; the rest is dropped without notice. The
// owner writes the NUL at data[length], so an array of size bytes takes limit size - 1.
#include <cstdint>

struct LBoundedTextBuffer {
    char* data = nullptr;
    uint64_t length = 0;
    uint64_t limit = 0;

    LBoundedTextBuffer() = default;
    // Over an array of size bytes, leaving room for the NUL.
    LBoundedTextBuffer(char* array, uint64_t size) : data(array), limit(size ? size - 1 : 0) {}
    LBoundedTextBuffer(char* array, uint64_t written, uint64_t maxBytes) : data(array), length(written), limit(maxBytes) {}

    void Put(char byte) {
        if (length < limit) data[length++] = byte;
    }
    void Put(const char* text) {
        if (text)
            while (*text) Put(*text++);
    }
    void Put(const char* text, uint64_t n) {
        for (uint64_t i = 0; i < n; i++) Put(text[i]);
    }
    // Writes the NUL after the text; needs an array of at least limit + 1 bytes.
    void Terminate() {
        if (data) data[length] = 0;
    }
};
