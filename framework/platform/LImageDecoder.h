#pragma once
// The image file decoders. Each takes the task monitor of the load and a decode
// request, fills the request's target image and returns 0 done, 1 stopped (the
// monitor's stop request was seen) or 2 failed. A malformed header, unsupported
// variant, short read or out-of-range index fails with 2; rows already written stay.
// Decoding runs on the thread that loads the image.
#include <cstdint>

class LPixelImage;
class LTaskMonitor;

// Where a decoder reads its bytes: an open file or a block of memory.
class LImageByteSource {
public:
    virtual ~LImageByteSource() = default;
    // Up to n bytes; fewer means the end of the data or an error.
    virtual int64_t Read(void* buffer, int64_t n) = 0;
    // Moves to an absolute offset; false when the source cannot stand there.
    virtual bool Seek(int64_t offset) = 0;
    virtual int64_t Tell() const = 0;
    // Total size, -1 when unknown.
    virtual int64_t Size() const = 0;

    bool ReadExact(void* buffer, int64_t n) { return n >= 0 && Read(buffer, n) == n; }
    // Fails when the skip would pass the end of data of known size.
    bool Skip(int64_t n);
    // Reads at an offset and returns to where it was; the count read.
    int64_t ReadAt(void* buffer, int64_t offset, int64_t n);
};

// Reads an open descriptor through an 8 KiB buffer. The descriptor stays the caller's.
class LImageFileSource : public LImageByteSource {
public:
    explicit LImageFileSource(int fd) : m_fd(fd) {}
    int64_t Read(void* buffer, int64_t n) override;
    bool Seek(int64_t offset) override;
    int64_t Tell() const override { return m_offset - static_cast<int64_t>(m_length - m_position); }
    int64_t Size() const override;

private:
    int m_fd;
    int64_t m_offset = 0;  // descriptor offset after the buffered bytes
    uint64_t m_position = 0;
    uint64_t m_length = 0;
    uint8_t m_buffer[8192];
};

class LImageMemorySource : public LImageByteSource {
public:
    LImageMemorySource(const void* data, int64_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}
    int64_t Read(void* buffer, int64_t n) override;
    bool Seek(int64_t offset) override;
    int64_t Tell() const override { return m_position; }
    int64_t Size() const override { return m_size; }

private:
    const uint8_t* m_data;
    int64_t m_size;
    int64_t m_position = 0;
};

struct LImageDecodeRequest {
    LImageByteSource* reader = nullptr;
    int flag = 0;
    int typeCode = 0;
    LPixelImage* target = nullptr;
    int bitsPerPixel = 0;  // out: the source's depth as the decoder reports it
    int64_t dataOffset = 0;  // BMP: where the DIB's pixels start, 0 = right after
};

typedef int (*LImageDecoderFn)(LTaskMonitor& monitor, LImageDecodeRequest& request);

int LImageDecodeBMP(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodeDIB(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodePCX(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodePNM(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodePSD(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodeRAS(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodeTGA(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodeWBMP(LTaskMonitor& monitor, LImageDecodeRequest& request);

// The system decoder: recognises PNG and JPEG by their content (not the file name)
// and fills the target in format 0 with straight alpha; the resolution comes from the
// file's DPI as (int)(DPI x 39.3701 + 0.5) dots per metre.
int LImageDecodeWithImageIO(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodeTIFF(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LImageDecodeRAW(LTaskMonitor& monitor, LImageDecodeRequest& request);
int LPixelImageDecodeJpeg(LTaskMonitor& monitor, LImageDecodeRequest& request);
int TemplateDecodePng(LTaskMonitor& monitor, LImageDecodeRequest& request);

// Progress of a decode: shows "%s画像をデコード中" on status line 0, then reports the
// fraction done and tests for a stop whenever it has grown by at least 0.01.
class LImageDecodeProgress {
public:
    LImageDecodeProgress(LTaskMonitor& monitor, const char* formatName);
    // Progress 0 and a stop test, once the target is allocated; false on a stop.
    bool Start();
    // false when a stop was requested.
    bool Report(double fraction);

private:
    LTaskMonitor& m_monitor;
    double m_last = 0;
};
