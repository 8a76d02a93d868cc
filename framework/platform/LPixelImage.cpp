/*
 * Stores raw bitmaps in nine pixel layouts and translates each pixel to and from a canonical
 * 0xAARRGGBB word. Small reader and writer functions sit in tables indexed by format, and the
 * image methods pick one pair per operation instead of branching per pixel. An image is a
 * description plus an owned buffer, and the two can be out of step: Assign may leave a valid
 * description without pixels, and GetPixels then allocates them through EnsureOwnBuffer. That step
 * can change rowBytes, so the row length has to be read after the pixels are fetched. The cairo
 * methods convert between straight alpha here and premultiplied alpha there.
 */
#include "framework/platform/LPixelImage.h"

#include <cairo.h>

#include <cstring>

#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"

namespace {

constexpr int kBits[kPixelFormatCount] = {32, 24, 16, 16, 16, 32, 24, 4, 8};
// The 4-bit format has an entry of 1 here although two of its pixels share a byte, so code that
// steps by kBytes must rule that format out first.
constexpr int kBytes[kPixelFormatCount] = {4, 3, 2, 2, 2, 4, 3, 1, 1};

inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void Store16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
// Scales c from 0..m to 0..255, rounding to nearest: 16 of 31 gives (4080 + 15) / 31 = 132, and 31
// of 31 gives 255.
inline uint32_t Widen(uint32_t c, uint32_t m) { return (c * 255 + m / 2) / m; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t Read0(const uint8_t* p) { return Pack(p[3], p[2], p[1], p[0]); }
uint32_t Read1(const uint8_t* p) { return Pack(255, p[2], p[1], p[0]); }
uint32_t Read2(const uint8_t* p) {
    uint16_t w = Load16(p);
    return Pack(255, Widen(w >> 11, 31), Widen((w >> 5) & 63, 63), Widen(w & 31, 31));
}
// The single alpha bit becomes 0 or 255, with nothing in between.
uint32_t Read3(const uint8_t* p) {
    uint16_t w = Load16(p);
    return Pack((w & 0x8000) ? 255 : 0, Widen((w >> 10) & 31, 31), Widen((w >> 5) & 31, 31),
                Widen(w & 31, 31));
}
uint32_t Read4(const uint8_t* p) { return Read3(p) | 0xFF000000u; }
uint32_t Read5(const uint8_t* p) { return Pack(p[3], p[0], p[1], p[2]); }
uint32_t Read6(const uint8_t* p) { return Pack(255, p[0], p[1], p[2]); }
// Opaque magenta stands for pixels that cannot be read. LPixelFormatReader also returns this
// function for unknown formats, so its callers always get a callable pointer.
uint32_t Read7(const uint8_t*) { return 0xFFFF00FFu; }
// The byte lands in the blue position with alpha 0; no palette or grey expansion is applied.
uint32_t Read8(const uint8_t* p) { return p[0]; }

void Write0(uint8_t* p, uint32_t c) {
    p[0] = static_cast<uint8_t>(c);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c >> 16);
    p[3] = static_cast<uint8_t>(c >> 24);
}
void Write1(uint8_t* p, uint32_t c) {
    p[0] = static_cast<uint8_t>(c);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c >> 16);
}
// Drops the low bits without rounding. This undoes Widen exactly: a stored 16 reads as 132, and
// 132 >> 3 is 16 again.
void Write2(uint8_t* p, uint32_t c) {
    uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    Store16(p, static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
}
// Alpha survives as its top bit, so 128 and above is stored as opaque and 127 and below as
// transparent.
void Write3(uint8_t* p, uint32_t c) {
    uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    Store16(p, static_cast<uint16_t>(((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)));
}
void Write5(uint8_t* p, uint32_t c) {
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
    p[3] = static_cast<uint8_t>(c >> 24);
}
void Write6(uint8_t* p, uint32_t c) {
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
}
void Write7(uint8_t*, uint32_t) {}
void Write8(uint8_t* p, uint32_t c) { p[0] = static_cast<uint8_t>(c); }

constexpr LPixelReader kReaders[kPixelFormatCount] = {Read0, Read1, Read2, Read3, Read4,
                                                      Read5, Read6, Read7, Read8};
// Both 1555 formats share Write3. The top bit it stores for format 4 does no harm because Read4
// forces alpha to 255.
constexpr LPixelWriter kWriters[kPixelFormatCount] = {Write0, Write1, Write2, Write3, Write3,
                                                      Write5, Write6, Write7, Write8};

// Guards every table lookup that takes a format from outside; kPixelNone is -1 and would index
// before the array.
bool KnownFormat(int format) { return format >= 0 && format < kPixelFormatCount; }

}  // namespace

int LPixelFormatBytesPerPixel(int format) { return KnownFormat(format) ? kBytes[format] : 0; }
bool LPixelFormatHasAlpha(int format) { return format == 0 || format == 3 || format == 5; }

// Rows are padded to a multiple of four bytes. Five 24-bit pixels need 120 bits, (120 + 31) / 32 =
// 4 words, so 16 bytes. The width is widened to 64 bits before multiplying so that large widths
// cannot overflow.
int64_t LPixelRowBytes(int format, int width) {
    if (!KnownFormat(format) || width < 1) return 0;
    return ((static_cast<int64_t>(width) * kBits[format] + 31) / 32) * 4;
}

LPixelReader LPixelFormatReader(int format) { return KnownFormat(format) ? kReaders[format] : Read7; }
LPixelWriter LPixelFormatWriter(int format) { return KnownFormat(format) ? kWriters[format] : Write7; }

// Allocates 64 spare bytes so that data can be moved up to a 64-byte boundary. A refused size or a
// failed allocation leaves data null and capacity 0, which callers must test.
LPixelBuffer::LPixelBuffer(uint64_t size) {
    if (size > kPixelBufferLimit) return;
    allocation = static_cast<uint8_t*>(LAllocChecked(size + 64));
    if (!allocation) return;
    uintptr_t base = reinterpret_cast<uintptr_t>(allocation);
    // With a base 16 bytes past a boundary this adds 48. The outer mask turns the 64 of an already
    // aligned base into 0.
    data = allocation + ((64 - (base & 63)) & 63);
    capacity = size;
}

// Frees the address that was allocated; data may lie up to 63 bytes beyond it and must not be
// passed here.
LPixelBuffer::~LPixelBuffer() { LFreeChecked(allocation); }

// rowBytes may exceed the computed minimum, so padded rows are accepted, but a shorter row is not.
bool LPixelDescription::IsValid() const {
    return KnownFormat(format) && width > 0 && height > 0 && rowBytes >= LPixelRowBytes(format, width);
}

LPixelImage::~LPixelImage() { ReleaseBuffer(); }

// Checks nothing itself: an unknown format or a width below 1 gives rowBytes 0, and IsValid
// rejects the result later.
LPixelDescription LPixelImage::Create(int format, int width, int height) {
    LPixelDescription d;
    d.format = format;
    d.width = width;
    d.height = height;
    d.rowBytes = LPixelRowBytes(format, width);
    return d;
}

bool LPixelImage::IsValid() const { return format != kPixelNone && width > 0 && height > 0 && HasPixels(); }

// Leaves the description alone, so the image may still describe a bitmap whose pixels are gone.
void LPixelImage::ReleaseBuffer() {
    delete buffer;
    buffer = nullptr;
}

void LPixelImage::Clear() {
    format = kPixelNone;
    width = height = resolutionX = resolutionY = 0;
    rowBytes = 0;
    ReleaseBuffer();
}

void LPixelImage::CopyDescription(LPixelDescription& to, const LPixelDescription& from) {
    to.format = from.format;
    to.width = from.width;
    to.height = from.height;
    to.resolutionX = from.resolutionX;
    to.resolutionY = from.resolutionY;
    to.rowBytes = from.rowBytes;
}

// Reuse requires the buffer to be at least big enough and at most about twice the need, so a small
// image does not hold on to a huge block. A capacity of 1000 serves sizes 500 to 1000.
bool LPixelImage::CanReuseBuffer(uint64_t size) const {
    if (!HasPixels() || buffer->kind != LPixelBuffer::kOwnKind) return false;
    return buffer->capacity >= size && size >= buffer->capacity / 2;
}

// Pixel contents are unspecified afterwards, since a reused buffer keeps its old bytes. On failure
// the image ends up cleared.
bool LPixelImage::CreateFromDescription(const LPixelDescription& description, int64_t rows) {
    // Works on a copy because the argument may be this image's own description.
    LPixelDescription d = description;
    if (rows == 0) rows = d.rowBytes;
    if (rows == 0) rows = LPixelRowBytes(d.format, d.width);
    d.rowBytes = rows;
    // Testing rowBytes alone first keeps the product in range: below 2^32 times a height below
    // 2^31 fits in 64 bits.
    if (!d.IsValid() || static_cast<uint64_t>(d.rowBytes) > kPixelBufferLimit ||
        static_cast<uint64_t>(d.rowBytes) * static_cast<uint64_t>(d.height) > kPixelBufferLimit) {
        Clear();
        return false;
    }
    uint64_t size = static_cast<uint64_t>(d.rowBytes) * static_cast<uint64_t>(d.height);
    if (!CanReuseBuffer(size)) {
        ReleaseBuffer();
        buffer = new LPixelBuffer(size);
        if (!buffer->data) {
            Clear();
            return false;
        }
    }
    // Set only once a big enough buffer is in place, so the description never promises more than
    // the buffer holds.
    CopyDescription(*this, d);
    return true;
}

bool LPixelImage::CreateSized(int w, int h, int f) { return CreateFromDescription(Create(f, w, h)); }

// Takes over a description without allocating. A buffer that no longer suits is dropped, and
// GetPixels creates a new one on demand; an invalid description is copied too, but always drops
// the buffer.
void LPixelImage::Assign(const LPixelDescription& other) {
    if (!other.IsValid()) {
        ReleaseBuffer();
        CopyDescription(*this, other);
        return;
    }
    uint64_t size = static_cast<uint64_t>(other.rowBytes) * static_cast<uint64_t>(other.height);
    // A buffer of any kind stays when format and size are unchanged and it is large enough;
    // otherwise CanReuseBuffer decides, which accepts only own buffers.
    bool same = HasPixels() && format == other.format && width == other.width && height == other.height &&
                buffer->capacity >= size;
    if (!same && !CanReuseBuffer(size)) ReleaseBuffer();
    CopyDescription(*this, other);
}

// Hands over the pixels and leaves the source cleared. An invalid source is cleared as well, but
// this image then keeps what it had.
void LPixelImage::MoveFrom(LPixelImage& from) {
    if (&from == this) return;
    if (!from.IsValid()) {
        from.Clear();
        return;
    }
    if (from.buffer->movable) {
        ReleaseBuffer();
        CopyDescription(*this, from);
        buffer = from.buffer;
        // Must come before Clear, which would otherwise delete the buffer that this image now
        // owns.
        from.buffer = nullptr;
        from.Clear();
        return;
    }
    CopyFrom(from);
    from.Clear();
}

// Makes sure there is real memory behind the description. A buffer that is not a placeholder is
// kept as it is.
bool LPixelImage::EnsureOwnBuffer() {
    // Asks the base class on purpose: the image's own IsValid also demands pixels, which may be
    // absent here.
    if (!LPixelDescription::IsValid()) return HasPixels();
    if (buffer && buffer->kind != LPixelBuffer::kPlaceholderKind) return HasPixels();
    bool placeholder = buffer != nullptr;
    int64_t rows = LPixelRowBytes(format, width);
    uint64_t size = static_cast<uint64_t>(rows) * static_cast<uint64_t>(height);
    // The new buffer is obtained before the old one is released, so a failed allocation leaves the
    // image unchanged.
    LPixelBuffer* own = new LPixelBuffer(size);
    if (!own->data) {
        delete own;
        return false;
    }
    ReleaseBuffer();
    buffer = own;
    // The new buffer uses the minimal row length, so extra padding in the earlier description is
    // lost.
    rowBytes = rows;
    // A replaced placeholder starts as zeros, while an image that had no buffer starts as opaque
    // magenta, except in the 4-bit format, whose rows stay zero.
    if (placeholder) {
        memset(buffer->data, 0, size);
    } else {
        LPixelWriter write = LPixelFormatWriter(format);
        int step = LPixelFormatBytesPerPixel(format);
        for (int y = 0; y < height; y++) {
            uint8_t* p = buffer->data + y * rowBytes;
            memset(p, 0, rowBytes);
            if (format != kPixel4Bit)
                for (int x = 0; x < width; x++) write(p + x * step, 0xFFFF00FFu);
        }
    }
    return true;
}

uint8_t* LPixelImage::GetPixels() {
    if (!EnsureOwnBuffer()) return nullptr;
    return buffer->data;
}

// Coordinates outside the image read as 0, which is also a legal pixel value, so the result cannot
// signal an error.
uint32_t LPixelImage::GetPixel(int x, int y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height) return 0;
    if (format == kPixel4Bit) return 0xFFFF00FFu;
    return kReaders[format](GetRow(y) + x * kBytes[format]);
}

void LPixelImage::SetPixel(int x, int y, uint32_t argb) {
    if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height || format == kPixel4Bit) return;
    kWriters[format](GetRow(y) + x * kBytes[format], argb);
}

void LPixelImage::Erase() {
    if (format == kPixel4Bit || format == kPixel8Bit) {
        Fill(0);
        return;
    }
    if (HasPixels()) memset(buffer->data, 0, static_cast<size_t>(rowBytes) * height);
}

int LPixelImage::Fill(uint32_t argb) {
    LPlainTaskMonitor never;
    return Fill(never, argb);
}

int LPixelImage::Fill(LTaskMonitor& monitor, uint32_t argb) {
    if (!IsValid()) return 2;
    uint8_t* pixels = GetPixels();
    // Computed after GetPixels because replacing a placeholder may have changed rowBytes.
    size_t size = static_cast<size_t>(rowBytes) * height;
    // Without an alpha channel only the colour bits count, so 0xFF000000 on a 24-bit image is all
    // zero bytes and one memset is enough.
    if (argb == 0 || (!LPixelFormatHasAlpha(format) && (argb & 0xFFFFFF) == 0)) {
        memset(pixels, 0, size);
        return 0;
    }
    if (format != kPixel4Bit) {
        LPixelWriter write = kWriters[format];
        int step = kBytes[format];
        for (int x = 0; x < width; x++) write(pixels + x * step, argb);
    }
    // Polls for a stop every 500 rows, or every hundredth of the height when that is more: 1000
    // rows for a height of 100000. After a stop the remaining rows keep their old contents.
    int every = height / 100 > 500 ? height / 100 : 500;
    for (int y = 1; y < height; y++) {
        memcpy(pixels + y * rowBytes, pixels, static_cast<size_t>(rowBytes));
        if (y % every == 0 && monitor.IsStopRequested()) return 1;
    }
    return 0;
}

bool LPixelImage::CopyPixels(const LPixelImage& from) {
    if (!IsValid() || !from.IsValid() || format != from.format || width != from.width ||
        height != from.height)
        return false;
    // Fetched before the row lengths are compared, since this call can change rowBytes.
    uint8_t* dst = GetPixels();
    const uint8_t* src = from.GetPixelsConst();
    if (dst == src) return true;
    if (rowBytes == from.rowBytes) {
        memcpy(dst, src, static_cast<size_t>(rowBytes) * height);
        return true;
    }
    // Row lengths may differ in padding alone, so the shorter one still covers all the pixels when
    // both meet the format's minimum.
    size_t n = static_cast<size_t>(rowBytes < from.rowBytes ? rowBytes : from.rowBytes);
    for (int y = 0; y < height; y++) memcpy(dst + y * rowBytes, src + y * from.rowBytes, n);
    return true;
}

bool LPixelImage::CopyFrom(const LPixelImage& from) {
    if (!from.IsValid()) return false;
    if (&from == this) return true;
    // An image that already matches keeps its buffer and its own row length; otherwise it takes
    // the row length of the source.
    bool alike = IsValid() && format == from.format && width == from.width && height == from.height;
    if (!alike && !CreateFromDescription(from, from.rowBytes)) return false;
    resolutionX = from.resolutionX;
    resolutionY = from.resolutionY;
    return CopyPixels(from);
}

bool LPixelImage::CompositeOnColor(LPixelImage& target, int background) const {
    if (!IsValid() || &target == this) return false;
    if (!target.CreateSized(width, height, kPixelBGRA32)) return false;
    target.resolutionX = resolutionX;
    target.resolutionY = resolutionY;
    if (!target.ConvertPixels(*this)) return false;
    for (int y = 0; y < height; y++) {
        uint8_t* p = target.GetRow(y);
        for (int x = 0; x < width; x++, p += 4) {
            if (background != -1) {
                int a = p[3];
                int bg[3] = {background & 255, (background >> 8) & 255, (background >> 16) & 255};
                // Multiplying by 257 turns alpha 255 into 65535, so the shift by 16 replaces a
                // division. Pixel 200 over 100 at alpha 128 gives 100 + 50 = 150; alpha 255
                // returns the pixel exactly and alpha 0 the background. Negative differences rely
                // on an arithmetic right shift.
                for (int c = 0; c < 3; c++)
                    p[c] = static_cast<uint8_t>(bg[c] + (((p[c] - bg[c]) * a * 257 + 255) >> 16));
            }
            p[3] = 255;
        }
    }
    return true;
}

// Packs the bits under the mask together from the lowest up, so the mask need not be contiguous.
// Value 0x8000 with mask 0xF800 gives 16 of 31, which becomes 132; an empty mask gives 0.
int LPixelImage::ChannelFromMask(uint32_t value, uint32_t mask) {
    uint32_t c = 0;
    int bits = 0;
    for (int i = 0; i < 32; i++) {
        if (!(mask & (1u << i))) continue;
        if (value & (1u << i)) c |= 1u << bits;
        bits++;
    }
    if (bits == 0) return 0;
    // Needs 64 bits because a full mask shifts by 32.
    uint64_t m = (1ull << bits) - 1;
    return static_cast<int>((c * 255ull + m / 2) / m);
}

cairo_surface_t* LPixelImage::CreateCairoSurface(bool ignoreAlpha) const {
    if (!IsValid() || format == kPixel4Bit || format == kPixel8Bit) return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create(ignoreAlpha ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error surface rather than null, and that surface is still
    // released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its memory is touched directly and a mark_dirty afterwards.
    // Its stride is its own and may differ from rowBytes.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    LPixelReader read = kReaders[format];
    int step = kBytes[format];
    for (int y = 0; y < height; y++) {
        const uint8_t* s = GetRow(y);
        uint32_t* d = reinterpret_cast<uint32_t*>(data + static_cast<int64_t>(y) * stride);
        for (int x = 0; x < width; x++, s += step) {
            uint32_t c = read(s);
            uint32_t a = ignoreAlpha ? 255 : c >> 24;
            if (a == 255) {
                d[x] = c | 0xFF000000u;
                continue;
            }
            // Cairo expects colour multiplied by alpha: 200 at alpha 128 becomes (25600 + 127) /
            // 255 = 100.
            uint32_t r = (((c >> 16) & 255) * a + 127) / 255;
            uint32_t g = (((c >> 8) & 255) * a + 127) / 255;
            uint32_t b = ((c & 255) * a + 127) / 255;
            d[x] = Pack(a, r, g, b);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool LPixelImage::LoadFromCairoSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    cairo_format_t f = cairo_image_surface_get_format(surface);
    if (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24) return false;
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    // A matching image is filled in place and keeps its resolution; CreateSized would reset that
    // to 0.
    if (!(IsValid() && format == kPixelBGRA32 && width == w && height == h) &&
        !CreateSized(w, h, kPixelBGRA32))
        return false;
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; y++) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(data + static_cast<int64_t>(y) * stride);
        uint8_t* d = GetRow(y);
        for (int x = 0; x < w; x++, d += 4) {
            uint32_t c = s[x];
            // The top byte of an RGB24 pixel is undefined in cairo, so it is not read as alpha.
            uint32_t a = f == CAIRO_FORMAT_RGB24 ? 255 : c >> 24;
            uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            // Alpha 0 would divide by zero, and 255 needs no change. Rounding can cost a step: 200
            // at alpha 128 is stored as 100 and comes back as 199.
            if (a != 255 && a != 0) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
                // A colour above its alpha is not proper premultiplied data and would exceed a
                // byte: 200 at alpha 100 gives 510.
                if (r > 255) r = 255;
                if (g > 255) g = 255;
                if (b > 255) b = 255;
            }
            Write0(d, Pack(a, r, g, b));
        }
    }
    return true;
}
