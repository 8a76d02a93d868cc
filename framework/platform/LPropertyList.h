#pragma once
// XML property lists: the value tree, the file reader and the top-level dictionary
// looked up by key. Nesting deeper than kPlistMaxDepth or files above kPlistMaxBytes
// fail to load.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

constexpr int kPlistMaxDepth = 256;
constexpr int64_t kPlistMaxBytes = 16 * 1024 * 1024;

class LPlistValue {
public:
    enum Kind { kString, kInteger, kReal, kBool, kDate, kData, kArray, kDict };

    explicit LPlistValue(Kind k) : kind(k) {}
    ~LPlistValue();
    LPlistValue(const LPlistValue&) = delete;
    LPlistValue& operator=(const LPlistValue&) = delete;

    // The value of a dictionary's key; null when absent or not a dictionary.
    const LPlistValue* Find(const char* key) const;
    void Append(const char* key, LPlistValue* value);

    struct Entry {
        LStringLongTemplate<char> key;  // empty in arrays
        LPlistValue* value = nullptr;
        Entry* next = nullptr;
    };

    Kind kind;
    LStringLongTemplate<char> text;  // string, date and data (Base64 as written)
    int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    Entry* first = nullptr;  // array items and dictionary entries in file order
    Entry* last = nullptr;
    int count = 0;
};

// Reads an XML property list file; out receives the new tree (the old one is
// deleted). false on a missing, unreadable or malformed file, out then unchanged.
bool LPropertyListRead(LPlistValue*& out, const char* path);
// The same over text in memory.
bool LPropertyListParse(LPlistValue*& out, const char* text, int64_t length);

class LPlistDictionary {
public:
    LPlistDictionary() = default;
    ~LPlistDictionary() { delete m_dictionary; }
    LPlistDictionary(const LPlistDictionary&) = delete;
    LPlistDictionary& operator=(const LPlistDictionary&) = delete;

    // false, with the held dictionary unchanged, when the file does not hold a
    // property list whose top level is a dictionary.
    bool Load(const char* path);
    // Interface: whether a key is present in a loaded dictionary.
    bool HasKey(const char* key) const { return GetValue(key) != nullptr; }
    bool GetValue(const char* key, const LPlistValue*& value) const;
    const LPlistValue* GetValue(const char* key) const;

private:
    LPlistValue* m_dictionary = nullptr;
};

// Copies a string value (cut to 259 bytes on a UTF-8 boundary) into destination;
// anything else gives "" and false.
// Interface: a property-list string value as a 260-byte text.
bool LPlistValueToText(char destination[260], const LPlistValue* value);
