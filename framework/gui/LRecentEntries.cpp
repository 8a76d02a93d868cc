/*
 * Keeps a most-recent-first list in the user settings by rewriting its numbered slots in place.
 * Saving carries each displaced text on to the next slot until a repeated text, the end of the
 * list or the ninth slot stops it. Loading reads the slots back in order, through the same key
 * names.
 */
#include "framework/gui/LRecentEntries.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/core/LSettings.h"

namespace {
void ItemKey(char (&key)[16], int i) { snprintf(key, sizeof key, "Item %d", i); }

void ReadItem(const char* section, int i, char (&out)[260]) {
    char key[16];
    ItemKey(key, i);
    LUserSettingsGetString(section, key, "", out);
}

void WriteItem(const char* section, int i, const char* text) {
    char key[16];
    ItemKey(key, i);
    LSettingsSetUserString(section, key, text);
}
}  // namespace

void LRecentEntriesSave(const char* section, const char* text, bool entryZero) {
    if (!section || !text || !*text) return;
    char t[260];
    // Cut to 259 bytes first, so a long text is compared in the form in which it is stored.
    snprintf(t, sizeof t, "%s", text);
    if (entryZero) WriteItem(section, 0, t);
    int64_t n = LUserSettingsGetInt64(section, "Count", 0);
    char carry[260], old[260];
    memcpy(carry, t, sizeof carry);
    // With A, B, C stored, saving C writes C, A, B and returns at slot 3, "Count" still 3.
    for (int i = 1;; i++) {
        ReadItem(section, i, old);
        WriteItem(section, i, carry);
        // Found again: the entries before it moved down by one and it is first.
        if (strcmp(old, carry) == 0 || strcmp(old, t) == 0) return;
        if (i - 1 >= n) {
            char count[24];
            snprintf(count, sizeof count, "%d", int(n + 1));
            LSettingsSetUserString(section, "Count", count);
            return;
        }
        if (i - 1 > kRecentEntriesMax - 2) return;  // the ninth falls off
        memcpy(carry, old, sizeof carry);
    }
}

void LRecentEntriesLoad(const char* section, LStringListTemplate<char>& entries, char (*entryZero)[260]) {
    if (entryZero) (*entryZero)[0] = 0;
    if (!section) return;
    // A negative "Count" loads nothing.
    int64_t count = std::clamp<int64_t>(LUserSettingsGetInt64(section, "Count", 0), 0, kRecentEntriesMax);
    char text[260];
    for (int i = 1; i <= count; i++) {
        ReadItem(section, i, text);
        entries.Add(text);
    }
    if (entryZero) ReadItem(section, 0, *entryZero);
}
