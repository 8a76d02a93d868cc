#include "framework/core/LFileOpen.h"
#include "framework/platform/LCursorFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "framework/core/LFileLock.h"
#include "framework/core/LPath.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelImage.h"

namespace {

constexpr unsigned kCursorLockBudgetMs = 3000;
constexpr int kTypeIcon = 1;
constexpr int kTypeCursor = 2;
// Icons and cursors are small; a bigger entry is a damaged or hostile file.
constexpr uint32_t kMaxEntryBytes = 4u << 20;
constexpr int kMaxSide = 1024;

unsigned U16(const uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16; }
int32_t S32(const uint8_t* p) { return int32_t(U32(p)); }

// The 6-byte header and the first 16-byte directory entry; false unless the type is one
// of the two and the count is not 0.
bool ReadHeader(int fd, uint8_t header[22], int& type) {
    if (pread(fd, header, 22, 0) != 22) return false;
    type = int(U16(header + 2));
    return (type == kTypeIcon || type == kTypeCursor) && U16(header + 4) != 0;
}

// A 32-bit DIB as icons store it: the header's height covers the colour rows and the
// mask rows; the rows run bottom up, each pixel B, G, R, A with straight alpha.
bool DecodeDib32(const uint8_t* data, uint32_t size, LPixelImage& out) {
    if (size < 40 || U32(data) < 40) return false;
    uint32_t headerSize = U32(data);
    int32_t width = S32(data + 4), height = S32(data + 8) / 2;
    unsigned bits = U16(data + 14);
    uint32_t compression = U32(data + 16);
    if (bits != 32 || (compression != 0 && compression != 3)) return false;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    uint64_t rowBytes = uint64_t(width) * 4;
    if (headerSize > size || rowBytes * uint64_t(height) > size - headerSize) return false;
    if (!out.CreateSized(width, height, kPixelBGRA32)) return false;
    const uint8_t* pixels = data + headerSize;
    for (int y = 0; y < height; y++) memcpy(out.GetRow(y), pixels + (height - 1 - y) * rowBytes, rowBytes);
    return true;
}

}  // namespace

bool LCursorReadHotSpot(const char* path, int& x, int& y) {
    if (!path || !FileExists(path)) return false;
    int fd = LFileOpenRead(path, kOutsideFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return false;
    bool ok = false;
    if (LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, kCursorLockBudgetMs) == 0) {
        uint8_t header[22];
        int type = 0;
        if (ReadHeader(fd, header, type) && type == kTypeCursor) {
            x = int(U16(header + 10));
            y = int(U16(header + 12));
            ok = true;
        }
    }
    close(fd);
    return ok;
}

bool LCursorFileDecodeFirstImage(int fd, LPixelImage& out) {
    uint8_t header[22];
    int type = 0;
    if (!ReadHeader(fd, header, type)) return false;
    uint32_t size = U32(header + 14), offset = U32(header + 18);
    if (size < 8 || size > kMaxEntryBytes) return false;
    uint8_t* data = new uint8_t[size];
    bool ok = pread(fd, data, size, offset) == ssize_t(size);
    if (ok) {
        static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (memcmp(data, kPng, 8) == 0) {
            LPlainTaskMonitor never;
            LImageMemorySource source(data, size);
            LImageDecodeRequest request;
            request.reader = &source;
            request.target = &out;
            ok = LImageDecodeWithImageIO(never, request) == 0;
        } else {
            ok = DecodeDib32(data, size, out);
        }
    }
    delete[] data;
    return ok;
}
