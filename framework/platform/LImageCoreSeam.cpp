#include "framework/platform/LImageCoreSeam.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <sys/file.h>
#include <unistd.h>

static void SleepMs(unsigned ms) {
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs) {
    unsigned pause = timeoutMs / 32 + 1;
    for (;;) {
        if (flock(fd, operation) == 0) return 0;
        if (errno != EWOULDBLOCK) return -1;
        SleepMs(pause);
        pause *= 2;
        if (pause >= timeoutMs) return -1;
    }
}

static size_t Utf8CharCount(const char* s) {
    size_t n = 0;
    for (; *s; s++)
        if ((static_cast<unsigned char>(*s) & 0xC0) != 0x80) n++;
    return n;
}

// Byte offset of the character with index `chars` (counting lead bytes).
static size_t Utf8Offset(const char* s, size_t chars) {
    size_t i = 0, seen = 0;
    for (; s[i]; i++) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == chars) return i;
            seen++;
        }
    }
    return i;
}

void LTextShortenMiddle(char* dst, const char* src, size_t size) {
    if (size == 0) return;
    size_t c = Utf8CharCount(src);
    if (c < size) {
        strcpy(dst, src);
        return;
    }
    if (size <= 4) {
        size_t n = size - 1 < 3 ? size - 1 : 3;
        memcpy(dst, "...", n);
        dst[n] = 0;
        return;
    }
    size_t head = (size - 4) / 2 + ((size & 1) ? 1 : 0);
    size_t tail = size - 4 - head;
    size_t headBytes = Utf8Offset(src, head);
    size_t tailStart = Utf8Offset(src, c - tail);
    memcpy(dst, src, headBytes);
    memcpy(dst + headBytes, "...", 3);
    strcpy(dst + headBytes + 3, src + tailStart);
}

static uint64_t AvailableMemory() {
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint8_t* LAllocChecked(uint64_t size) {
    if (size > 1000000) {
        uint64_t available = AvailableMemory();
        if (available != 0 && size > available / 2) return nullptr;
    }
    return new (std::nothrow) uint8_t[size];
}
