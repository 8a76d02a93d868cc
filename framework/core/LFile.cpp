/*
 * Text is read from a descriptor byte by byte and written in full despite interruptions. ReadLine
 * and ReadLineLong share one line parser, ReadLineInto, and differ only in the sink that receives
 * the bytes. A byte read too far goes back through the file position or, where seeking is
 * impossible, into m_pending, which ReadByte serves first. The free functions replace a file as a
 * whole and probe whether a folder can be used.
 */
#include "framework/core/LFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LStringLongTemplate.h"

bool LWriteAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After a short write the rest is tried again: of 10 bytes with 4 taken, 6 remain.
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool LFile::Open(const char* path, int flags, mode_t mode) {
    // Also drops a byte read ahead, which would otherwise appear at the start of the new file.
    Close();
    do fd = open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd >= 0;
}

void LFile::Close() {
    if (fd >= 0) close(fd);
    fd = -1;
    m_pending = -1;
}

int LFile::Detach() {
    int d = fd;
    fd = -1;
    m_pending = -1;
    return d;
}

// Reading single bytes keeps the position of a seekable file right behind what was consumed. End
// of file and a read error both give -1.
int LFile::ReadByte() {
    if (m_pending >= 0) {
        int b = m_pending;
        m_pending = -1;
        return b;
    }
    unsigned char c;
    for (;;) {
        ssize_t r = read(fd, &c, 1);
        if (r == 1) return c;
        if (r < 0 && errno == EINTR) continue;
        return -1;
    }
}

void LFile::GiveBack(unsigned char byte) {
    // Pipes and sockets cannot seek; the byte then stays in the object, and Detach or Close loses
    // it.
    if (lseek(fd, -1, SEEK_CUR) < 0) m_pending = byte;
}

template <typename Sink>
bool LFile::ReadLineInto(Sink& sink) {
    if (fd < 0) return false;
    bool any = false;
    for (;;) {
        int c = ReadByte();
        // A last line without a line end still counts; the call after it returns false.
        if (c < 0) return any;
        if (c == '\r' || c == '\n') {
            // Only the opposite character completes a pair, so empty lines survive: "a\r\n\nb"
            // gives "a", "" and "b".
            int other = c == '\r' ? '\n' : '\r';
            int after = ReadByte();
            if (after >= 0 && after != other) GiveBack(static_cast<unsigned char>(after));
            return true;
        }
        any = true;
        sink.Put(static_cast<char>(c));
    }
}

namespace {
struct ArraySink {
    char* buffer;
    size_t size;
    size_t n = 0;
    void Put(char c) {
        // Keeps one place for the closing zero: a size of 4 stores 3 bytes. The rest of the line
        // is still consumed, so the next read starts at the next line.
        if (n + 1 < size) buffer[n++] = c;
    }
};
struct LongSink {
    LStringLongTemplate<char>& text;
    void Put(char c) { text.PutByte(c); }
};
}  // namespace

bool LFile::ReadLine(char* buffer, size_t size) {
    ArraySink sink{buffer, size};
    bool r = ReadLineInto(sink);
    if (size > 0) buffer[sink.n] = 0;
    return r;
}

bool LFile::ReadLineLong(LStringLongTemplate<char>& line) {
    line.Reserve(260);
    line.Empty();
    LongSink sink{line};
    bool r = ReadLineInto(sink);
    line.Terminate();
    return r;
}

bool LFile::WriteText(const char* text) {
    size_t n = text ? strlen(text) : 0;
    if (fd < 0) return n == 0;
    return LWriteAll(fd, text, n);
}

void LFile::WriteLine(const char* text) {
    if (fd < 0) return;
    WriteText(text);
    WriteText("\n");
}

bool LFileReplaceContents(const char* path, const void* data, size_t n) {
    size_t length = strlen(path);
    char* temp = new char[length + 8];
    memcpy(temp, path, length);
    // Seven characters and the closing zero, which is why the buffer has length + 8 bytes.
    memcpy(temp + length, ".XXXXXX", 8);
    int fd = mkostemp(temp, O_CLOEXEC);
    bool ok = fd >= 0;
    if (ok) {
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name on an incomplete file.
        ok = fchmod(fd, 0600) == 0 && LWriteAll(fd, data, n) && fdatasync(fd) == 0;
        // The file is closed even after a failure, and an error from close also prevents the
        // rename.
        ok = close(fd) == 0 && ok;
        if (ok) ok = rename(temp, path) == 0;
        if (!ok) unlink(temp);
    }
    delete[] temp;
    return ok;
}

bool LFolderIsWritable(const char* folder) {
    if (!folder || !folder[0]) return false;
    char probe[4200];
    // Named from the thread, so two threads probing one folder never share a probe.
    if (snprintf(probe, sizeof probe, "%s/%zx__wt", folder, size_t(gettid())) >= int(sizeof probe)) return false;
    // Made anew: a probe name left behind, or planted, is not written through.
    int fd = LFileCreateNew(probe, 0600, true);
    if (fd < 0) return false;
    // A file system that makes files but cannot lock them (some network shares) cannot
    // hold the record store either.
    bool ok = LFileLockWithRetry(fd, LOCK_EX, kFileLockReadTimeoutMs) == 0 && ftruncate(fd, 0) == 0;
    close(fd);
    // The probe goes whether or not the lock worked, so no file stays behind.
    unlink(probe);
    return ok;
}
