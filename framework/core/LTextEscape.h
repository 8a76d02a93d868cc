#pragma once
// Escapers for the places text is written to (HTML, JSON strings, script or attribute
// strings, URLs) and URL decoding. Bounded forms drop what does not fit, byte by byte;
// long-string forms append with the byte-wise growth rule and terminate.
#include <cstdint>

#include "framework/core/LBoundedTextBuffer.h"

template <typename C>
class LStringLongTemplate;

// & < > " ' as entities; a line break gives "<br>", a blank line "<p>".
void LHtmlAppendEscaped(LBoundedTextBuffer& buffer, const char* text);
void LHtmlAppendEscapedLong(LStringLongTemplate<char>& string, const char* text);
// & < > " ' as entities and nothing else changed; with crAsBreak a carriage return
// gives "<br>" (record texts keep their line breaks as CR).
void LHtmlAppendEscapedText(LStringLongTemplate<char>& string, const char* text, bool crAsBreak = false);
// Backslash escapes for " and \, \b \t \n \f \r, \u00XX for other control bytes.
void LJsonAppendEscaped(LBoundedTextBuffer& buffer, const char* text);
void LJsonAppendEscapedLong(LStringLongTemplate<char>& string, const char* text);
// A backslash before " ' and \; everything else copied.
void LScriptAppendEscaped(LBoundedTextBuffer& buffer, const char* text);
void LScriptAppendEscapedLong(LStringLongTemplate<char>& string, const char* text);

// True for the bytes a URL (and a record file name) carries as they are:
// 0-9 A-Z a-z ! - . _ ~
bool LUrlIsUnreserved(unsigned char byte);
// One byte URL-encoded ("%XX" with upper-case digits unless unreserved).
void LUrlAppendEncodedChar(LBoundedTextBuffer& buffer, unsigned char byte);
void LStringAppendUrlEncodedChar(LStringLongTemplate<char>& string, unsigned char byte);

// URL decoding ('+' is a blank, %XX a byte, decoded NULs dropped), appended to the target.
// Each returns the source bytes consumed: the index of the stop byte or of the NUL.
uint64_t LUrlDecodeUntilAny(LStringLongTemplate<char>& string, const char* text, const char* stopSet);
uint64_t LUrlDecodeUntil(LStringLongTemplate<char>& string, const char* text, char stop);
uint64_t LUrlDecodeAppend(LStringLongTemplate<char>& string, const char* text);
uint64_t LUrlDecodeToBuffer(LBoundedTextBuffer& buffer, const char* text);
