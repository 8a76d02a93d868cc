#pragma once
// Where a business's pictures (its logo and three stamps) may be read from: only files
// directly inside the shared folder's "Images", named by the last part of the stored
// path, opened without following a link, without blocking (a FIFO never hangs a
// reader) and only when they are regular files. A stored path may come from an older
// program, a restore or a sync peer: it is never opened as it stands. Any thread.
#include <cstddef>

#include "framework/core/LStringLongTemplate.h"

class LRecord;

// The records and keys of a business's pictures, in the Misc table.
struct LBusinessPictureKey {
    const char* record;
    const char* key;
};
extern const LBusinessPictureKey kBusinessPictureKeys[4];

// The largest picture served or drawn; a logo or stamp is far smaller.
constexpr size_t kPictureMaxBytes = 16u << 20;

// The picture stored under key as it may be opened: Images/<the stored path's name>
// when that is a regular file there (a path stored elsewhere by an older program or a
// restore finds its picture so); "" otherwise, logged. The record is not changed, so
// reading a picture never writes. out260 holds 260 bytes.
bool PictureUsablePath(const LRecord& record, const char* key, char* out260);

// A descriptor of the picture at path under the rules above, or -1.
int PictureOpen(const char* path);
// The picture's bytes (at most kPictureMaxBytes); false, with out empty, when it cannot
// be read under the rules above.
bool PictureRead(const char* path, LStringLongTemplate<char>& out);

// After a restore: every picture path of the business in dataFolder pointed at the
// picture of the same name in Images where there is one (others are kept and logged).
void PictureRestorePaths(const char* dataFolder);
