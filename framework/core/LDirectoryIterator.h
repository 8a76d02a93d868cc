#pragma once
// Walks the entries of one folder. Built on the stack; Open positions it on the first
// entry that Accept takes, NextAccepted moves on, and the directory closes itself at
// the end. The base iterator takes every entry, "." and ".." included. One thread.
#include <dirent.h>

#include "framework/core/LStringShortTemplate.h"

class LDirectoryIterator {
public:
    LDirectoryIterator() = default;
    virtual ~LDirectoryIterator() { Close(); }
    LDirectoryIterator(const LDirectoryIterator&) = delete;
    LDirectoryIterator& operator=(const LDirectoryIterator&) = delete;

    virtual bool Accept(const char* name) { return true; }

    // False when the folder is missing, not a folder, or holds no accepted entry.
    bool Open(const char* folderPath, const char* patternText);
    // A regular file opens its folder with the file name as pattern; anything else
    // opens as a folder with pattern "*".
    bool OpenPath(const char* path);
    bool ReadNext();
    bool NextAccepted();
    void Close();

    bool IsOpen() const { return dir != nullptr; }
    const char* GetName() const { return name.GetText(); }

protected:
    DIR* dir = nullptr;
    LStringShortTemplate<char> name;
    unsigned char type = DT_UNKNOWN;
    LStringShortTemplate<char> folder;
    LStringShortTemplate<char> pattern;
};

// Takes the names that match the pattern, ignoring case, and never ".", ".." or a
// name beginning with "__MACOSX" (archive debris).
class LWildcardDirectoryIterator : public LDirectoryIterator {
public:
    ~LWildcardDirectoryIterator() override { Close(); }
    bool Accept(const char* name) override;
};

// '*' matches any run (also empty), '?' any one byte, every other byte itself.
bool LWildcardMatch(const char* pattern, const char* name);
// ".", ".." and names beginning with "__MACOSX".
bool LDirectoryIsSpecialName(const char* name);
