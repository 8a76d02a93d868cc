#pragma once
// Reads a text file through one 8192-byte buffer, line by line or in blocks, with no
// allocation per line. Open takes a shared lock, skips a UTF-8 byte-order mark and reads
// a UTF-16LE file (FF FE) through a temporary UTF-8 copy, so every caller sees UTF-8.
// A reader that could not open or lock its file has fd -1 and reads as an empty file.
// One thread at a time.
#include <cstdint>

#include "framework/core/LStringShortTemplate.h"

class LCommaTokenizer;

class LBufferedFileReader {
public:
    static constexpr uint64_t kBufferSize = 8192;
    // Longest line kept by the plain reader (plus its NUL); the rest of a line is dropped.
    static constexpr uint64_t kLineSize = 8000;

    LBufferedFileReader() = default;
    ~LBufferedFileReader() { Close(); }
    LBufferedFileReader(const LBufferedFileReader&) = delete;
    LBufferedFileReader& operator=(const LBufferedFileReader&) = delete;

    // Opens read-only under a shared lock (waiting at most lockTimeoutMs), normalises
    // the encoding and reads the first non-empty line into the current line.
    void Open(const char* path, int lockTimeoutMs) { OpenText(path, lockTimeoutMs); }
    void OpenText(const char* path, int lockTimeoutMs);
    // Closes the descriptor and deletes the temporary copy, if one was made.
    void Close();

    // One line without its end (LF, CR or CR LF); bytes beyond size - 1 are dropped but
    // the line is still consumed. False at end of file with nothing read.
    bool ReadLine(char* buffer, uint64_t size);
    // Reads lines into the current line until one is not empty or the file ends. The CSV
    // reader goes on over line ends (joined by LF) while a quoted field is open, so a cell
    // holding a line break stays one record; lineLimit still bounds the whole.
    void NextNonEmptyLine();
    // Moves back to the first byte of the text: behind a UTF-8 mark, or the start of the
    // UTF-8 copy of a UTF-16 file. For callers that check the raw bytes.
    void RewindToText() {
        Seek(textStart);
        linesRead = 0;
    }
    bool HasLine() const { return line[0] != 0; }
    const char* GetLine() const { return line; }
    // The file's line (from 1) where the current line begins: what a message about it
    // names, whatever empty lines and line breaks inside quoted cells came before.
    uint64_t GetLineNumber() const { return lineNumber; }
    // Starts the tokenizer on the current line's fields.
    void BeginFields(LCommaTokenizer& tokenizer) const;

    // Up to size bytes; returns the count (0 at end of file or on failure).
    uint64_t Read(void* buffer, uint64_t size);
    // File offset of the next unread byte; -1 when the reader has no file.
    int64_t Tell() const;
    // A non-negative offset moves the descriptor there; the buffer is emptied in any case.
    void Seek(int64_t offset);
    // size bytes at offset, leaving the reader standing at offset; 0 when it cannot
    // stand there.
    uint64_t ReadAt(void* buffer, int64_t offset, uint64_t size);

    int fd = -1;
    char buffer[kBufferSize];
    uint64_t position = 0;
    uint64_t length = 0;
    // Sized for the CSV reader's longer lines; lineLimit says how much is used.
    char line[8192] = {};
    LStringShortTemplate<char> copyPath;

protected:
    // csvTabs: in a UTF-16 file whose first chunk holds a TAB, every TAB becomes a comma.
    void OpenWithOptions(const char* path, int lockTimeoutMs, uint64_t limit, bool csvTabs);

    uint64_t lineLimit = kLineSize;
    uint64_t linesRead = 0;
    uint64_t lineNumber = 0;
    bool joinQuotedLines = false;
    int64_t textStart = 0;

private:
    void JoinQuotedLines();
    bool Fill();
    void EmptyBuffer() { position = length = 0; }
    void ConvertUtf16Copy(bool csvTabs);
};

// The reader of the CSV import's data lines: longer lines, and a tab-separated UTF-16
// file (the usual spreadsheet export) is read as comma-separated.
// In that tab mode each line is rewritten as quoted fields, so a value holding a comma
// stays one field.
class LCsvFileReader : public LBufferedFileReader {
public:
    static constexpr uint64_t kLineSize = 8192;

    void Open(const char* path, int lockTimeoutMs) {
        OpenWithOptions(path, lockTimeoutMs, kLineSize, true);
    }
    void Close() { LBufferedFileReader::Close(); }
};

// The closing of a plain reader that may hold a temporary UTF-8 copy: the copy goes too.
struct LTempFileCopy {
    static void Close(LBufferedFileReader& reader) { reader.Close(); }
};
