/*
 * Looks up a named on/off choice in one stored settings string and, when the name has no token
 * there, draws a random bit and appends a token for it. SwitchVariableIsOnRaw joins the two steps,
 * so a choice once stored is found again on later calls. The bits come from a small shared pool
 * that DrawBit refills.
 */
#include "app/install/SwitchVariables.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "framework/core/LRandom.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTextUtils.h"

namespace {

SwitchVariableRandomSource g_source = nullptr;
// Negative means empty. A refill is expected to be non-negative, and right shifts keep it so.
int32_t g_bits = -1;
int32_t g_used = 0;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool DrawBit() {
    // A refill carries 31 usable bits, taken from the lowest up.
    if (g_bits < 0 || g_used >= 31) {
        g_bits = g_source ? g_source() : SwitchVariableRandom();
        g_used = 0;
    }
    bool bit = g_bits & 1;
    g_bits >>= 1;
    g_used++;
    return bit;
}

// The value a token gives name, or -1 when it does not match.
int TokenValue(const char* name, const char* token, size_t n) {
    size_t nameLength = strlen(name);
    // For the name "Abcd" the token "Abcd" is on and "Abcp" is off, since 'd' raised by 12 is 'p'.
    if (n == 4) {
        if (nameLength < 4 || strncmp(token, name, 3) != 0) return -1;
        if (token[3] == name[3]) return 1;
        if ((unsigned char)token[3] == (unsigned char)(name[3] + 12)) return 0;
        return -1;
    }
    if (n < 5) return -1;
    if (token[n - 2] == 'f' && token[n - 1] == 'f')
        return nameLength >= n - 3 && strncmp(token, name, n - 3) == 0 ? 0 : -1;
    if (token[n - 2] == 'o' && token[n - 1] == 'n')
        return nameLength >= n - 2 && strncmp(token, name, n - 2) == 0 ? 1 : -1;
    return -1;
}

}  // namespace

void SwitchVariableSetRandomSource(SwitchVariableRandomSource source) { g_source = source; }

void SwitchVariableResetPool() {
    g_bits = -1;
    g_used = 0;
}

int32_t SwitchVariableRandom() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    int32_t t = (int32_t)now.tv_sec;
    uint32_t ms = (uint32_t)now.tv_sec * 1000u + (uint32_t)(now.tv_usec / 1000);
    uint32_t v = (uint32_t)t + (uint32_t)(t >> 5) + 513u * ms;
    LRandomSeedOnce();
    // The mask clears the sign bit, which DrawBit would otherwise take for an empty pool.
    return (int32_t)((v ^ LHostNameHash() ^ (uint32_t)rand()) & 0x7FFFFFFF);
}

bool SwitchVariableFind(const char* name, const char* text, bool& value) {
    value = false;
    if (!name || !text) return false;
    const char* start = text;
    while (*start) {
        // Starting one past start makes every token at least one character long, so the outer loop
        // advances. "AbcpColorson" splits into "Abcp" and "Colorson"; the first matching token
        // decides.
        const char* end = start + 1;
        while (*end && !(IsUpper(*end) && !IsUpper(end[-1]))) end++;
        int found = TokenValue(name, start, (size_t)(end - start));
        if (found >= 0) {
            value = found == 1;
            return true;
        }
        start = end;
    }
    return false;
}

bool SwitchVariableDraw(const char* name, LStringLongTemplate<char>& text) {
    bool bit = DrawBit();
    char token[260];
    size_t n = strlen(name);
    if (n == 4) {
        // Five bytes, to take the terminator along.
        memcpy(token, name, 5);
        if (!bit) token[3] = (char)(token[3] + 12);
    } else {
        snprintf(token, sizeof token, "%s%s", name, bit ? "on" : "off");
    }
    text.Append(token);
    // The whole string replaces the stored one, so text must arrive holding the earlier tokens or
    // those choices are lost.
    LSettingsSetUserString("Software", "SVar", text.GetText());
    return bit;
}

bool SwitchVariableIsOnRaw(const char* name) {
    LStringLongTemplate<char> text;
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "SVar", "", text);
    bool value = false;
    if (SwitchVariableFind(name, text.GetText() ? text.GetText() : "", value)) return value;
    return SwitchVariableDraw(name, text);
}

bool SwitchVariableIsOn(const char* name) { return SwitchVariableIsOnRaw(name); }
