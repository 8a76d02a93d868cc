/*
 * Cuts received request text into 260-byte fields, growing strings and maps, keeping no state
 * between calls. LWebParseRequestLine yields a target that LWebDecodeTarget splits and decodes;
 * LWebIsProbePath compares decoded text, so it belongs after that step. LWebParseHeaderLine checks
 * a line's framing before storing it, and storing and looking up both go through LWebHeaderKey,
 * which makes names match in any case. LWebParseContentLength reads the number as a separate step,
 * so header parsing itself accepts a length that is not a number.
 */
#include "framework/web/LWebRequestParse.h"

#include <strings.h>

#include <cstring>

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LWebParseQueryString.h"

const char* const gszaWebletURLPathGreyList[] = {
    "/.env",
    "/.git",
    "/_asterisk/",
    "/_ignition/execute-solution",
    "/actuator/health",
    "/api/jsonws/invoke",
    "/Autodiscover/Autodiscover.xml",
    "/ecp/Current/exporttool/microsoft.exchange.ediscovery.exporttool.application",
    "/GponForm/diag_Form",
    "/manager/html",
    "/mifs/.;/services/LogService",
    "/mgmt/tm/util/bash",
    "/owa/auth/logon.aspx",
    "/owa/auth/x.js",
    "/solr/",
    "/solr/admin/info/system",
    "/webadmin/Index.action",
    "/webfig/",
    "/wp-admin",
    "/wp-content/plugins/wp-file-manager/readme.txt",
    "/stager",
    "/stager64",
    nullptr,
};

namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xE3 would be negative there and
// count as a control byte.
bool IsBlankOrControl(char byte) { return (unsigned char)byte <= ' '; }

// Copies bytes while accept says so, at most 259; returns the index where it stopped
// reading (past any bytes that were dropped for length).
template <typename Accept>
size_t CopyWhile(const char* text, char out[kShortTextSize], Accept accept) {
    size_t i = 0, kept = 0;
    while (text[i] && accept(text[i])) {
        // Reading goes on after out is full: a word of 300 bytes leaves 259 in out but returns
        // 300, so the caller resumes behind the word and not inside it.
        if (kept < kShortTextSize - 1) out[kept++] = text[i];
        i++;
    }
    out[kept] = 0;
    return i;
}

int ReadSmallNumber(const char* text, size_t* index) {
    int value = 0;
    while (text[*index] >= '0' && text[*index] <= '9') {
        // Once value has six digits the rest are only skipped, so a long run cannot overflow int:
        // "1234567" gives 123456, with index past all seven.
        if (value < 100000) value = value * 10 + (text[*index] - '0');
        (*index)++;
    }
    return value;
}

}  // namespace

int LWebParseMethod(const char* method) {
    static const char* const kMethods[] = {"GET", "POST", "OPTIONS", "HEAD", "PROPFIND"};
    // The index found is returned as the LWebMethod value, so kMethods must keep the order of that
    // enum.
    for (int i = 0; i < 5; i++)
        if (strcmp(method, kMethods[i]) == 0) return i;
    return kWebMethodOther;
}

void LWebParseRequestLine(const char* line, LWebRequestLine* out) {
    out->target.Empty();
    out->versionMajor = out->versionMinor = 0;
    size_t i = CopyWhile(line, out->method, [](char b) { return !IsBlankOrControl(b); });
    while (line[i] && IsBlankOrControl(line[i])) i++;
    size_t begin = i;
    while (line[i] && !IsBlankOrControl(line[i])) i++;
    out->target.Append(line + begin, i - begin);
    // Searching from the end of the target keeps its own slashes out: in "GET /a/b HTTP/1.1" the
    // slash found is the one after HTTP.
    const char* slash = strchr(line + i, '/');
    if (!slash) return;
    size_t v = 0;
    const char* version = slash + 1;
    out->versionMajor = ReadSmallNumber(version, &v);
    // A decimal number: only its first fraction digit matters against 1.1.
    if (version[v] == '.' && version[v + 1] >= '0' && version[v + 1] <= '9') out->versionMinor = version[v + 1] - '0';
}

void LWebDecodeTarget(const char* target, char path[kShortTextSize], LStringTreeMap* parameters) {
    const char* query = strchr(target, '?');
    size_t rawLength = query ? (size_t)(query - target) : strlen(target);
    // The cut comes before decoding, so an escape like %20 counts as three bytes here; the query
    // is read from target itself and is not shortened by it.
    if (rawLength > kShortTextSize - 1) rawLength = kShortTextSize - 1;
    char raw[kShortTextSize];
    memcpy(raw, target, rawLength);
    raw[rawLength] = 0;
    LBoundedTextBuffer buffer(path, kShortTextSize);
    LUrlDecodeToBuffer(buffer, raw);
    buffer.Terminate();
    if (query && parameters) LWebParseQueryString(parameters, query + 1);
}

// Names are cut at 259 bytes as well as lowered, so two longer names with the same first 259 bytes
// share a key.
void LWebHeaderKey(const char* name, char out[kShortTextSize]) {
    size_t i = 0;
    for (; name[i] && i < kShortTextSize - 1; i++) {
        char c = name[i];
        out[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    out[i] = 0;
}

void LWebSetHeader(LStringTreeMap* headers, const char* name, LStringLongTemplate<char>* value) {
    char key[kShortTextSize];
    LWebHeaderKey(name, key);
    headers->Set(key, value);
}

const char* LWebFindHeader(const LStringTreeMap& headers, const char* name, const char* fallback) {
    char key[kShortTextSize];
    LWebHeaderKey(name, key);
    return headers.Get(key, fallback);
}

namespace {

// RFC 9110 token characters: what a field name may hold.
bool IsTokenByte(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
    // strchr also finds the terminating NUL, so zero has to be ruled out first.
    return c && strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

}  // namespace

int LWebParseHeaderLine(LStringTreeMap* headers, const char* line, size_t length) {
    // A folded line continues the one before: obsolete, and a smuggling tool.
    if (line[0] == ' ' || line[0] == '\t') return kWebHeaderMalformed;
    // strlen stops at the first NUL, so a result shorter than length means one sits inside the
    // line.
    if (strlen(line) != length) return kWebHeaderMalformed;
    const char* colon = strchr(line, ':');
    if (!colon || colon == line) return kWebHeaderMalformed;
    for (const char* p = line; p < colon; p++)
        if (!IsTokenByte((unsigned char)*p)) return kWebHeaderMalformed;
    char name[kShortTextSize];
    size_t nameLength = (size_t)(colon - line);
    if (nameLength > kShortTextSize - 1) return kWebHeaderMalformed;
    memcpy(name, line, nameLength);
    name[nameLength] = 0;
    const char* value = colon + 1;
    while (*value == ' ' || *value == '\t') value++;
    size_t valueLength = strcspn(value, "\r\n");
    while (valueLength && (value[valueLength - 1] == ' ' || value[valueLength - 1] == '\t')) valueLength--;
    char key[kShortTextSize];
    LWebHeaderKey(name, key);
    if (strcmp(key, "content-length") == 0) {
        const char* earlier = headers->Get(key, nullptr);
        // Compared as text: a repeated "10" passes, while "10" followed by "010" is refused
        // although the numbers agree.
        if (earlier && (strlen(earlier) != valueLength || memcmp(earlier, value, valueLength) != 0))
            return kWebHeaderMalformed;
    }
    LStringLongTemplate<char>* text = new LStringLongTemplate<char>();
    text->Append(value, valueLength);
    LWebSetHeader(headers, key, text);
    return kWebHeaderOk;
}

int LWebParseHeaderLine(LStringTreeMap* headers, const char* line) {
    return LWebParseHeaderLine(headers, line, strlen(line));
}

void LWebParseCookies(LStringTreeMap* cookies, const char* header) {
    const char* p = header;
    while (*p) {
        while (*p && IsBlankOrControl(*p)) p++;
        if (!*p) break;
        char name[kShortTextSize];
        // A piece without '=' such as "flag" becomes a cookie with an empty value, and in "t=a=b"
        // the value is "a=b" because only ';' ends it.
        p += CopyWhile(p, name, [](char b) { return b != '=' && b != ';'; });
        char rawValue[kShortTextSize] = {};
        if (*p == '=') {
            p++;
            p += CopyWhile(p, rawValue, [](char b) { return b != ';'; });
        }
        if (*p == ';') p++;
        if (!name[0]) continue;
        char value[kShortTextSize];
        LBoundedTextBuffer buffer(value, kShortTextSize);
        LUrlDecodeToBuffer(buffer, rawValue);
        buffer.Terminate();
        cookies->SetText(name, value);
    }
}

bool LWebIsProbePath(const char* decodedPath) {
    for (int i = 0; gszaWebletURLPathGreyList[i]; i++)
        if (strcmp(decodedPath, gszaWebletURLPathGreyList[i]) == 0) return true;
    // For "/a.b/index.PHP" last is "index.PHP" and dot is ".PHP"; a dot in an earlier component
    // does not count.
    const char* last = strrchr(decodedPath, '/');
    last = last ? last + 1 : decodedPath;
    const char* dot = strrchr(last, '.');
    return dot && strcasecmp(dot, ".php") == 0;
}

bool LWebParseContentLength(const char* text, int64_t* out) {
    if (!text || !*text) return false;
    int64_t value = 0;
    for (const char* p = text; *p; p++) {
        if (*p < '0' || *p > '9') return false;
        // Tested before multiplying, so value * 10 + 9 stays within int64_t; out is written only
        // after the whole text has passed.
        if (value > (INT64_MAX - 9) / 10) return false;
        value = value * 10 + (*p - '0');
    }
    *out = value;
    return true;
}
