#pragma once
// Reading the parts of an HTTP request from the texts a connection received: the
// request line, header lines, the target's path and query, cookies and the known
// attack probes. Pure functions over outside input: every result is bounded (260-byte
// texts, maps the caller frees). Any thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

class LStringTreeMap;

enum LWebMethod : int {
    kWebMethodGet = 0,
    kWebMethodPost = 1,
    kWebMethodOptions = 2,
    kWebMethodHead = 3,
    kWebMethodPropfind = 4,
    kWebMethodOther = 5,
};

// Exact, case-sensitive.
int LWebParseMethod(const char* method);

struct LWebRequestLine {
    char method[kShortTextSize] = {};
    LStringLongTemplate<char> target;
    // "HTTP/1.1" gives 1 and 1; no version gives 0 and 0.
    int versionMajor = 0;
    int versionMinor = 0;

    bool AtLeastHttp11() const { return versionMajor > 1 || (versionMajor == 1 && versionMinor >= 1); }
};

// Method (first word), target (next word) and version (after the first '/' that
// follows the target). Never fails: missing parts stay empty.
void LWebParseRequestLine(const char* line, LWebRequestLine* out);

// Splits the target at its first '?': the part before it (at most 259 bytes) is
// URL-decoded into path (at most 259 bytes, decoded NULs dropped); the part after it
// is parsed into parameters.
void LWebDecodeTarget(const char* target, char path[kShortTextSize], LStringTreeMap* parameters);

// Header names compare without case (RFC 9110): the map keeps them in lower case.
// Copies name lower-cased into out (at most 259 bytes).
void LWebHeaderKey(const char* name, char out[kShortTextSize]);
// Stores value under name, replacing a value stored under the same name; the map takes
// the value.
void LWebSetHeader(LStringTreeMap* headers, const char* name, LStringLongTemplate<char>* value);
// The value stored under name in any case, or fallback.
const char* LWebFindHeader(const LStringTreeMap& headers, const char* name, const char* fallback = "");

enum LWebHeaderResult : int {
    kWebHeaderOk = 0,
    // Framing the server must refuse with 400: no ':', a name that is not a token (a
    // blank before the colon, control bytes), a folded line, or a second Content-Length
    // that differs from the first.
    kWebHeaderMalformed = 1,
};
// One "Name: value" line into the map (length bytes: a NUL inside is malformed).
int LWebParseHeaderLine(LStringTreeMap* headers, const char* line, size_t length);
int LWebParseHeaderLine(LStringTreeMap* headers, const char* line);
// The "Cookie" header's pairs; a repeated name replaces the earlier value.
void LWebParseCookies(LStringTreeMap* cookies, const char* header);

// A path that only attack tools ask for: one of the fixed probe paths, or a last
// component ending in ".php" (any case).
bool LWebIsProbePath(const char* decodedPath);
// The probe paths, in their order, then null.
extern const char* const gszaWebletURLPathGreyList[];

// "Content-Length" for framing: only plain digits (no sign, no blank, no list) that fit
// in 63 bits give true.
bool LWebParseContentLength(const char* text, int64_t* out);
