#pragma once
// Taking paths apart and building them, on 260-byte buffers. '/' and '\\' both count
// as separators when a path is taken apart; '/' is the one written. Results longer
// than the buffer are cut, never overflowed. Any thread.
#include "framework/core/LStringShortTemplate.h"

// True when the path exists (a dangling symbolic link counts: it is an entry).
bool FileExists(const char* path);

// Text before the last separator; "/" for "/x"; "" without a separator.
void LPathGetFolder(LStringShortTemplate<char>& out, const char* path);
// The path up to the first separator at the third character or later.
// Interface: the first component of a path.
void LPathGetFirstComponent(LStringShortTemplate<char>& out, const char* path);
// Text after the last separator.
void LPathGetFileName(LStringShortTemplate<char>& out, const char* path);
// From the last '.' of the last component, dot included; its length, or -1 and "".
long LPathGetExtension(LStringShortTemplate<char>& out, const char* path);
// The file name without its extension; a leading dot is not an extension.
void LPathGetTitle(LStringShortTemplate<char>& out, const char* path);
// folder + '/' (unless empty or already ending in a separator) + name + ext.
void LPathJoin(LStringShortTemplate<char>& out, const char* folder, const char* name, const char* ext);
// True when path is the folder or lies inside it; out gets the rest of the path.
bool LPathMakeRelative(LStringShortTemplate<char>& out, const char* folder, const char* path);
// LPathJoin, then "name_0", "name_1" ... until the result does not exist.
char* LPathMakeUnique(LStringShortTemplate<char>& out, const char* folder, const char* name, const char* ext);
// A file name from arbitrary text: drops control bytes, ':' '\\' '/', and leading
// dots. False when nothing is left.
bool LFileNameFromText(const char* text, LStringShortTemplate<char>& out);

inline bool LPathIsSeparator(char c) { return c == '/' || c == '\\'; }

// printf-style text into a 260-byte buffer with the framework's conversions.
// Interface: printf-style text into a short string with the framework conversions.
void LStringShortFormat(LStringShortTemplate<char>& out, const char* format, ...);
