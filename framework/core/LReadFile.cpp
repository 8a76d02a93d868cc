#include "framework/core/LReadFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "framework/core/LFileLock.h"
#include "framework/core/LStringLongTemplate.h"

namespace {
constexpr uint64_t kMaxWholeFileSize = 3000000000ULL;

bool ReadOpenFile(int fd, LStringLongTemplate<char>& out) {
    if (LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, kFileLockReadTimeoutMs) != 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kMaxWholeFileSize) return false;
    uint64_t size = static_cast<uint64_t>(st.st_size);
    out.Empty();
    if (!out.Reserve(size + 1)) return false;
    uint64_t got = 0;
    while (got < size) {
        ssize_t r = read(fd, out.data + got, size - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;  // the file shrank meanwhile
        got += static_cast<uint64_t>(r);
    }
    out.length = got;
    out.data[got] = 0;
    return true;
}

// Converts UTF-16 bytes (after the mark) in the given byte order to UTF-8.
void ConvertUtf16(const unsigned char* bytes, uint64_t n, bool bigEndian, LStringLongTemplate<char>& out) {
    uint64_t units = (n + 1) / 2;
    uint16_t* text = new uint16_t[units + 1];
    for (uint64_t i = 0; i < units; i++) {
        unsigned first = bytes[2 * i];
        unsigned second = 2 * i + 1 < n ? bytes[2 * i + 1] : 0;
        text[i] = static_cast<uint16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    text[units] = 0;
    out.SetFromUtf16(text);
    delete[] text;
}
}  // namespace

bool LReadFileToString(const char* path, LStringLongTemplate<char>& out) {
    if (!path) return false;
    int fd;
    do fd = open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    bool ok = ReadOpenFile(fd, out);
    close(fd);
    return ok;
}

bool LReadTextFile(const char* path, LStringLongTemplate<char>& out) {
    LStringLongTemplate<char> raw;
    if (!LReadFileToString(path, raw)) return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(raw.GetText());
    uint64_t n = raw.length;
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        ConvertUtf16(b + 2, n - 2, b[0] == 0xFE, out);
    } else if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        out.SetText(raw.GetText() + 3);
    } else {
        out = std::move(raw);
    }
    return true;
}
