#pragma once
// Writing a reply straight onto the request's connection: there is no reply buffer.
// Every send has a time-out and passes the request's monitor, so a stopped server
// stops it; a failed send is not retried. The formatters know %H (HTML text), %J (JSON
// string), %V (script or attribute string) and %U (URL) besides the standard numeric
// conversions and %s. Connection thread only.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

struct LWebRequest;

constexpr unsigned kWebHeaderSendTimeoutMs = 20000;
constexpr unsigned kWebBodySendTimeoutMs = 60000;
constexpr size_t kWebPrintfStartCapacity = 8192;
// The header lines of every HTML page: no other site may show the pages in a frame.
constexpr const char kWebFrameHeaders[] = "X-Frame-Options: DENY\r\nContent-Security-Policy: frame-ancestors 'none'\r\n";

// Appends the formatted text; returns the new length.
uint64_t LWebFormat(LStringLongTemplate<char>& out, const char* format, va_list args);
// Formats and sends with a time-out of the text's length plus 20000 ms.
bool LWebPrintf(LWebRequest& request, const char* format, ...);
// Interface: the same with a time-out of the length plus 60000 ms, for long escaped texts.
bool LWebPrintfEscaped(LWebRequest& request, const char* format, ...);
// Sends bytes as they are.
bool LWebSendBytes(LWebRequest& request, const void* data, size_t length, unsigned timeoutMs);

// Interface: the escapes %H, %J and %V apply, appended to out for a caller that builds
// its text apart from a format.
void LWebHtmlEscapeText(LStringLongTemplate<char>& out, const char* text);
void LWebJsonEscape(LStringLongTemplate<char>& out, const char* text);
void LWebAttrEscape(LStringLongTemplate<char>& out, const char* text);

// The Set-Cookie line that makes the browser drop a session cookie which named no
// session (request.sessionCookieRefused), unless the request has a session by now (a
// logon made one) or lines already set the cookie; nothing otherwise.
void LWebAppendSessionRefusal(const LWebRequest& request, LStringLongTemplate<char>& lines);

// "302 Found" to location (line breaks in it are dropped: they would end the header).
bool LWebRedirect(LWebRequest& request, const char* location);
// The name a download offers to browsers that read only "filename": every character that
// is not printable ASCII, and '%', ';', '"' and '\\', becomes "_" (one per character).
void LWebDownloadAsciiName(const char* name, LStringLongTemplate<char>& ascii);
// A whole download with its length, inline or as an attachment named fileName (given in
// UTF-8 as "filename*", in its ASCII form as "filename"), never kept by a cache; the
// connection closes after it. A download up to 1 MiB leaves in one piece with its header.
bool LWebSendDownload(LWebRequest& request, const void* data, size_t length, const char* contentType,
                      const char* fileName, bool isInline);
// The header of a text/plain AJAX reply (with "; charset=utf-8" when asked); the
// connection closes after the reply.
bool LWebBeginAjaxReply(LWebRequest& request, bool utf8);
