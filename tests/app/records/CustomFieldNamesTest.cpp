// The custom-field name lists: what the writer stores reads back as the same names,
// quotes and commas included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/records/CustomFieldNames.h"
#include "framework/store/LRecord.h"

namespace {

using Names = std::vector<std::string>;

TEST(CustomFieldNames, WrittenNamesReadBackUnchanged) {
    const Names cases[] = {
        {"Ref", "Batch"},
        {"\"引用\"", "PO"},
        {"\"", "a\"b"},
        {"A,B", "C"},
        {},
    };
    // Each list gets a record of its own, so the empty list is checked against a record that holds
    // no names from the list before it.
    for (const Names& names : cases) {
        LRecord settings;
        WriteCustomFieldNames(settings, "CustomFieldsTop", names);
        Names back;
        ReadCustomFieldNames(settings, "CustomFieldsTop", back);
        EXPECT_EQ(back, names);
    }
    LRecord settings;
    WriteCustomFieldNames(settings, "CustomFieldsTop", {"Ref", "Batch"});
    // The round trip would also pass if plain names were stored in quotes, so the raw text is
    // compared as well.
    char stored[260];
    settings.GetString("CustomFieldsTop", "", stored);
    EXPECT_STREQ(stored, "Ref,Batch");  // plain names as the web pages always read them
}

TEST(CustomFieldNames, StoredListsAreReadAsTheWebEditorReadsThem) {
    const struct {
        const char* stored;
        Names names;
    } cases[] = {
        {"A,B", {"A", "B"}},
        {"備考 ,  , 担当者\t", {"備考", "担当者"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"", {}},
    };
    // Blanks and tabs around a name are dropped and an entry of blanks alone gives no name, so the
    // second case turns three entries into two names. A comma inside quotes does not split: "x,y"
    // stays one name.
    for (const auto& c : cases) {
        LRecord settings;
        settings.SetString("CustomFieldsNotes", c.stored);
        Names names;
        ReadCustomFieldNames(settings, "CustomFieldsNotes", names);
        EXPECT_EQ(names, c.names) << c.stored;
    }
}

}  // namespace
