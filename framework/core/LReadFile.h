#pragma once
// Reading a whole file under a shared lock. Any thread.
template <typename C>
class LStringLongTemplate;

// The whole file handed to the program as bytes (NUL-terminated); false when it is not
// a regular file (LFileOpen.h), cannot be locked within 5 seconds or read, or is larger
// than kOutsideFileMaxBytes.
bool LReadFileToString(const char* path, LStringLongTemplate<char>& out);
// The whole file as UTF-8 text: UTF-16 files with a byte-order mark are converted,
// a UTF-8 byte-order mark is dropped, anything else is kept as it is.
bool LReadTextFile(const char* path, LStringLongTemplate<char>& out);
