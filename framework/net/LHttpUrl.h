#pragma once
// Taking URLs apart for the HTTP client, resolving redirect targets and reading the
// status of a reply's first line. Any thread.
#include <cstddef>
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

// Host (with ":port" when the URL has one; at most 259 bytes) and path of a URL. The
// scheme is skipped, not checked. Returns the path's length; the path is "" without one.
size_t LHttpSplitUrl(const char* url, char* host260, char* path, size_t pathSize);
// text260 gets the URL without its last path segment; false (and "") when it ends in "//".
bool LUrlParentPath(char* text260, const char* url);
// The URL a redirect points to from base; false when it cannot be formed. The base
// counts as a folder: "c" from ".../a/b" gives ".../a/b/c".
bool LHttpResolveUrl(LStringLongTemplate<char>* out, const char* baseUrl, const char* reference);
// The status number of "HTTP/1.x nnn ..." (0 when there is none).
int LHttpParseStatusCode(const char* line);

// A URL as the requests see it: https in any letter case selects TLS and port 443,
// anything else plain HTTP and port 80.
struct LHttpTarget {
    bool tls = false;
    char host[260] = {};
    uint16_t port = 0;
    char hostSpec[272] = {};            // "host:port", what connects
    LStringLongTemplate<char> path;     // starts with '/'
};
// False when the URL has no host or carries control bytes or blanks, which would let
// it add lines to the request head.
bool LHttpSplitTarget(const char* url, LHttpTarget* target);
// True when text holds a byte below 0x21 or DEL (nothing a request line may carry).
bool LHttpHasUnsafeBytes(const char* text);
// When line starts with the header name (any letter case, e.g. "Content-Length:"),
// its value after any blanks; else null.
const char* LHttpHeaderValue(const char* line, const char* name);
