#pragma once
// The reply scanner: a small, forgiving reader of the name/value pairs of token replies
// (OAuth2 logins). Values stay raw text (escapes kept, numbers as written); what it
// cannot read is left out, it never fails. Works on the caller's data; any thread.
#include "framework/core/LList.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

struct LMiniJsonArray;
struct LMiniJsonObject;

struct LMiniJsonPair {
    LMiniJsonPair() = default;
    ~LMiniJsonPair();
    LMiniJsonPair(const LMiniJsonPair&) = delete;
    LMiniJsonPair& operator=(const LMiniJsonPair&) = delete;

    LMiniJsonPair* next = nullptr;
    LStringShortTemplate<char> name;
    LStringLongTemplate<char> value;
    LMiniJsonArray* array = nullptr;
    LMiniJsonObject* object = nullptr;
};

struct LMiniJsonObject {
    LMiniJsonObject* next = nullptr;
    LList<LMiniJsonPair> pairs;

    // First pair of that name (byte comparison), or null.
    const LMiniJsonPair* Find(const char* name) const;
};

struct LMiniJsonArray {
    LList<LMiniJsonObject> objects;
    LList<LMiniJsonPair> pairs;
};

// Nesting of objects and arrays the scanner follows; deeper parts are skipped.
constexpr int kMiniJsonMaxDepth = 256;

struct LMiniJsonContext {
    int depth = 0;
};

// Skips to the next '{' and reads pairs until '}'. cursor moves past what was read.
void LMiniJsonParseObject(LMiniJsonContext& context, const char*& cursor, LMiniJsonObject& object);
// Skips to the next '[' and reads elements until ']'.
void LMiniJsonParseArray(LMiniJsonContext& context, const char*& cursor, LMiniJsonArray& array);
// Reads one "name": value pair; false when no named pair was found.
bool LMiniJsonParsePair(LMiniJsonContext& context, const char*& cursor, LMiniJsonPair& pair);

void LMiniJsonArrayFree(LMiniJsonArray* array);

struct LBoundedTextBuffer;

// Value text at a path inside object: "a/b" is member b of the nested object a, "a[1]/b"
// member b of the second element of the array a, a plain name a member of object itself.
// root is passed along for the callers that keep it. False when the path leads nowhere.
// A text already above 512 MiB that cannot take the value is left as it is (still true).
bool LMiniJsonAppendValue(const LMiniJsonObject* root, const LMiniJsonObject* object, const char* path,
                          LStringLongTemplate<char>* out);
// The same, copied as far as the buffer takes it (the caller terminates it).
bool LMiniJsonCopyValue(const LMiniJsonObject* root, const LMiniJsonObject* object, const char* path,
                        LBoundedTextBuffer* out);
