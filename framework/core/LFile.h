#pragma once
// A raw file descriptor with line-wise text reading and writing. Opened and closed by
// its user; every descriptor it opens is close-on-exec. One thread at a time.
#include <sys/types.h>

#include <cstddef>

template <typename C>
class LStringLongTemplate;

class LFile {
public:
    LFile() = default;
    explicit LFile(int descriptor) : fd(descriptor) {}
    ~LFile() { Close(); }
    LFile(const LFile&) = delete;
    LFile& operator=(const LFile&) = delete;

    // open(2) with O_CLOEXEC added; a previous descriptor is closed first.
    bool Open(const char* path, int flags, mode_t mode = 0600);
    void Close();
    bool IsOpen() const { return fd >= 0; }
    // Hands the descriptor over; the file is closed afterwards.
    int Detach();

    // Reads up to CR or LF; CR LF and LF CR are one line end. Bytes beyond size - 1
    // are dropped. True when a line end was met, or at the end when anything was read.
    bool ReadLine(char* buffer, size_t size);
    // The same into a growable string (stops growing beyond 512 MiB).
    bool ReadLineLong(LStringLongTemplate<char>& line);
    // True when every byte was written; on a closed file only for an empty text.
    bool WriteText(const char* text);
    bool Write(const char* text) { return WriteText(text); }
    void WriteLine(const char* text);

    int fd = -1;

private:
    // -1, or a byte read ahead that a descriptor without seeking could not give back.
    int m_pending = -1;
    int ReadByte();
    void GiveBack(unsigned char byte);
    template <typename Sink>
    bool ReadLineInto(Sink& sink);
};

// write(2) of all n bytes, resumed after interruptions and short writes.
bool LWriteAll(int fd, const void* data, size_t n);

// Replaces the file at path with the bytes, mode 0600: written to a temp file beside
// it, flushed to disk and renamed over it, so a reader sees the old file or the new
// one and never half of one. False (and the old file kept) on any failure.
bool LFileReplaceContents(const char* path, const void* data, size_t n);

// Whether a file can be made and locked in folder now (a probe file made, locked and
// removed): false for a missing folder, a read-only one or a read-only file system.
bool LFolderIsWritable(const char* folder);
