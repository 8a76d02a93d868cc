#pragma once
// Reads comma-separated fields with the CSV quoting rules. Shared by the CSV import, the
// comma lists kept in record values and preferences, and anything that splits a line.
// The text is not owned and must outlive the tokenizer. One thread at a time.
//
// The loop is: Begin, then while !end use field and call Next. A line ending in a comma
// yields no empty last field; two commas in a row yield an empty field; a quoted field
// may hold commas and line breaks; an unclosed quote takes the rest of the text.
#include "framework/core/LStringLongTemplate.h"

class LCommaTokenizer {
public:
    void Begin(const char* text);
    // The same over the string's text ("" when it has no buffer).
    void BeginFromString(const LStringLongTemplate<char>& text) { Begin(text.GetText()); }
    void Next();
    void NextField() { Next(); }
    // Copies the current field (at most 259 bytes) and reads the next one.
    void TakeField(char* buffer260);
    // Exchanges the field's buffer with the caller's string (no copy), then reads on.
    void SwapField(LStringLongTemplate<char>& string);

    const char* GetField() const { return field.GetText(); }
    bool IsEnd() const { return end; }

    const char* position = nullptr;
    LStringLongTemplate<char> field;
    bool end = true;
};

// The same reader under the name the CSV import uses.
using LCsvTokenizer = LCommaTokenizer;

// Comma lists. Fields are compared without case (byte-wise) and read with the tokenizer,
// so blanks around items and quotes are handled as in CSV.
bool LCommaListContains(const char* list, const char* word);
// Rebuilds the list without every field equal to word; the string takes the new text.
void LCommaListRemove(LStringLongTemplate<char>& list, const char* word);
// Appends word ("," before it unless the list is empty); no check for duplicates.
void LCommaListAppend(LStringLongTemplate<char>& list, const char* word);
