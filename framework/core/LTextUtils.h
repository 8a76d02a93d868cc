#pragma once
// Free helpers on NUL-terminated UTF-8 text. Buffers named buffer260 are 260-byte
// arrays (LStringShortTemplate<char>): at most 259 bytes and the NUL are written.
#include <cstdint>

template <typename C>
class LStringLongTemplate;

// First occurrence of word in text, ASCII letters compared without case; null if absent.
const char* LTextFindNoCase(const char* text, const char* word);
// Value of the leading hexadecimal digits; no prefix, sign or overflow handling.
// Interface: value of a hexadecimal text.
uint64_t LHexToInt(const char* text);
// Lower-cases every byte in place with tolower; returns text.
char* LTextToLower(char* text);
// Lower-cases a 260-byte path in place with Unicode rules (never cuts a character).
void PathToLowercase(char* path);
// Writes value in octal for base 8, hexadecimal for base 16, else decimal; returns buffer.
// Interface: an unsigned number as octal, hexadecimal or decimal text.
char* LIntToText(uint64_t value, char* buffer, int base);

// Removes trailing, then leading bytes 0x01..0x20 in place.
void TrimBlanks(char* text);
// Removes trailing, then leading blanks (0x20 only) in place.
void LStringTrim(char* text);
// Rewrites a 260-byte buffer: words joined by single blanks, no outer blanks.
void CollapseBlanks(char* text);
// Copies the leading word (bytes above 0x20); returns the index of the next word or NUL.
uint64_t LTextCopyWord(const char* text, char* buffer260);
// Copies up to the next separator text and moves cursor past it; without one copies the
// rest and moves cursor to the NUL. buffer260 may be the cursor's own buffer.
// Interface: the next token of a text cut at a separator.
void SplitNextToken(const char*& cursor, const char* separator, char* buffer260);
// Copies until NUL or any byte of stopSet; returns the index where it stopped.
uint64_t LTextCopyUntilAny(const char* text, const char* stopSet, char* buffer260);
// Moves cursor to the first byte in set, or to the NUL.
// Interface: a cursor moved to the next byte of a set.
void LTextSkipUntilAny(const char*& cursor, const char* set);
// Moves cursor just past pattern and returns true; else to the NUL and returns false.
// Interface: a cursor moved past a pattern.
bool LTextSkipPast(const char*& cursor, const char* pattern);
// Empties string and copies until NUL or stop; returns the index where it stopped.
// Interface: text copied up to a stop byte into a growable text.
uint64_t LTextCopyUntil(const char* text, char stop, LStringLongTemplate<char>& string);
// Empties string and copies until NUL or any byte of stopSet; returns the stop index.
// Interface: text copied up to any stop byte into a growable text.
uint64_t LTextCopyUntilAnyLong(const char* text, const char* stopSet, LStringLongTemplate<char>& string);
// Empties string and copies until NUL, CR or LF; returns the bytes copied.
// Interface: a line copied into a growable text.
uint64_t LTextCopyLine(const char* text, LStringLongTemplate<char>& string);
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
// True when text holds a decimal digit.
// Interface: whether a text holds a decimal digit.
bool LTextHasDigit(const char* text);
// When the character at text is one a Japanese input method types full-width (the
// forms of ASCII U+FF01..U+FF5E, the ideographic blank, the minus sign U+2212): its
// bytes (3), with its half-width form in half; otherwise 0.
uint64_t LTextHalfWidthForm(const char* text, char& half);
// Replaces every byte from by to in place; returns text.
char* LStringReplaceChar(char* text, char from, char to);

// Clears target and fills it from source with CR inserted before every lone LF.
void TextToCrLfCopy(const char* source, LStringLongTemplate<char>& target);
// Appends text byte by byte (the byte-wise growth rule).
// Interface: appending with the byte-wise growth rule.
void LStringAppendText(LStringLongTemplate<char>& target, const char* text);
