/*
 * Validates single addresses and comma-separated lists, and steps through a list one address at a
 * time. CopyAddress and SkipControlAndBlanks do the splitting for both the list check and the
 * cursor, so the two cut a list at the same places. The cursor does not validate; a caller that
 * needs that runs LEmailIsValidAddressList first.
 */
#include "framework/net/LEmailAddressCursor.h"

#include <cstring>

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool EndsAddress(char c) { return c == 0 || c == ' ' || c == '\t' || c == ','; }

// Copies up to the next blank, tab or comma (at most 259 bytes kept) and returns how
// many bytes of the text were read.
size_t CopyAddress(const char* text, char out[260]) {
    size_t n = 0, kept = 0;
    while (!EndsAddress(text[n])) {
        // Bytes past 259 are dropped but still counted, so the caller's position moves past the
        // whole address: 300 bytes keep 259 and return 300.
        if (kept < 259) out[kept++] = text[n];
        n++;
    }
    out[kept] = 0;
    return n;
}

size_t SkipControlAndBlanks(const char* text, size_t at) {
    while (text[at] != 0 && static_cast<unsigned char>(text[at]) <= 0x20) at++;
    return at;
}

bool CheckLocalPart(const char* local, size_t n) {
    if (n < 1 || n > kEmailMaxLocalPartLength) return false;
    if (local[0] == '.' || local[n - 1] == '.') return false;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(local[i]);
        if (c == '.') {
            // The last byte is known not to be a dot, so i + 1 stays inside the part.
            if (local[i + 1] == '.') return false;
        } else if (!LEmailIsLocalPartChar(c)) {
            return false;
        }
    }
    return true;
}

bool CheckDomain(const char* domain, size_t n) {
    if (n < 1 || n > kEmailMaxDomainLength) return false;
    if (!IsAsciiAlnum(domain[0]) || !IsAsciiAlnum(domain[n - 1])) return false;
    bool dot = false;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(domain[i]);
        if (c == '.') {
            dot = true;
            if (domain[i + 1] == '.') return false;
        } else if (!IsAsciiAlnum(c) && c != '-') {
            return false;
        }
    }
    return dot;
}

}  // namespace

bool LEmailIsLocalPartChar(unsigned char c) {
    // strchr also finds the terminating zero, so c == 0 has to be ruled out first.
    return IsAsciiAlnum(c) || c == '`' || (c != 0 && strchr("!#$%&'*+-/=?^_{|}~", c) != nullptr);
}

bool LEmailIsValidAddress(const char* text) {
    if (!text) return false;
    size_t length = strlen(text);
    if (length > kEmailMaxAddressLength) return false;
    const char* at = strchr(text, '@');
    // The first '@' splits the text; a second one lands in the domain and is refused there.
    if (!at) return false;
    // Both parts are judged on what a 260-byte buffer keeps, as the list check does.
    size_t localLength = static_cast<size_t>(at - text);
    if (localLength > 259) localLength = 259;
    size_t domainLength = strlen(at + 1);
    if (domainLength > 259) domainLength = 259;
    char domain[260];
    memcpy(domain, at + 1, domainLength);
    domain[domainLength] = 0;
    return CheckLocalPart(text, localLength) && CheckDomain(domain, domainLength);
}

bool LEmailIsValidAddressList(const char* text) {
    if (!text) return false;
    char address[260];
    size_t at = CopyAddress(text, address);
    if (!LEmailIsValidAddress(address)) return false;
    for (;;) {
        if (text[at] == 0) return true;
        at = SkipControlAndBlanks(text, at);
        if (text[at] != ',') return false;
        at = SkipControlAndBlanks(text, at + 1);
        at += CopyAddress(text + at, address);
        if (!LEmailIsValidAddress(address)) return false;
    }
}

void LEmailAddressCursor::TakeAddress() {
    pos += CopyAddress(m_list + pos, address);
    pos = SkipControlAndBlanks(m_list, pos);
}

void LEmailAddressCursor::Begin(const char* list) {
    // Only the pointer is kept, so the list must outlive the cursor.
    m_list = list ? list : "";
    pos = 0;
    TakeAddress();
}

bool LEmailAddressCursor::Next() {
    // An empty address marks the end, so further calls keep answering false.
    if (address[0] == 0) return false;
    if (m_list[pos] != ',') {
        address[0] = 0;
        return false;
    }
    pos = SkipControlAndBlanks(m_list, pos + 1);
    TakeAddress();
    return address[0] != 0;
}
