/*
 * Scans JSON-like text into a tree of pairs, objects and arrays by recursive descent.
 * LMiniJsonParsePair reads a name and chooses by the first character of the value: objects and
 * arrays go to their own parse functions, which call back into it for their pairs, and other
 * values are copied as raw text. The cursor is shared by reference and moves forward, so a caller
 * resumes where the callee stopped. The depth in the context is raised before each descent and
 * lowered after it, which bounds the recursion.
 */
#include "framework/core/LMiniJson.h"

#include <cstring>

namespace {
// The terminator is not a blank, so SkipBlanks stops at the end of the text. The cast keeps bytes
// above 0x7F from turning negative and passing as blanks.
inline bool IsBlank(char c) { return c != 0 && static_cast<unsigned char>(c) <= 0x20; }
void SkipBlanks(const char*& p) {
    while (IsBlank(*p)) p++;
}

// Moves past a nested array kept as raw text, counting bracket depth (strings included,
// so a bracket inside a quoted value does not end it early).
const char* SkipBracketed(const char* p) {
    int depth = 0;
    bool inString = false;
    for (; *p; p++) {
        if (inString) {
            // A backslash takes the next byte with it, so \" does not close the string. The test
            // of p[1] keeps the loop from stepping over the terminator.
            if (*p == '\\' && p[1]) p++;
            else if (*p == '"') inString = false;
            continue;
        }
        if (*p == '"') inString = true;
        else if (*p == '[') depth++;
        else if (*p == ']' && --depth == 0) return p + 1;
    }
    return p;
}

// A skipped container (too deep) is passed over by bracket counting.
const char* SkipContainer(const char* p, char open, char close) {
    // Only the given kind of bracket is counted; the other kind inside is passed over like
    // ordinary text. When the closing one is absent, the result points at the terminator.
    int depth = 0;
    bool inString = false;
    for (; *p; p++) {
        if (inString) {
            if (*p == '\\' && p[1]) p++;
            else if (*p == '"') inString = false;
            continue;
        }
        if (*p == '"') inString = true;
        else if (*p == open) depth++;
        else if (*p == close && --depth == 0) return p + 1;
    }
    return p;
}
}  // namespace

// A pair owns its nested array and object, so deleting it releases the whole subtree. The parser
// sets at most one of the two, and deleting a null pointer does nothing.
LMiniJsonPair::~LMiniJsonPair() {
    LMiniJsonArrayFree(array);
    delete object;
}

const LMiniJsonPair* LMiniJsonObject::Find(const char* name) const {
    for (LMiniJsonPair* pair = pairs.GetHead(); pair; pair = pair->next)
        if (strcmp(pair->name.GetText(), name) == 0) return pair;
    return nullptr;
}

bool LMiniJsonParsePair(LMiniJsonContext& context, const char*& cursor, LMiniJsonPair& pair) {
    const char* p = strchr(cursor, '"');
    if (!p) {
        cursor += strlen(cursor);
        return false;
    }
    p++;
    const char* nameEnd = strchr(p, '"');
    if (!nameEnd) nameEnd = p + strlen(p);
    size_t n = static_cast<size_t>(nameEnd - p);
    // A long name is cut to fit, but the cursor below is set from nameEnd, so the cut-off bytes
    // are not read again as a value.
    if (n > kShortTextSize - 1) n = kShortTextSize - 1;
    char name[kShortTextSize];
    memcpy(name, p, n);
    name[n] = 0;
    pair.name.Set(name);
    p = *nameEnd ? nameEnd + 1 : nameEnd;
    cursor = p;
    // The cursor is already past the empty name here, so the loops that call this make progress
    // even on false.
    if (n == 0) return false;

    SkipBlanks(p);
    if (*p == ':') p++;
    SkipBlanks(p);

    if (*p == '{') {
        // At the limit the pair is still kept by name, with no object and an empty value.
        if (context.depth >= kMiniJsonMaxDepth) {
            cursor = SkipContainer(p, '{', '}');
            return true;
        }
        pair.object = new LMiniJsonObject;
        context.depth++;
        LMiniJsonParseObject(context, p, *pair.object);
        context.depth--;
        cursor = p;
        return true;
    }
    if (*p == '[') {
        const char* inner = p + 1;
        SkipBlanks(inner);
        // An array of arrays is not parsed: for [[1,2],[3]] the value becomes that same text,
        // outer brackets included.
        if (*inner == '[') {
            const char* end = SkipBracketed(p);
            pair.value.Empty();
            pair.value.Append(p, static_cast<uint64_t>(end - p));
            cursor = end;
            return true;
        }
        if (context.depth >= kMiniJsonMaxDepth) {
            cursor = SkipContainer(p, '[', ']');
            return true;
        }
        pair.array = new LMiniJsonArray;
        context.depth++;
        LMiniJsonParseArray(context, p, *pair.array);
        context.depth--;
        cursor = p;
        return true;
    }
    if (*p == '"') {
        const char* start = ++p;
        while (*p && !(*p == '"' && p[-1] != '\\')) p++;
        pair.value.Empty();
        pair.value.Append(start, static_cast<uint64_t>(p - start));
        cursor = *p ? p + 1 : p;
        return true;
    }
    // Pretty-printed replies put a line end (not only a blank) after the last value,
    // and an array ends at ']'.
    const char* start = p;
    while (*p && !IsBlank(*p) && *p != ',' && *p != '}' && *p != ']') p++;
    // With nothing before the comma or bracket, as in {"a":}, the pair counts as read and its
    // value stays empty.
    if (p > start) {
        pair.value.Empty();
        pair.value.Append(start, static_cast<uint64_t>(p - start));
    }
    cursor = p;
    return true;
}

void LMiniJsonParseObject(LMiniJsonContext& context, const char*& cursor, LMiniJsonObject& object) {
    const char* p = strchr(cursor, '{');
    if (!p) {
        cursor += strlen(cursor);
        return;
    }
    p++;
    for (;;) {
        while (IsBlank(*p) || *p == ',') p++;
        if (*p == 0) break;
        if (*p == '}') {
            p++;
            break;
        }
        LMiniJsonPair* pair = new LMiniJsonPair;
        const char* before = p;
        if (!LMiniJsonParsePair(context, p, *pair)) {
            delete pair;
            // Each round has to move forward, or a pair that cannot be read would keep this loop
            // running forever.
            if (p == before) p++;
            if (*p == 0) break;
            continue;
        }
        object.pairs.Append(pair);
    }
    cursor = p;
}

void LMiniJsonParseArray(LMiniJsonContext& context, const char*& cursor, LMiniJsonArray& array) {
    const char* p = strchr(cursor, '[');
    if (!p) {
        cursor += strlen(cursor);
        return;
    }
    p++;
    for (;;) {
        SkipBlanks(p);
        if (*p == ',') {
            p++;
            continue;
        }
        if (*p == ']') {
            p++;
            break;
        }
        if (*p == '{') {
            // An object that is too deep is left out of the array entirely, so it does not count
            // as an element.
            if (context.depth >= kMiniJsonMaxDepth) {
                p = SkipContainer(p, '{', '}');
                continue;
            }
            LMiniJsonObject* object = new LMiniJsonObject;
            context.depth++;
            LMiniJsonParseObject(context, p, *object);
            context.depth--;
            array.objects.Append(object);
            continue;
        }
        if (*p == '"') {
            // A string element is stored as the name of a pair: ["x","y"] gives two pairs named x
            // and y, both with empty values.
            LMiniJsonPair* pair = new LMiniJsonPair;
            if (LMiniJsonParsePair(context, p, *pair)) array.pairs.Append(pair);
            else delete pair;
            continue;
        }
        break;  // anything else ends the array
    }
    cursor = p;
}

void LMiniJsonArrayFree(LMiniJsonArray* array) { delete array; }
