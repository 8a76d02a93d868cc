#pragma once
// UTF-8 counting and cutting, conversions between UTF-8, UTF-16 and UTF-32, and making
// arbitrary bytes into valid UTF-8 for the places that need it (window texts, GLib).
#include <cstdint>

template <typename C>
class LStringLongTemplate;

// Characters in text; each character's width comes from its lead byte alone.
uint64_t LUtf8CharCount(const char* text);
// Bytes taken by the first n characters (stops early at the NUL).
uint64_t LUtf8ByteLength(const char* text, uint64_t n);
// Bounded copy of size bytes that never ends inside a UTF-8 sequence. Returns the source
// length when it fitted, else the bytes kept plus one (0 when nothing was kept).
uint64_t LTextCopyUtf8(char* dst, const char* src, uint64_t size);
// Copies src into dst shortened to fewer than size characters by cutting out its middle
// ("head...tail"). dst must hold the bytes of that many characters plus the NUL.
void LTextShortenMiddle(char* dst, const char* src, uint64_t size);

// Result codes of the converters.
constexpr int kUtfComplete = 0;
constexpr int kUtfOutputFull = 1;
constexpr int kUtfIllFormed = 2;

// count: output units including the NUL. Returns kUtfComplete/OutputFull/IllFormed.
int LUtf8ToUtf32(uint32_t* dst, const char* src, uint64_t count);
// At most byteLimit - 1 bytes and the NUL. Returns kUtfIllFormed when a value above
// U+10FFFF was replaced by U+FFFD, else kUtfComplete.
int LUtf32ToUtf8(char* dst, const uint32_t* src, uint64_t byteLimit);
// At most count - 1 code points and the NUL. Returns the code points written.
uint64_t LUtf16ToUtf32(uint32_t* dst, const uint16_t* src, uint64_t count);
// count units including the NUL (0 writes nothing). Returns the units written.
uint64_t LUtf32ToUtf16(uint16_t* dst, const uint32_t* src, uint64_t count);
// count units of output; returns the result of the UTF-8 decoding.
// Interface: UTF-8 converted to UTF-16 units.
int LUtf8ToUtf16(uint16_t* dst, const char* src, uint64_t count);
// count units in and count bytes out; returns the result of the UTF-8 encoding.
int Utf16ToUtf8(char* dst, const uint16_t* src, uint64_t count);

// True when text holds kana or kanji (a Japanese name or address, written in its own
// order: family name first, postal code first).
bool LUtf8HasJapanese(const char* text);
// True when the n bytes at text are well-formed UTF-8 (surrogates and overlongs refused).
bool LUtf8IsValid(const char* text, uint64_t n);
// out = valid UTF-8 for text: the text itself when valid; else its first 259 bytes with
// the trailing run of bytes >= 0x80 cut off, when that is valid and not empty; else the
// text read as Mac Roman. Null text gives "".
void LMakeValidUtf8(LStringLongTemplate<char>& out, const char* text);
