#pragma once
// The text of a record file and the names of record files. A record file is one line
// of name=value pairs joined by '&', names and values URL-encoded byte by byte (letters,
// digits and "!-._~" as they are, every other byte as %XX); its name is the record id
// encoded the same way with ".dat" appended. Any thread.
#include <limits.h>

#include <cstddef>
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

struct LRecordValue;

constexpr const char* kRecordFileExtension = ".dat";
// Longest escaped id that still leaves room for ".dat" within a 255-byte file name.
constexpr uint64_t kRecordEscapedIdMax = 251;
// Room for a whole record path. A deep data folder (a business folder named after its
// company, under the user's library) plus a long record file name exceeds 259 bytes:
// only the file name has a limit of its own.
constexpr size_t kRecordPathSize = PATH_MAX;

// Escapes an id into out (260 bytes), cut at 259 bytes (a cut escape stays cut);
// returns the length the whole escaped id would have, so callers can refuse long ids.
uint64_t LRecordEscapeId(const char* id, char* out);
// Decodes a file name (without ".dat") back to an id: at most 259 bytes, NULs dropped.
void LRecordUnescapeFileName(const char* name, char* out);

// Appends every byte of text URL-encoded.
void LRecordAppendEncoded(LStringLongTemplate<char>& out, const char* text, uint64_t length);

// Parses record text into a list of clean values in file order, appended after tail
// (tail may be null for an empty list); returns the new tail. head gets the first node
// when the list was empty.
LRecordValue* LRecordParseText(const char* text, LRecordValue*& head, LRecordValue* tail);
// Decodes a record text pair by pair, in file order: pair gets each named value's name
// (NUL-terminated) and text, both decoded and valid during the call only. Nameless
// pairs are skipped, as a parse skips them.
using LRecordPairFunction = void (*)(void* context, const char* name, uint64_t nameLength, const char* text,
                                     uint64_t textLength);
void LRecordDecodePairs(const char* text, LRecordPairFunction pair, void* context);
// Writes the live values of a list as record text (replacing out's text). Marks are
// left alone: the caller clears them once the text is safely on disk.
void LRecordSerialise(const LRecordValue* head, LStringLongTemplate<char>& out);
