/*
 * Feeds decoders bytes from a descriptor or a memory block and passes their progress on to a task
 * monitor. The file source serves small reads from its buffer, and its logical position is the
 * descriptor offset less the bytes still buffered, so nothing else may move the descriptor while
 * it is in use. A short count from Read stands for both end of data and an error.
 */
#include "framework/platform/LImageDecoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"

bool LImageByteSource::Skip(int64_t n) {
    if (n < 0) return false;
    int64_t size = Size();
    int64_t at = Tell();
    // Compared as a remainder so that at + n cannot overflow when the size is known. From a
    // position past the end even a skip of 0 fails.
    if (size >= 0 && n > size - at) return false;
    return Seek(at + n);
}

int64_t LImageByteSource::ReadAt(void* buffer, int64_t offset, int64_t n) {
    int64_t back = Tell();
    if (!Seek(offset)) return 0;
    int64_t got = Read(buffer, n);
    Seek(back);
    return got;
}

int64_t LImageFileSource::Read(void* buffer, int64_t n) {
    if (m_fd < 0 || n <= 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < n) {
        if (m_position == m_length) {
            // The buffer is empty here, so a want of more than 256 bytes can go straight to the
            // caller without upsetting the byte order.
            if (n - done > 256) {
                ssize_t got;
                do got = ::read(m_fd, out + done, static_cast<size_t>(n - done));
                while (got < 0 && errno == EINTR);
                if (got <= 0) break;
                m_offset += got;
                done += got;
                continue;
            }
            ssize_t got;
            do got = ::read(m_fd, m_buffer, sizeof m_buffer);
            while (got < 0 && errno == EINTR);
            if (got <= 0) break;
            m_offset += got;
            m_position = 0;
            m_length = static_cast<uint64_t>(got);
        }
        uint64_t take = m_length - m_position;
        if (take > static_cast<uint64_t>(n - done)) take = static_cast<uint64_t>(n - done);
        memcpy(out + done, m_buffer + m_position, take);
        m_position += take;
        done += static_cast<int64_t>(take);
    }
    return done;
}

bool LImageFileSource::Seek(int64_t offset) {
    if (m_fd < 0 || offset < 0) return false;
    if (lseek(m_fd, offset, SEEK_SET) < 0) return false;
    m_offset = offset;
    // The descriptor has moved, so the buffered bytes no longer match the position.
    m_position = m_length = 0;
    return true;
}

int64_t LImageFileSource::Size() const {
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0) return -1;
    return st.st_size;
}

int64_t LImageMemorySource::Read(void* buffer, int64_t n) {
    if (n <= 0 || m_position >= m_size) return 0;
    if (n > m_size - m_position) n = m_size - m_position;
    memcpy(buffer, m_data + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

// A position past the end is accepted; Read there returns 0.
bool LImageMemorySource::Seek(int64_t offset) {
    if (offset < 0) return false;
    m_position = offset;
    return true;
}

LImageDecodeProgress::LImageDecodeProgress(LTaskMonitor& monitor, const char* formatName) : m_monitor(monitor) {
    char text[260];
    snprintf(text, sizeof text, "%s画像をデコード中", formatName);
    monitor.SetStatusText(text, 0);
}

bool LImageDecodeProgress::Start() {
    m_last = 0;
    m_monitor.SetProgress(0);
    return !m_monitor.IsStopRequested();
}

bool LImageDecodeProgress::Report(double fraction) {
    // With 1000 rows roughly every tenth call reaches the monitor, and a stop requested in between
    // is noticed only then.
    if (fraction - m_last < 0.01) return true;
    m_last = fraction;
    m_monitor.SetProgress(fraction);
    return !m_monitor.IsStopRequested();
}
