#pragma once
// Base64 with the standard alphabet: MIME attachments, mail logins, protected
// preference values. The encoder writes CR LF after every full line of 76 characters
// unless told not to; the decoder skips every byte outside the alphabet. Any thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

struct LBoundedTextBuffer;
class LByteBuffer;

constexpr int kBase64NoPadding = 1;
constexpr int kBase64NoLineBreaks = 2;

// A safe buffer size for the encoding of n bytes (not the exact output length).
uint64_t LBase64EncodedLength(uint64_t n, int flags);
// Empties out, then encodes into it; nothing for null data.
void Base64EncodeToString(const void* data, uint64_t n, LStringLongTemplate<char>& out, int flags);
// The same encoding appended to out.
void Base64EncodeLines(const void* data, uint64_t n, LStringLongTemplate<char>& out, int flags);
// At most 259 characters and a NUL; "" for null data or n = 0.
void LBase64EncodeToBuffer(const void* data, uint64_t n, char buffer[260], int flags);
// Appends to the bounded buffer, dropping what does not fit; adds no NUL.
void LBase64Encode(const void* data, uint64_t n, LBoundedTextBuffer& buffer, int flags);
// Decodes into buffer (reallocated to (length + 3) / 4 * 3 bytes) and returns the byte
// count, also kept as the buffer's size; 0 for null or empty text or a refused allocation.
uint64_t LBase64Decode(const char* text, uint64_t length, LByteBuffer& buffer);
