#pragma once
// The framework's printf-style formatter. Numbers go through the system formatter one
// conversion at a time (only d i u x X o c p e f g, with '.', digits, l, ll, L, z);
// texts never do: %s writes the text, %H %J %V %U write it escaped for HTML, a JSON
// string, a script/attribute string or a URL. A null text writes nothing. Any other
// conversion consumes one argument and writes nothing.
//
// Integer arguments are read by their length modifier: int without one (or with 'z'
// read as size_t, 'l'/'ll'/'L' read as 64-bit).
#include <cstdarg>
#include <cstdint>

#include "framework/core/LBoundedTextBuffer.h"

template <typename C>
class LStringLongTemplate;

// Formats into buffer (no NUL added); returns the final length. Null format writes nothing.
uint64_t LFormatToBuffer(LBoundedTextBuffer& buffer, const char* format, va_list args);
// Appends to string with the byte-wise growth rule and terminates; returns the final length.
uint64_t LStringFormatCore(LStringLongTemplate<char>& string, const char* format, va_list args);
// Formats into a char array of size bytes (at most size - 1 bytes and the NUL).
uint64_t LFormatToChars(char* buffer, uint64_t size, const char* format, ...);
// Formats into a 260-byte array (at most 259 bytes and the NUL).
uint64_t LFormatTo260(char* buffer, const char* format, ...);
// The short-text name of the same formatter.
inline constexpr auto& LStringFormatShort = LFormatTo260;
// Appends to the caller's bounded buffer; no NUL added.
uint64_t LFormatToBufferVarArgs(LBoundedTextBuffer& buffer, const char* format, ...);
