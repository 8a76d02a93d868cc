#pragma once
// Escapers and checks for values the pages write into HTML, scripts and return
// addresses. Any thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

// & < > " ' as entities; every other byte copied (line breaks stay line breaks, as a
// text area needs them).
void LWebHtmlEscape(LStringLongTemplate<char>& out, const char* text);
// The body of a script string: every byte that could end the string, the script element
// or an attribute around it (quotes, backslash, < > &, control bytes) becomes \xHH, so
// the result is safe between single or double quotes, in a script element and in an
// event attribute alike. U+2028 and U+2029 become \u escapes.
void LWebScriptEscape(LStringLongTemplate<char>& out, const char* text);

// A return address the application may send a browser to: a relative path inside the
// application ("main", "invoice?id=3"). Refused: empty, absolute or scheme-relative
// ("/x", "//host", "\\host"), any scheme ("javascript:", "http:"), control bytes,
// blanks, backslashes and quotes. Writes the address, or fallback when refused, and
// returns whether the address was taken.
bool LWebSafeReturnUrl(const char* url, const char* fallback, LStringShortTemplate<char>& out);
bool LWebIsSafeReturnUrl(const char* url);
// The part of a Referer after "http(s)://<host>/" when it names this host; "" otherwise.
void LWebRefererPath(const char* referer, const char* host, LStringShortTemplate<char>& out);

// A phone's browser, by its User-Agent.
bool LWebIsMobileBrowser(const char* userAgent);
