/*
 * Turns typed reads and writes into operations on a record's named values, where every number is
 * kept as text. The numeric setters format their value and end in SetString, which decides whether
 * anything changed and so whether the record becomes dirty. The getters go the other way: LiveText
 * finds the text, and IntOf, Int64Of or the double reader parses it. Readers that take a key look
 * straight into borrowed cache values while the record still shares them, and fall back to the
 * lookup by name once it has a list of its own.
 */
#include <stdlib.h>
#include <string.h>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordCachedValues.h"
#include "framework/store/LRecordNumberText.h"
#include "framework/store/LRecordValue.h"
#include "framework/core/LFormat.h"

namespace {
// Texts are read from the first 259 bytes only, as through a 260-byte buffer.
void CutTo260(char* out, const char* text) {
    size_t length = text ? strnlen(text, kShortTextSize - 1) : 0;
    // Regions that overlap rule out memcpy here: a caller may pass the same buffer as out and as
    // the default text.
    if (length) memmove(out, text, length);  // out may be the default text
    out[length] = 0;
}

// A number's text, cut to 259 bytes into cut only when it is longer.
const char* NumberText(const char* text, uint64_t length, char* cut) {
    // A text of 259 bytes is used in place; one of 300 is parsed from its first 259, so the stored
    // text itself is never altered.
    if (length < kShortTextSize) return text;
    CutTo260(cut, text);
    return cut;
}

int IntOf(const char* text, uint64_t length, int defaultValue) {
    if (!text || !text[0]) return defaultValue;
    // "4294967297" is 2^32 + 1, so it comes back as 1.
    char cut[kShortTextSize];
    // A value beyond 32 bits keeps its low 32 bits.
    return static_cast<int>(static_cast<uint32_t>(strtol(NumberText(text, length, cut), nullptr, 10)));
}

int64_t Int64Of(const char* text, uint64_t length, int64_t defaultValue) {
    if (!text || !text[0]) return defaultValue;
    // Stored amounts are digits, signed at most: read by their length, as the general
    // reading below would read them.
    if (length <= 18) {
        const bool negative = text[0] == '-';
        uint64_t value = 0, at = negative ? 1 : 0;
        // Eighteen digits stay below 10^18, which fits int64_t, so this loop cannot overflow.
        // "-42" starts at index 1, builds 42 and returns -42; "12.5" stops at the point, before
        // the end, and goes to the general reading.
        for (; at < length && static_cast<unsigned char>(text[at] - '0') <= 9; at++) value = value * 10 + uint64_t(text[at] - '0');
        if (at == length) return negative ? -int64_t(value) : int64_t(value);
    }
    char cut[kShortTextSize];
    return RecordTextToInt64(NumberText(text, length, cut));
}
}  // namespace

void LRecord::SetString(const char* name, const char* text) {
    if (!text) text = "";
    LRecordValue* v = FindValue(name);
    if (!v) {
        v = new LRecordValue;
        v->InitText(name, text);
        AppendValue(v);
        dirty = true;
        return;
    }
    if (v->isBinary) return;
    // Both tests are needed because a stored text may hold a NUL: strcmp sees "ab" and "ab\0cd" as
    // equal, but the lengths 2 and 5 differ, so the new text is written.
    if (!v->deleted && strcmp(v->text.GetText(), text) == 0 && strlen(text) == v->text.GetLength()) return;
    v->text.SetText(text);
    v->dirty = true;
    // Setting a removed value brings it back in its old place in the list instead of appending a
    // second one of that name.
    v->deleted = false;
    dirty = true;
}

void LRecord::SetInt(const char* name, int value) {
    char text[32];
    LFormatToChars(text, sizeof text, "%d", value);
    SetString(name, text);
}

void LRecord::SetInt64(const char* name, int64_t value) {
    // The longest result, the lowest int64_t, takes 20 characters and the NUL, so 32 bytes are
    // enough.
    char text[32];
    LFormatToChars(text, sizeof text, "%lld", static_cast<long long>(value));
    SetString(name, text);
}

void LRecord::SetDouble(const char* name, double value) {
    char text[kShortTextSize];
    RecordDoubleToText(text, value);
    SetString(name, text);
}

void LRecord::RemoveValue(const char* name) {
    LRecordValue* v = FindValue(name);
    if (!v) return;
    // The value stays in the list, marked, so a save can tell a removed value from a name this
    // record never had.
    v->deleted = true;
    v->dirty = true;
    dirty = true;
}

void LRecord::CopyValuesFrom(const LRecord& other) {
    // Copying from itself would free the values before they are read, so only the dirty mark is
    // set.
    if (&other == this) {
        dirty = true;
        return;
    }
    // While other only borrows its values its list is not there to walk, so it is built first.
    other.Materialize();
    FreeValues();
    for (const LRecordValue* v = other.values; v; v = v->next) {
        if (v->deleted) continue;
        LRecordValue* copy = new LRecordValue;
        if (v->isBinary) {
            LRecordBinary bytes;
            bytes.size = v->binary.size;
            bytes.data = new uint8_t[bytes.size ? bytes.size : 1];
            if (bytes.size) memcpy(bytes.data, v->binary.data, bytes.size);
            copy->InitBinary(v->name, bytes);
        } else {
            copy->InitText(v->name, v->text.GetText(), v->text.GetLength());
        }
        AppendValue(copy);
    }
    dirty = true;
}

void LRecord::GetString(const char* name, const char* defaultText, char* out) const {
    bool binary;
    const char* text = LiveText(name, binary);
    // A binary value reads as an empty text, not as the default, which is kept for missing and
    // removed values. out must have room for 260 bytes.
    CutTo260(out, text ? text : binary ? "" : defaultText);
}

void LRecord::GetLongString(const char* name, const char* defaultText, LStringLongTemplate<char>& out) const {
    bool binary;
    uint64_t length = 0;
    const char* text = LiveText(name, binary, &length);
    if (text) {
        out.SetText("");
        // Appended by its length, so a text with a NUL inside is not cut there.
        out.Append(text, length);
    } else if (binary) {
        out.Empty();
    } else {
        out.SetText(defaultText ? defaultText : "");
    }
}

int LRecord::GetInt(const char* name, int defaultValue) const {
    bool binary;
    uint64_t length = 0;
    // The text first: an argument list reads its arguments in no set order.
    const char* text = LiveText(name, binary, &length);
    return IntOf(text, length, defaultValue);
}

bool LRecord::GetBool(const char* name, int defaultValue) const { return GetInt(name, defaultValue) != 0; }

int64_t LRecord::GetInt64(const char* name, int64_t defaultValue) const {
    bool binary;
    uint64_t length = 0;
    const char* text = LiveText(name, binary, &length);
    return Int64Of(text, length, defaultValue);
}

double LRecord::GetDoubleOr(const char* name, double defaultValue) const {
    bool binary;
    uint64_t length = 0;
    const char* text = LiveText(name, binary, &length);
    // An empty text counts as no number and gives the default, as in IntOf and Int64Of.
    if (!text || !text[0]) return defaultValue;
    char cut[kShortTextSize];
    text = NumberText(text, length, cut);
    return RecordTextToDouble(text);
}

// Here rather than with the other reading code, so the keyed readers take it inline.
inline const char* LRecord::LiveText(const LRecordValueKey& key, bool& binary, uint64_t* length) const {
    binary = false;
    // A key's remembered place refers to a cached shape, which a record with its own list does not
    // have.
    if (!borrowed) return LiveText(key.name, binary, length);
    uint64_t textLength = 0;
    const char* text = RecordCachedValuesFindKeyed(borrowed, key, textLength);
    if (length) *length = textLength;
    return text;
}

int LRecord::GetInt(const LRecordValueKey& key, int defaultValue) const {
    bool binary;
    uint64_t length = 0;
    const char* text = LiveText(key, binary, &length);
    return IntOf(text, length, defaultValue);
}

int64_t LRecord::GetInt64(const LRecordValueKey& key, int64_t defaultValue) const {
    bool binary;
    uint64_t length = 0;
    const char* text = LiveText(key, binary, &length);
    return Int64Of(text, length, defaultValue);
}

const char* LRecord::PeekText(const LRecordValueKey& key, uint64_t& length) const {
    bool binary;
    length = 0;
    return LiveText(key, binary, &length);
}

bool LRecord::HasValue(const char* name) const {
    bool binary;
    if (borrowed) return LiveText(name, binary) != nullptr;
    LRecordValue* v = FindValue(name);
    // FindValue also returns removed values, so the mark has to be tested here.
    return v && !v->deleted;
}
