/*
 * Takes URLs apart in two ways and reads pieces of reply heads. LHttpSplitUrl and LHttpResolveUrl
 * work on the text leniently, the latter climbing folders through LUrlParentPath, while
 * LHttpSplitTarget refuses unsafe bytes and bad ports before it fills in a connectable target. The
 * functions share no state; results go to the caller's buffers.
 */
#include "framework/net/LHttpUrl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

size_t LHttpSplitUrl(const char* url, char* host260, char* path, size_t pathSize) {
    size_t h = 0;
    const char* p = url ? url : "";
    while (*p) {
        if (*p == '/') {
            if (p[1] != '/') break;
            h = 0;
            p += 2;
            continue;
        }
        if (h < 259) host260[h++] = *p;
        p++;
    }
    host260[h] = 0;
    size_t n = 0;
    if (pathSize) {
        for (; n + 1 < pathSize && p[n]; n++) path[n] = p[n];
        path[n] = 0;
    }
    return n;
}

bool LUrlParentPath(char* text260, const char* url) {
    snprintf(text260, 260, "%s", url ? url : "");
    size_t n = strlen(text260);
    if (n && text260[n - 1] == '/') {
        if (n >= 2 && text260[n - 2] == '/') {
            text260[0] = 0;
            return false;
        }
        text260[--n] = 0;
    }
    char* slash = strrchr(text260, '/');
    if (!slash || (slash > text260 && slash[-1] == '/'))
        text260[0] = 0;
    else
        *slash = 0;
    return true;
}

bool LHttpResolveUrl(LStringLongTemplate<char>* out, const char* baseUrl, const char* reference) {
    out->Empty();
    if (!reference) reference = "";
    if (strstr(reference, "://")) {
        out->SetText(reference);
        return true;
    }
    char base[260];
    snprintf(base, sizeof base, "%s", baseUrl ? baseUrl : "");
    size_t n = strlen(base);
    if (n >= 2 && base[n - 2] == '/' && base[n - 1] == '/') return false;
    if (reference[0] == '/') {
        // Down to scheme and host: cut while a cut still leaves something.
        for (;;) {
            char parent[260];
            if (!LUrlParentPath(parent, base)) return false;
            if (!parent[0]) break;
            memcpy(base, parent, sizeof base);
        }
        out->SetText(base);
        out->Append(reference);
        return true;
    }
    for (;;) {
        if (strncmp(reference, "../", 3) == 0) {
            char parent[260];
            if (!LUrlParentPath(parent, base)) return false;
            memcpy(base, parent, sizeof base);
            reference += 3;
        } else if (strncmp(reference, "./", 2) == 0) {
            reference += 2;
        } else {
            break;
        }
    }
    out->SetText(base);
    out->Append("/");
    out->Append(reference);
    return true;
}

int LHttpParseStatusCode(const char* line) {
    if (!line) return 0;
    const char* p = strstr(line, "HTTP/1.");
    p = p ? p + 7 : line + strlen(line);
    // Steps over the minor version digit and the blank, so "HTTP/1.1 200 OK" leaves "200 OK". The
    // test of *p keeps a line cut short from being read past its end.
    for (int i = 0; i < 2 && *p; i++) p++;
    char number[260];
    size_t n = 0;
    while (n < 259 && p[n] && p[n] != ' ') {
        number[n] = p[n];
        n++;
    }
    number[n] = 0;
    return atoi(number);
}

bool LHttpHasUnsafeBytes(const char* text) {
    // Read as unsigned, since with a signed char the bytes from 0x80 up would be negative and
    // count as below 0x21.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
        if (*p < 0x21 || *p == 0x7f) return true;
    return false;
}

bool LHttpSplitTarget(const char* url, LHttpTarget* target) {
    if (!url || LHttpHasUnsafeBytes(url)) return false;
    const char* rest = url;
    const char* scheme = strstr(url, "://");
    target->tls = false;
    if (scheme) {
        target->tls = scheme - url == 5 && strncasecmp(url, "https", 5) == 0;
        rest = scheme + 3;
    }
    size_t h = 0;
    // The test of *rest comes first because strchr also finds the terminating NUL, and the loop
    // would then stop only by luck of order; host characters past 259 are skipped, not stored.
    while (*rest && !strchr("/:?", *rest)) {
        if (h < 259) target->host[h++] = *rest;
        rest++;
    }
    target->host[h] = 0;
    if (!h) return false;
    target->port = target->tls ? 443 : 80;
    if (*rest == ':') {
        rest++;
        unsigned value = 0;
        bool digits = false;
        for (size_t i = 0; i < 259 && *rest && *rest != '/' && *rest != '?'; i++, rest++) {
            if (*rest < '0' || *rest > '9') return false;
            value = value * 10 + static_cast<unsigned>(*rest - '0');
            // Checked after each digit, so value never grows large enough to wrap.
            if (value > 65535) return false;
            digits = true;
        }
        if (!digits || value == 0) return false;
        target->port = static_cast<uint16_t>(value);
    }
    target->path.Empty();
    // "h?x=1" has a query but no path, and becomes "/?x=1".
    if (*rest != '/') target->path.Append("/");
    target->path.Append(rest);
    snprintf(target->hostSpec, sizeof target->hostSpec, "%s:%u", target->host, target->port);
    return true;
}

const char* LHttpHeaderValue(const char* line, const char* name) {
    // The name should include its colon; without it the returned value would begin with ":".
    size_t n = strlen(name);
    if (strncasecmp(line, name, n) != 0) return nullptr;
    const char* value = line + n;
    while (*value == ' ' || *value == '\t') value++;
    return value;
}
