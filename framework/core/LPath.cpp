/*
 * Takes paths apart and puts them together as text, touching the file system only to ask whether a
 * name exists. Results go into the caller's short text and are cut to 259 bytes. The functions
 * that split a path look for separators, copy the wanted side through CopyCut and treat a null
 * path as empty. LPathMakeUnique joins and tests names in turn until one is free.
 */
#include "framework/core/LPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "framework/core/LFormat.h"

namespace {
constexpr size_t kMaxText = kShortTextSize - 1;

void CopyCut(LStringShortTemplate<char>& out, const char* text, size_t n) {
    if (n > kMaxText) n = kMaxText;
    // The source may lie inside out itself, as when a path is shortened in place, so the ranges
    // can overlap.
    memmove(out.GetText(), text, n);
    out.GetText()[n] = 0;
}

// Index of the last separator among the first limit bytes, or -1.
long LastSeparator(const char* path, size_t limit) {
    long last = -1;
    for (size_t i = 0; i < limit && path[i]; i++)
        if (LPathIsSeparator(path[i])) last = static_cast<long>(i);
    return last;
}

const char* LastComponent(const char* path) {
    long sep = LastSeparator(path, SIZE_MAX);
    return sep < 0 ? path : path + sep + 1;
}
}  // namespace

bool FileExists(const char* path) {
    if (!path || !*path) return false;
    if (access(path, F_OK) == 0) return true;
    // access follows symbolic links and fails on one whose target is gone. lstat looks at the link
    // itself, so such a name still counts as taken.
    struct stat st;
    return lstat(path, &st) == 0;
}

void LPathGetFolder(LStringShortTemplate<char>& out, const char* path) {
    if (!path) path = "";
    // "/a/b.txt" gives "/a", "/b.txt" keeps the root as "/", and "b.txt" gives an empty folder.
    long sep = LastSeparator(path, kShortTextSize);
    if (sep < 0) CopyCut(out, "", 0);
    else if (sep == 0) CopyCut(out, path, 1);
    else CopyCut(out, path, static_cast<size_t>(sep));
}

void LPathGetFirstComponent(LStringShortTemplate<char>& out, const char* path) {
    if (!path) path = "";
    size_t len = strlen(path);
    // Starting at index 2 keeps a leading separator in the result: "/usr/lib" gives "/usr".
    for (size_t i = 2; i < len; i++)
        if (LPathIsSeparator(path[i])) return CopyCut(out, path, i);
    if (len > 0 && LPathIsSeparator(path[len - 1])) len--;
    CopyCut(out, path, len);
}

void LPathGetFileName(LStringShortTemplate<char>& out, const char* path) {
    if (!path) path = "";
    const char* name = LastComponent(path);
    CopyCut(out, name, strlen(name));
}

long LPathGetExtension(LStringShortTemplate<char>& out, const char* path) {
    if (!path) path = "";
    // Only the last component is searched, so the dot in "/a.b/c" is no extension. The dot itself
    // is part of the result: "x.tar.gz" gives ".gz" and returns 3.
    const char* dot = strrchr(LastComponent(path), '.');
    if (!dot) {
        CopyCut(out, "", 0);
        return -1;
    }
    CopyCut(out, dot, strlen(dot));
    return static_cast<long>(strlen(out.GetText()));
}

void LPathGetTitle(LStringShortTemplate<char>& out, const char* path) {
    if (!path) path = "";
    const char* name = LastComponent(path);
    const char* dot = strrchr(name, '.');
    // A name whose only dot comes first, such as ".profile", is kept whole as the title;
    // "x.tar.gz" gives "x.tar".
    size_t n = dot && dot != name ? static_cast<size_t>(dot - name) : strlen(name);
    CopyCut(out, name, n);
}

void LPathJoin(LStringShortTemplate<char>& out, const char* folder, const char* name, const char* ext) {
    // Built apart from out, so folder, name or ext may point into out.
    char result[kShortTextSize];
    // At most 258 bytes of the folder are taken, which leaves room for the separator and the
    // terminator.
    size_t n = folder ? strnlen(folder, kShortTextSize - 2) : 0;
    memcpy(result, folder ? folder : "", n);
    if (n > 0 && !LPathIsSeparator(result[n - 1])) result[n++] = '/';
    snprintf(result + n, kShortTextSize - n, "%s%s", name ? name : "", ext ? ext : "");
    out.Set(result);
}

bool LPathMakeRelative(LStringShortTemplate<char>& out, const char* folder, const char* path) {
    // Cleared first, so out is empty on false and when both paths are equal. For the same reason
    // folder and path must not point into out.
    CopyCut(out, "", 0);
    if (!folder || !path) return false;
    size_t n = strlen(folder);
    if (n > 0 && LPathIsSeparator(folder[n - 1])) n--;
    for (size_t i = 0; i < n; i++) {
        bool same = folder[i] == path[i] || (LPathIsSeparator(folder[i]) && LPathIsSeparator(path[i]));
        if (!same) return false;
    }
    if (path[n] == 0) return true;
    // The match has to end at a component boundary: "/a" is a folder of "/a/b" but not of "/ab".
    if (!LPathIsSeparator(path[n])) return false;
    const char* rest = path + n + 1;
    CopyCut(out, rest, strlen(rest));
    return true;
}

char* LPathMakeUnique(LStringShortTemplate<char>& out, const char* folder, const char* name, const char* ext) {
    LPathJoin(out, folder, name, ext);
    char numbered[kShortTextSize];
    // Every try starts from the plain name, so a taken "a.txt" leads to "a_0.txt" and then
    // "a_1.txt".
    for (unsigned counter = 0; FileExists(out.GetText()) && counter < 0xFFFFFFFFu; counter++) {
        snprintf(numbered, sizeof numbered, "%s_%u", name ? name : "", counter);
        LPathJoin(out, folder, numbered, ext);
    }
    return out.GetText();
}

bool LFileNameFromText(const char* text, LStringShortTemplate<char>& out) {
    char* o = out.GetText();
    size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p && n < kMaxText; p++) {
        unsigned char c = *p;
        if (c < 32 || c == ':' || c == '\\' || c == '/') continue;
        // Dots are dropped until a first byte has been kept, so "../a" becomes "a" and a text of
        // dots alone gives false.
        if (c == '.' && n == 0) continue;
        o[n++] = static_cast<char>(c);
    }
    o[n] = 0;
    return n > 0;
}

void LStringShortFormat(LStringShortTemplate<char>& out, const char* format, ...) {
    LBoundedTextBuffer buffer(out.GetText(), kShortTextSize);
    va_list args;
    va_start(args, format);
    LFormatToBuffer(buffer, format, args);
    va_end(args);
    // The text is built in out's own storage, and the buffer leaves the closing zero to its user,
    // so this comes after the last write.
    buffer.Terminate();
}
