#pragma once
// Free helpers on NUL-terminated UTF-8 text. Buffers named buffer260 are 260-byte
// arrays (LStringShortTemplate<char>): at most 259 bytes and the NUL are written.
#include <cstdint>

template <typename C>
class LStringLongTemplate;

// First occurrence of word in text, ASCII letters compared without case; null if absent.
const char* LTextFindNoCase(const char* text, const char* word);
// Lower-cases every byte in place with tolower; returns text.
char* LTextToLower(char* text);
// Lower-cases a 260-byte path in place with Unicode rules (never cuts a character).
void PathToLowercase(char* path);

// Removes trailing, then leading bytes 0x01..0x20 in place.
void TrimBlanks(char* text);
// Removes trailing, then leading blanks (0x20 only) in place.
void LStringTrim(char* text);
// Rewrites a 260-byte buffer: words joined by single blanks, no outer blanks.
void CollapseBlanks(char* text);
// Copies the leading word (bytes above 0x20); returns the index of the next word or NUL.
uint64_t LTextCopyWord(const char* text, char* buffer260);
// Copies until NUL or any byte of stopSet; returns the index where it stopped.
uint64_t LTextCopyUntilAny(const char* text, const char* stopSet, char* buffer260);
// Copies what follows the first start up to the next end (or the NUL), at most size - 1
// bytes; false with buffer "" when start does not occur.
bool LTextExtractBetween(const char* text, const char* start, const char* end, char* buffer, uint64_t size);
// Copies caption without the part from "(&" up to and including the next ")".
void LMenuTextStripAccelerator(char* dst, const char* caption, uint64_t size);
// As LMenuTextStripAccelerator into 260 bytes, then drops single "&" and turns "&&" into "&".
void LMenuTextRemoveMnemonics(char* dst260, const char* caption);
// 32-bit hash of this machine's host name.
uint32_t LHostNameHash();
// The same hash over a given name (at most 260 bytes are mixed in).
uint32_t LHostNameHash(const char* hostName);
// When the character at text is one a Japanese input method types full-width (the
// forms of ASCII U+FF01..U+FF5E, the ideographic blank, the minus sign U+2212): its
// bytes (3), with its half-width form in half; otherwise 0.
uint64_t LTextHalfWidthForm(const char* text, char& half);
// Replaces every byte from by to in place; returns text.
char* LStringReplaceChar(char* text, char from, char to);

// Clears target and fills it from source with CR inserted before every lone LF.
void TextToCrLfCopy(const char* source, LStringLongTemplate<char>& target);
