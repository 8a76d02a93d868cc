/*
 * Reads a file under a shared lock, either line by line or as raw bytes, through one buffer.
 * Opening looks at the first bytes: a UTF-8 mark is skipped, and UTF-16 text is converted into a
 * temporary UTF-8 copy that is read in its place and deleted by Close. The first non-empty line is
 * loaded as part of opening. Line and raw reads share the buffer and the descriptor's offset, so
 * bytes taken by one are gone for the other.
 */
#include "framework/core/LBufferedFileReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LFile.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LPath.h"

namespace {
constexpr uint64_t kDirectReadThreshold = 256;

// Rewrites tab-separated text as comma-separated quoted fields while it is converted, so
// a comma inside a value stays in its field. A field that arrives quoted passes through.
class TabFieldQuoter {
public:
    // Writes what unit (a code point) becomes.
    void Put(char*& out, uint32_t cp, void (*putUtf8)(char*&, uint32_t)) {
        switch (cp) {
            case '\r':
            case '\n':
                // Inside quotes a line break belongs to the value, so it neither ends the field
                // nor resets the state.
                if (state == kQuoted) {
                    putUtf8(out, cp);
                    return;
                }
                EndField(out);
                putUtf8(out, cp);
                state = kLineStart;
                return;
            case '\t':
                if (state == kQuoted) {
                    *out++ = '\t';
                    return;
                }
                EndField(out);
                *out++ = ',';
                state = kFieldStart;
                return;
            case '"':
                // A quote at the start of a field opens it as already quoted. One inside a plain
                // field is doubled, since that field has been given quotes of its own: a"b becomes
                // "a""b".
                if (state == kLineStart || state == kFieldStart || state == kClosed) {
                    *out++ = '"';
                    state = kQuoted;
                } else if (state == kPlain) {
                    *out++ = '"';
                    *out++ = '"';
                } else {
                    *out++ = '"';
                    state = kClosed;  // a second quote right after makes it a doubled one
                }
                return;
            default:
                if (state == kLineStart || state == kFieldStart) {
                    *out++ = '"';
                    state = kPlain;
                }
                putUtf8(out, cp);
        }
    }
    void Finish(char*& out) { EndField(out); }

private:
    // Closes whatever is open. A field that ends before any character, as after a final tab,
    // becomes "", while an empty line gets nothing and so stays empty for NextNonEmptyLine to
    // skip. The kQuoted case is reached only from Finish, when the text ends inside quotes.
    void EndField(char*& out) {
        if (state == kPlain) *out++ = '"';
        if (state == kFieldStart) {
            *out++ = '"';
            *out++ = '"';
        }
        if (state == kQuoted) *out++ = '"';
        state = kLineStart;
    }
    enum { kLineStart, kFieldStart, kPlain, kQuoted, kClosed } state = kLineStart;
};
constexpr uint64_t kUtf16ChunkSize = 2048;
constexpr int kCopyLockTimeoutMs = 500;

// Repeats a read that a signal interrupted; 0 still means the end and a negative result another
// error.
ssize_t ReadRetry(int fd, void* to, size_t size) {
    ssize_t n;
    do {
        n = read(fd, to, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Writes one to four bytes without a bounds check, so the caller must have the room. U+3042
// becomes E3 81 82.
void PutUtf8(char*& out, uint32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns -1 both when the file cannot be opened and when the lock is not obtained in time. The
// lock lasts until the descriptor is closed.
int OpenLockedShared(const char* path, int lockTimeoutMs) {
    int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return -1;
    if (LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, static_cast<unsigned>(lockTimeoutMs)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

void LBufferedFileReader::OpenText(const char* path, int lockTimeoutMs) {
    OpenWithOptions(path, lockTimeoutMs, kLineSize, false);
}

// limit must not exceed the size of the line array; it is not checked here. On failure fd stays
// -1, the line is empty and later reads deliver nothing.
void LBufferedFileReader::OpenWithOptions(const char* path, int lockTimeoutMs, uint64_t limit, bool csvTabs) {
    Close();
    lineLimit = limit;
    joinQuotedLines = csvTabs;
    linesRead = lineNumber = 0;
    textStart = 0;
    fd = path ? OpenLockedShared(path, lockTimeoutMs) : -1;
    line[0] = 0;
    copyPath.Set("");
    EmptyBuffer();
    if (fd < 0) return;

    unsigned char mark[3] = {};
    uint64_t got = Read(mark, 3);
    if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        // Reading goes on behind the mark.
        textStart = 3;
    } else if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        ConvertUtf16Copy(csvTabs);
    } else {
        // With no mark, the bytes just examined are text, so reading starts over from the
        // beginning.
        lseek(fd, 0, SEEK_SET);
        EmptyBuffer();
    }
    NextNonEmptyLine();
}

void LBufferedFileReader::ConvertUtf16Copy(bool csvTabs) {
    LStringShortTemplate<char> caches, pattern;
    LCachesFolderPath(caches);
    LPathJoin(pattern, caches, "0XXXXXX", "");
    int copy = mkostemps(pattern.GetText(), 0, O_CLOEXEC);
    // mkostemps has put the real name into the pattern. The path is kept only on success, so Close
    // deletes only a file created here.
    if (copy >= 0) copyPath.Set(pattern.GetText());

    // Looking for the mark filled the buffer beyond it, so the offset is set back to just behind
    // its two bytes.
    lseek(fd, 2, SEEK_SET);
    EmptyBuffer();

    // A unit split between two reads and a surrogate pair split between two chunks are
    // carried over, so no character is lost at a chunk boundary.
    unsigned char raw[kUtf16ChunkSize + 1];
    // Room for a quote and a comma besides each unit in tab mode.
    char utf8[kUtf16ChunkSize * 2 + 16];
    TabFieldQuoter quoter;
    uint64_t carried = 0;
    uint32_t pendingHigh = 0;
    bool firstChunk = true;
    bool tabsToCommas = false;
    for (;;) {
        ssize_t n = ReadRetry(fd, raw + carried, kUtf16ChunkSize);
        if (n <= 0) break;
        uint64_t total = carried + static_cast<uint64_t>(n);
        uint64_t units = total / 2;
        // The first read alone decides for the whole file whether tabs separate the fields.
        if (firstChunk && csvTabs) {
            for (uint64_t i = 0; i < units && !tabsToCommas; i++)
                tabsToCommas = raw[2 * i] == 0x09 && raw[2 * i + 1] == 0;
        }
        firstChunk = false;
        char* out = utf8;
        for (uint64_t i = 0; i < units; i++) {
            uint32_t unit = raw[2 * i] | (raw[2 * i + 1] << 8);
            if (pendingHigh) {
                uint32_t high = pendingHigh;
                pendingHigh = 0;
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    uint32_t cp = 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
                    if (tabsToCommas)
                        quoter.Put(out, cp, PutUtf8);
                    else
                        PutUtf8(out, cp);
                    continue;
                }
                PutUtf8(out, 0xFFFD);
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                pendingHigh = unit;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                PutUtf8(out, 0xFFFD);
            } else if (unit == 0) {
                // A NUL would end the line buffer early and hide the rest of the line.
            } else if (tabsToCommas) {
                quoter.Put(out, unit, PutUtf8);
            } else {
                PutUtf8(out, unit);
            }
        }
        if (copy >= 0) LWriteAll(copy, utf8, static_cast<size_t>(out - utf8));
        carried = total % 2;
        // After 2047 bytes, 1023 units are done and the odd byte moves to the front; the next read
        // lands right behind it.
        if (carried) raw[0] = raw[total - 1];
    }
    {
        char* out = utf8;
        if (pendingHigh) PutUtf8(out, 0xFFFD);
        if (tabsToCommas) quoter.Finish(out);
        if (copy >= 0) LWriteAll(copy, utf8, static_cast<size_t>(out - utf8));
    }
    if (copy >= 0) close(copy);
    close(fd);
    // Reading goes on from the copy, under a lock of its own. If no copy could be made, the reader
    // is left as if the file had not opened.
    fd = copyPath.IsEmpty() ? -1 : OpenLockedShared(copyPath, kCopyLockTimeoutMs);
    EmptyBuffer();
}

// May be called repeatedly: fd and copyPath are reset as they are released, so nothing is closed
// or deleted twice.
void LBufferedFileReader::Close() {
    if (!copyPath.IsEmpty()) {
        if (fd >= 0) close(fd);
        fd = -1;
        unlink(copyPath);
        copyPath.Set("");
    }
    if (fd >= 0) close(fd);
    fd = -1;
    EmptyBuffer();
}

// Overwrites the buffer from its start, so it may be called only once everything in it has been
// consumed.
bool LBufferedFileReader::Fill() {
    if (fd < 0) {
        EmptyBuffer();
        return false;
    }
    ssize_t n = ReadRetry(fd, buffer, kBufferSize);
    if (n <= 0) {
        EmptyBuffer();
        return false;
    }
    position = 0;
    length = static_cast<uint64_t>(n);
    return true;
}

// Accepts LF, CR and CR LF as line ends. What does not fit is consumed and dropped: with size 4,
// "abcdef" gives "abc". It returns false only when no byte was left, so an empty line still gives
// true.
bool LBufferedFileReader::ReadLine(char* out, uint64_t size) {
    uint64_t kept = 0;
    bool any = false;
    for (;;) {
        if (position >= length && !Fill()) break;
        char c = buffer[position++];
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            // The LF of a CR LF may be the first byte of the next buffer load.
            if (position >= length && !Fill()) break;
            if (buffer[position] == '\n') position++;
            break;
        }
        if (kept + 1 < size) out[kept++] = c;
    }
    if (size > 0) out[kept] = 0;
    if (any) linesRead++;
    return any;
}

// At the end of the file the line is left empty, which is how a caller recognises the end, as
// empty lines are skipped.
void LBufferedFileReader::NextNonEmptyLine() {
    line[0] = 0;
    while (ReadLine(line, lineLimit)) {
        if (!line[0]) continue;
        // Taken before joining, which reads more lines, so a joined record keeps the number of its
        // first line.
        lineNumber = linesRead;
        if (joinQuotedLines) JoinQuotedLines();
        return;
    }
    line[0] = 0;
}

void LBufferedFileReader::JoinQuotedLines() {
    // Quotes toggle; a doubled quote inside a quoted field toggles twice.
    uint64_t used = 0;
    bool open = false;
    for (;;) {
        for (; line[used]; used++)
            if (line[used] == '"') open = !open;
        // At least one character and the NUL must fit behind the added line feed. A quote that is
        // never closed takes in further lines until the limit or the end of the file.
        if (!open || used + 2 >= lineLimit) return;
        line[used] = '\n';
        if (!ReadLine(line + used + 1, lineLimit - used - 1)) {
            line[used] = 0;
            return;
        }
        // Scanning resumes behind the line feed with the quote state kept, so earlier quotes are
        // not counted twice.
        used++;
    }
}

void LBufferedFileReader::BeginFields(LCommaTokenizer& tokenizer) const { tokenizer.Begin(line); }

uint64_t LBufferedFileReader::Read(void* to, uint64_t size) {
    char* out = static_cast<char*>(to);
    uint64_t copied = 0;
    while (copied < size) {
        if (position >= length) {
            uint64_t wanted = size - copied;
            // Larger remainders go straight into the caller's memory with a single read. Asked for
            // 1000 bytes with 100 buffered, it copies those 100 and reads 900 directly.
            if (wanted > kDirectReadThreshold) {
                if (fd < 0) break;
                ssize_t n = ReadRetry(fd, out + copied, wanted);
                EmptyBuffer();
                return copied + (n > 0 ? static_cast<uint64_t>(n) : 0);
            }
            if (!Fill()) break;
        }
        uint64_t n = length - position;
        if (n > size - copied) n = size - copied;
        memcpy(out + copied, buffer + position, n);
        position += n;
        copied += n;
    }
    return copied;
}

int64_t LBufferedFileReader::Tell() const {
    if (fd < 0) return -1;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0) return -1;
    // The descriptor is ahead of the reader by the unread part of the buffer: at 1000 with 300
    // unread, the position is 700. For converted text it counts bytes of the UTF-8 copy.
    return static_cast<int64_t>(at) - static_cast<int64_t>(length - position);
}

void LBufferedFileReader::Seek(int64_t offset) {
    if (offset >= 0 && fd >= 0) lseek(fd, static_cast<off_t>(offset), SEEK_SET);
    // Otherwise the next read would still deliver bytes from the old place.
    EmptyBuffer();
}

uint64_t LBufferedFileReader::ReadAt(void* to, int64_t offset, uint64_t size) {
    if (fd < 0 || offset < 0) return 0;
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) return 0;
    EmptyBuffer();
    uint64_t n = Read(to, size);
    // Leaves the reader at the start of the block just read, neither behind it nor at its earlier
    // place; a caller that needs that place must call Tell first.
    Seek(offset);
    return n;
}
