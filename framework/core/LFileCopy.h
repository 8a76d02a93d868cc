#pragma once
// Copies one file: its data, mode and times; a symbolic link is copied as a link,
// never followed. The copy is written under a temporary name in the target's folder
// and renamed over the target, so an existing target is replaced whole or not at all.
// Any thread.
#include <cstdint>

bool LFileCopy(const char* src, const char* dst);
// The same relative to open folders (AT_FDCWD for the current folder), for tree walks
// that must not be led elsewhere by a link swapped into a path. A regular file larger
// than maxBytes (as its opened descriptor tells) is not copied.
bool LFileCopyAt(int srcFolder, const char* srcName, int dstFolder, const char* dstName,
                 uint64_t maxBytes = UINT64_MAX);
