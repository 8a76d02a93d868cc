#pragma once
// The recent entries a combo box or pull-down list remembers in the preferences, one
// section per control: "Count" (at most 9), "Item 1".."Item 9" most recent first, each
// text once, and for combo boxes "Item 0", the text last in the field. The window
// operations that save and load those controls call these. Any thread (the
// preference store's rules).
#include "framework/core/LStringListTemplate.h"

constexpr int kRecentEntriesMax = 9;

// Makes text the first entry: an entry already in the list moves to the front, a new
// one pushes the others down (the ninth falls off). With entryZero it is also written
// as entry 0. An empty text writes nothing at all.
void LRecentEntriesSave(const char* section, const char* text, bool entryZero);
// Entries 1.."Count" in order (an absent key gives ""); entry 0 into *entryZero when
// asked. A "Count" beyond 9 reads as 9.
void LRecentEntriesLoad(const char* section, LStringListTemplate<char>& entries, char (*entryZero)[260]);
