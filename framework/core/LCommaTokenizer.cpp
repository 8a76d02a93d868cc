/*
 * Splits text into fields by walking a pointer through it, and builds the comma-list helpers on
 * that walk. Begin already reads the first field, and Next replaces field, so a caller uses it
 * before moving on. The end flag is set by the Next that finds no text left, not by the one that
 * reads the last field.
 */
#include "framework/core/LCommaTokenizer.h"

#include <strings.h>

#include <cstring>
#include <utility>

#include "framework/core/LStringShortTemplate.h"

namespace {
inline bool IsBlank(char c) { return c != 0 && static_cast<unsigned char>(c) <= 0x20; }
}  // namespace

void LCommaTokenizer::Begin(const char* text) {
    position = text ? text : "";
    field.Empty();
    end = false;
    while (IsBlank(*position)) position++;
    Next();
}

void LCommaTokenizer::Next() {
    field.Empty();
    const char* p = position ? position : "";
    if (*p == 0) {
        end = true;
        field.Terminate();
        return;
    }
    // The text "a ""b"" " x,c gives the field a "b" with its trailing blank kept, since only
    // unquoted fields are trimmed; the x is skipped and c comes next.
    if (*p == '"') {
        p++;
        for (;;) {
            while (*p && *p != '"') field.PutByte(*p++);
            if (*p == 0) break;
            p++;  // the closing quote
            if (*p != '"') break;
            // A doubled quote stands for one quote inside the field.
            field.PutByte('"');
            p++;
        }
        // Whatever stands between the closing quote and the comma is not part of a field.
        while (*p && *p != ',') p++;
        if (*p == ',') p++;
    } else {
        while (*p && *p != ',') field.PutByte(*p++);
        while (field.length > 0 && static_cast<unsigned char>(field.data[field.length - 1]) <= 0x20)
            field.length--;
        if (*p == ',') p++;
    }
    field.Terminate();
    while (IsBlank(*p)) p++;
    // Standing past the blanks lets the next call see an opening quote as its first byte, and
    // makes blanks after a final comma count as the end.
    position = p;
}

void LCommaTokenizer::TakeField(char* buffer260) {
    const char* text = field.GetText();
    size_t i = 0;
    for (; i < kShortTextSize - 1 && text[i]; i++) buffer260[i] = text[i];
    buffer260[i] = 0;
    Next();
}

void LCommaTokenizer::SwapField(LStringLongTemplate<char>& string) {
    // The field now holds the caller's old buffer, which Next empties and fills again, so the
    // string's former text is lost.
    std::swap(field.data, string.data);
    std::swap(field.length, string.length);
    std::swap(field.capacity, string.capacity);
    Next();
}

bool LCommaListContains(const char* list, const char* word) {
    if (!word) word = "";
    LCommaTokenizer tokenizer;
    for (tokenizer.Begin(list); !tokenizer.end; tokenizer.Next())
        if (strcasecmp(tokenizer.GetField(), word) == 0) return true;
    return false;
}

void LCommaListRemove(LStringLongTemplate<char>& list, const char* word) {
    if (!word) word = "";
    // The tokenizer reads list's own text, so the result grows in a second string and replaces it
    // only after the loop.
    LStringLongTemplate<char> rebuilt;
    LCommaTokenizer tokenizer;
    for (tokenizer.Begin(list.GetText()); !tokenizer.end; tokenizer.Next()) {
        if (strcasecmp(tokenizer.GetField(), word) == 0) continue;
        if (!rebuilt.IsEmpty()) rebuilt.AppendChar(',');
        rebuilt.Append(tokenizer.GetField());
    }
    list = std::move(rebuilt);
}

void LCommaListAppend(LStringLongTemplate<char>& list, const char* word) {
    if (!list.IsEmpty()) list.AppendChar(',');
    list.Append(word ? word : "");
}
