#pragma once
// The framework's raw bitmap: a described pixel buffer in one of nine formats.
// Pixels are exchanged as canonical 32-bit values 0xAARRGGBB.
//   0  B,G,R,A (little-endian 0xAARRGGBB word)   5  R,G,B,A
//   1  B,G,R                                      6  R,G,B
//   2  16-bit R5 G6 B5                            7  4 bits per pixel (no reader or writer)
//   3  16-bit A1 R5 G5 B5                         8  one byte
//   4  16-bit x1 R5 G5 B5
// A pixel image is used by one thread at a time.
#include <cstdint>

class LTaskMonitor;
typedef struct _cairo_surface cairo_surface_t;

enum LPixelFormat {
    kPixelNone = -1,
    kPixelBGRA32 = 0,
    kPixelBGR24 = 1,
    kPixelRGB565 = 2,
    kPixelARGB1555 = 3,
    kPixelXRGB1555 = 4,
    kPixelRGBA32 = 5,
    kPixelRGB24 = 6,
    kPixel4Bit = 7,
    kPixel8Bit = 8,
};

constexpr int kPixelFormatCount = 9;
// Bigger buffers are refused: a header claiming a huge image fails without allocating.
constexpr uint64_t kPixelBufferLimit = 0xFFFFFFFFull;

int LPixelFormatBytesPerPixel(int format);
bool LPixelFormatHasAlpha(int format);
// ((width x bits per pixel + 31) / 32) x 4; 0 for an unknown format or width below 1.
int64_t LPixelRowBytes(int format, int width);

typedef uint32_t (*LPixelReader)(const uint8_t* p);
typedef void (*LPixelWriter)(uint8_t* p, uint32_t argb);
LPixelReader LPixelFormatReader(int format);
LPixelWriter LPixelFormatWriter(int format);

// Owner of pixel memory: 64-byte aligned, deleted through its virtual destructor.
class LPixelBuffer {
public:
    static constexpr int kOwnKind = 1;
    static constexpr int kPlaceholderKind = 10;

    // data stays null when the checked allocation refuses the size.
    explicit LPixelBuffer(uint64_t size);
    virtual ~LPixelBuffer();
    LPixelBuffer(const LPixelBuffer&) = delete;
    LPixelBuffer& operator=(const LPixelBuffer&) = delete;

    uint8_t* data = nullptr;
    int kind = kOwnKind;
    int movable = 1;
    uint8_t* allocation = nullptr;
    uint64_t capacity = 0;

protected:
    LPixelBuffer() = default;
};

struct LPixelDescription {
    int format = kPixelNone;
    int width = 0;
    int height = 0;
    int resolutionX = 0;  // dots per metre, 0 = none
    int resolutionY = 0;
    int64_t rowBytes = 0;

    bool IsValid() const;
};

class LPixelImage : public LPixelDescription {
public:
    LPixelImage() = default;
    ~LPixelImage();
    LPixelImage(const LPixelImage&) = delete;
    LPixelImage& operator=(const LPixelImage&) = delete;

    // A description of the three values with resolutions 0 and the computed row length.
    static LPixelDescription Create(int format, int width, int height);
    // rowBytes 0 = the description's, and when that is 0 too, computed.
    bool CreateFromDescription(const LPixelDescription& description, int64_t rowBytes = 0);
    bool CreateSized(int width, int height, int format);
    bool Copy(const LPixelImage& other) { return CreateFromDescription(other, other.rowBytes); }
    void Assign(const LPixelDescription& other);
    void Clear();
    void ReleaseBuffer();
    static void CopyDescription(LPixelDescription& to, const LPixelDescription& from);
    void MoveFrom(LPixelImage& from);
    bool CanReuseBuffer(uint64_t size) const;

    // Valid: format set, size above 0 and a buffer with pixels.
    bool IsValid() const;
    bool HasPixels() const { return buffer && buffer->data; }
    const LPixelDescription& Description() const { return *this; }

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    uint8_t* GetPixels();
    const uint8_t* GetPixelsConst() const { return HasPixels() ? buffer->data : nullptr; }
    uint8_t* GetRow(int y) { return GetPixels() + y * rowBytes; }
    const uint8_t* GetRow(int y) const { return buffer->data + y * rowBytes; }
    bool EnsureOwnBuffer();

    // Test seam: the tests plant and read single pixels (ARGB) of the formats but the
    // 4-bit one.
    uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t argb);

    void Erase();
    // 0 done, 1 stopped, 2 invalid image.
    int Fill(LTaskMonitor& monitor, uint32_t argb);
    int Fill(uint32_t argb);

    bool CopyPixels(const LPixelImage& from);
    bool CopyFrom(const LPixelImage& from);
    // Converts an image of the same size into this image's format.
    bool ConvertPixels(const LPixelImage& from);
    // target becomes format 0 of this size; background 0xRRGGBB, or -1 to only make
    // every pixel opaque.
    bool CompositeOnColor(LPixelImage& target, int background) const;

    // mode 0 nearest sample, 1 smooth.
    void ScaleTo(LPixelImage& target, int width, int height, bool keepAspect, int mode) const;
    // Nearest-sample resampler of the source's format into this image's size; 0 or 2.
    int ScaleFrom(LTaskMonitor& monitor, const LPixelImage& source);

    // Reads a channel given by a bit mask and scales it to 0..255 with rounding.
    static int ChannelFromMask(uint32_t value, uint32_t mask);

    // A cairo image surface of the pixels (premultiplied ARGB32, or RGB24 when alpha
    // is ignored); null for an empty image or formats 7 and 8. The caller destroys it.
    cairo_surface_t* CreateCairoSurface(bool ignoreAlpha) const;
    // Fills this image in format 0 from an ARGB32 or RGB24 image surface, alpha
    // un-premultiplied.
    bool LoadFromCairoSurface(cairo_surface_t* surface);

    LPixelBuffer* buffer = nullptr;
};
