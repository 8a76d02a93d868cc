/*
 * Checks how a list of recent entries is kept in the user settings. A section holds a Count and
 * the keys "Item 1" to at most "Item 9", newest first, and a combo field's own text goes to "Item
 * 0". The tests fill a section with Store or LRecentEntriesSave, then read it back through
 * LRecentEntriesLoad or key by key with Item.
 */
#include "framework/gui/LRecentEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/LSettings.h"
#include "support/TempDir.h"

namespace {
// The marker is both the default and the answer to a failed read, so a missing key differs from a
// stored empty text.
std::string Item(const char* section, const char* key) {
    char out[260];
    if (!LUserSettingsGetString(section, key, "<absent>", out)) return "<absent>";
    return out;
}

// Writes the keys directly, so the starting list does not depend on the save under test. Keys
// count from 1, the vector from 0.
void Store(const char* section, const std::vector<std::string>& entries) {
    for (size_t i = 0; i < entries.size(); i++)
        LSettingsSetString(kSettingsCurrentUser, section, ("Item " + std::to_string(i + 1)).c_str(), entries[i].c_str());
    LSettingsSetString(kSettingsCurrentUser, section, "Count", std::to_string(entries.size()).c_str());
}

std::vector<std::string> Load(const char* section, std::string* entryZero = nullptr) {
    LStringListTemplate<char> list;
    char zero[260];
    // A null third argument asks for no entry zero; the buffer is read only when it was passed.
    LRecentEntriesLoad(section, list, entryZero ? &zero : nullptr);
    if (entryZero) *entryZero = zero;
    std::vector<std::string> out;
    for (uint64_t i = 0; i < list.GetCount(); i++) out.push_back(list.Get(i));
    return out;
}

struct RecentEntries : testing::Test {
    testsupport::ScopedUserHome home;
};
}  // namespace

TEST_F(RecentEntries, SavingMovesAnEntryFirstAndGrowsTheListUpToNine) {
    Store("three", {"A", "B", "C"});
    LRecentEntriesSave("three", "B", false);
    EXPECT_EQ(Load("three"), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(Item("three", "Count"), "3");

    LRecentEntriesSave("three", "B", false);  // already first
    EXPECT_EQ(Load("three"), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(Item("three", "Count"), "3");

    LRecentEntriesSave("three", "D", false);
    EXPECT_EQ(Load("three"), (std::vector<std::string>{"D", "B", "A", "C"}));
    EXPECT_EQ(Item("three", "Count"), "4");

    Store("nine", {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    LRecentEntriesSave("nine", "new", false);
    // The oldest entry, "9", drops off the end and Count stays at 9.
    EXPECT_EQ(Load("nine"), (std::vector<std::string>{"new", "1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(Item("nine", "Count"), "9");
    EXPECT_EQ(Item("nine", "Item 10"), "<absent>");
}

TEST_F(RecentEntries, EmptyTextWritesNothingAndComboFieldIsEntryZero) {
    LRecentEntriesSave("combo", "", true);
    EXPECT_EQ(Item("combo", "Item 0"), "<absent>");
    EXPECT_EQ(Item("combo", "Count"), "<absent>");

    LRecentEntriesSave("combo", "株式会社", true);
    LRecentEntriesSave("combo", "有限会社", true);
    std::string zero;
    // The second save replaces entry zero but pushes the first text down to "Item 2".
    EXPECT_EQ(Load("combo", &zero), (std::vector<std::string>{"有限会社", "株式会社"}));
    EXPECT_EQ(zero, "有限会社");
    LRecentEntriesSave("pulldown", "x", false);
    EXPECT_EQ(Item("pulldown", "Item 0"), "<absent>");
}

TEST_F(RecentEntries, LoadingReadsAbsentKeysAsEmptyAndAtMostNine) {
    LSettingsSetString(kSettingsCurrentUser, "gap", "Count", "3");
    LSettingsSetString(kSettingsCurrentUser, "gap", "Item 1", "a");
    LSettingsSetString(kSettingsCurrentUser, "gap", "Item 3", "c");
    // Count sets the length, so the missing "Item 2" keeps its place as an empty text and "c"
    // stays third.
    EXPECT_EQ(Load("gap"), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_TRUE(Load("none").empty());
    LSettingsSetString(kSettingsCurrentUser, "huge", "Count", "100000");
    // No items are stored here: the nine entries come from Count alone, cut from 100000.
    EXPECT_EQ(Load("huge").size(), 9u);
}
