/*
 * Prepares text for the places where pages write it and decides which addresses a page may lead
 * back to. The escapers append to their output, while the address functions overwrite theirs. A
 * Referer is first cut down to its path, which may come out empty, and then has to pass the same
 * check as an address given as a parameter.
 */
#include "framework/web/LWebEscape.h"

#include <cstring>

#include "framework/core/LTextEscape.h"

void LWebHtmlEscape(LStringLongTemplate<char>& out, const char* text) { LHtmlAppendEscapedText(out, text); }

void LWebScriptEscape(LStringLongTemplate<char>& out, const char* text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char* p = (const unsigned char*)(text ? text : ""); *p; p++) {
        unsigned char b = *p;
        // These three bytes are one UTF-8 character that older script engines take as a line end.
        // The tests stop at the terminator, and the loop's own step skips the third byte.
        if (b == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) {
            out.Append(p[2] == 0xA8 ? "\\u2028" : "\\u2029");
            p += 2;
            continue;
        }
        if (b < 0x20 || b == 0x7F || b == '\\' || b == '\'' || b == '"' || b == '<' || b == '>' || b == '&') {
            // For example '<', 0x3C, becomes \x3C.
            char escape[5] = {'\\', 'x', kHex[b >> 4], kHex[b & 15], 0};
            out.Append(escape);
            continue;
        }
        out.AppendChar(char(b));
    }
}

bool LWebIsSafeReturnUrl(const char* url) {
    if (!url || !*url || strlen(url) >= kShortTextSize) return false;
    if (url[0] == '/' || url[0] == '.') return false;
    bool beforePathEnd = true;
    for (const unsigned char* p = (const unsigned char*)url; *p; p++) {
        unsigned char b = *p;
        if (b <= 0x20 || b == 0x7F || b == '\\' || b == '\'' || b == '"' || b == '<' || b == '>' || b == '`')
            return false;
        // A colon before the first '/', '?' or '#' would make the address carry a scheme.
        if (beforePathEnd && b == ':') return false;
        // From here on a colon is harmless: "invoice?t=10:30" passes, while "x:invoice" is
        // refused.
        if (b == '/' || b == '?' || b == '#') beforePathEnd = false;
    }
    return true;
}

bool LWebSafeReturnUrl(const char* url, const char* fallback, LStringShortTemplate<char>& out) {
    bool safe = LWebIsSafeReturnUrl(url);
    out.Set(safe ? url : fallback);
    return safe;
}

void LWebRefererPath(const char* referer, const char* host, LStringShortTemplate<char>& out) {
    out.Set("");
    if (!referer || !host || !*host) return;
    const char* rest = nullptr;
    if (strncmp(referer, "http://", 7) == 0) rest = referer + 7;
    else if (strncmp(referer, "https://", 8) == 0) rest = referer + 8;
    if (!rest) return;
    size_t hostLength = strlen(host);
    // The slash must follow the host at once, so host "shop" does not match "shop2/main".
    if (strncmp(rest, host, hostLength) != 0 || rest[hostLength] != '/') return;
    out.Set(rest + hostLength + 1);
}

bool LWebIsMobileBrowser(const char* userAgent) {
    if (!userAgent) return false;
    // Android tablets usually leave out "Mobile", so Android alone does not count as a phone.
    return strstr(userAgent, "iPhone") || (strstr(userAgent, "Android") && strstr(userAgent, "Mobile")) ||
           strstr(userAgent, "BlackBerry") || strstr(userAgent, "IEMobile") || strstr(userAgent, "Windows CE");
}
