#pragma once
// What a drop of files brings: an X11 drag of files offers them as a "text/uri-list",
// one URI a line. Main thread.
#include "framework/core/LStringListTemplate.h"

// One dropped URI: a local "file:" URI becomes its path, appended to files. Other
// schemes and paths of 260 bytes or more (cutting would name another file) are
// refused with false.
bool LDragCollectFileURL(LStringList& files, const char* uri);
