/*
 * Finds a value in a parsed tree by a path of names and array indexes and hands its text to an
 * output. FindByPath handles one path part per round, stepping into a nested object or array
 * element and keeping the unread rest of the path. Both public functions share this lookup and
 * differ in the target: one appends to a long text, the other fills a bounded buffer. With a null
 * output either one just tells whether the path exists.
 */
#include <cstdlib>
#include <cstring>

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LMiniJson.h"
#include "framework/core/LTextUtils.h"

namespace {

constexpr uint64_t kLargestGrowableValue = 536870912;

// Copies text up to one of the stop bytes, cut to 259 bytes; returns where it stopped.
const char* TakeName(const char* path, const char* stops, char (&name)[kShortTextSize]) {
    return path + LTextCopyUntilAny(path, stops, name);
}

// The wanted kind is part of the match, so a plain value of the same name does not hide a later
// pair that holds the object or array.
const LMiniJsonPair* FindWith(const LMiniJsonObject* object, const char* name, bool wantObject, bool wantArray) {
    for (const LMiniJsonPair* pair : object->pairs) {
        if (strcmp(pair->name.GetText(), name) != 0) continue;
        if (wantObject && !pair->object) continue;
        if (wantArray && !pair->array) continue;
        return pair;
    }
    return nullptr;
}

// The member the whole path names, or null.
const LMiniJsonPair* FindByPath(const LMiniJsonObject* object, const char* path) {
    while (object && path) {
        char name[kShortTextSize];
        const char* rest = TakeName(path, "[/", name);
        if (*rest == 0) return FindWith(object, path, false, false);
        if (*rest == '/') {
            const LMiniJsonPair* member = FindWith(object, name, true, false);
            if (!member) return nullptr;
            object = member->object;
            path = rest + 1;
            continue;
        }
        char indexText[kShortTextSize];
        // For "a[1]/b" the name is "a" and indexText is "1"; rest then moves past ']' and '/' to
        // "b", which the next round looks up in the second element.
        rest = TakeName(rest + 1, "]", indexText);
        if (*rest == ']') rest++;
        if (*rest == '/') rest++;
        const LMiniJsonPair* member = FindWith(object, name, false, true);
        if (!member) return nullptr;
        char* end = nullptr;
        long index = strtol(indexText, &end, 10);
        // When strtol finds no digits it leaves end at the start, which rejects "a[]" and "a[x]".
        if (end == indexText || index < 0) return nullptr;
        // Only objects are counted, since string elements sit in the array's other list. An index
        // past the end leaves element null, which ends the outer loop with a null result.
        const LMiniJsonObject* element = member->array->objects.GetHead();
        for (long i = 0; element && i < index; i++) element = element->next;
        object = element;
        path = rest;
    }
    return nullptr;
}

}  // namespace

bool LMiniJsonAppendValue(const LMiniJsonObject*, const LMiniJsonObject* object, const char* path,
                          LStringLongTemplate<char>* out) {
    const LMiniJsonPair* member = FindByPath(object, path);
    if (!member) return false;
    if (!out) return true;
    uint64_t n = member->value.GetLength();
    bool fits = out->GetLength() + n + 1 <= out->GetCapacity();
    if (!fits && out->GetCapacity() > kLargestGrowableValue) return true;
    out->Append(member->value.GetText(), n);
    return true;
}

bool LMiniJsonCopyValue(const LMiniJsonObject*, const LMiniJsonObject* object, const char* path,
                        LBoundedTextBuffer* out) {
    const LMiniJsonPair* member = FindByPath(object, path);
    if (!member) return false;
    if (out) out->Put(member->value.GetText(), member->value.GetLength());
    return true;
}
