/*
 * One folder is read entry by entry, and the virtual Accept decides which names the caller sees.
 * Open finds the first accepted entry and NextAccepted the following ones, both through ReadNext,
 * which holds the current name and type and closes the folder at the end. The wildcard iterator
 * lowers pattern and name and leaves the comparison to LWildcardMatch.
 */
#include "framework/core/LDirectoryIterator.h"

#include <errno.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "framework/core/LPath.h"

bool LDirectoryIterator::Open(const char* folderPath, const char* patternText) {
    // Lets one iterator be opened again without leaking the previous DIR.
    Close();
    struct stat st;
    if (!folderPath || stat(folderPath, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    dir = opendir(folderPath);
    if (!dir) return false;
    folder.Set(folderPath);
    pattern.Set(patternText ? patternText : "");
    if (!ReadNext()) return false;
    // The first entry is already read, so it is tested before moving on. When nothing is accepted,
    // NextAccepted has reached the end and closed the folder.
    return Accept(name.GetText()) || NextAccepted();
}

bool LDirectoryIterator::OpenPath(const char* path) {
    struct stat st;
    if (path && stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
        LStringShortTemplate<char> parent, file;
        LPathGetFolder(parent, path);
        LPathGetFileName(file, path);
        return Open(parent.GetText(), file.IsEmpty() ? "*" : file.GetText());
    }
    return Open(path, "*");
}

// Name and type are cleared first, so after the end GetName gives an empty text. Further calls
// return false because dir is null by then.
bool LDirectoryIterator::ReadNext() {
    name.Set("");
    type = DT_UNKNOWN;
    if (!dir) return false;
    // readdir is safe here: each iterator owns its DIR and one thread uses it.
    errno = 0;
    struct dirent* entry = readdir(dir);
    if (!entry) {
        Close();
        return false;
    }
    name.Set(entry->d_name);
    type = entry->d_type;
    return true;
}

bool LDirectoryIterator::NextAccepted() {
    while (ReadNext())
        if (Accept(name.GetText())) return true;
    return false;
}

void LDirectoryIterator::Close() {
    if (dir) closedir(dir);
    dir = nullptr;
}

bool LDirectoryIsSpecialName(const char* name) {
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || strncmp(name, "__MACOSX", 8) == 0;
}

bool LWildcardDirectoryIterator::Accept(const char* entryName) {
    if (LDirectoryIsSpecialName(entryName)) return false;
    char lowerName[kShortTextSize];
    char lowerPattern[kShortTextSize];
    size_t i = 0;
    // Names longer than the buffer are cut to kShortTextSize - 1 bytes before matching. The cast
    // matters because tolower is undefined for negative char values.
    for (; entryName[i] && i < kShortTextSize - 1; i++)
        lowerName[i] = static_cast<char>(tolower(static_cast<unsigned char>(entryName[i])));
    lowerName[i] = 0;
    const char* p = pattern.GetText();
    for (i = 0; p[i]; i++) lowerPattern[i] = static_cast<char>(tolower(static_cast<unsigned char>(p[i])));
    lowerPattern[i] = 0;
    return LWildcardMatch(lowerPattern, lowerName);
}

bool LWildcardMatch(const char* pattern, const char* name) {
    // Greedy walk that returns to the last '*' on a mismatch: the same answers as
    // trying each position after a '*' in turn, without the exponential cost.
    const char* star = nullptr;
    // The name position where the text after the last '*' was last tried. For "*ab" and "aab", the
    // try at 0 fails on the second 'a', resume moves to 1, and "ab" matches there.
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            pattern++;
            name++;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') pattern++;
    // The name is used up, so anything left but '*' fails: "a*" matches "a", "a?" does not.
    return *pattern == 0;
}
