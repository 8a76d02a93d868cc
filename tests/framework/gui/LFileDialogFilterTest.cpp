/*
 * Checks LFileDialogParseFilter, which splits a filter string of NUL-separated names and pattern
 * lists into group names, a flat list of extensions, indices into that list, a record per group
 * and a chosen group. F builds such a string, Parse runs the function on it, and the tests compare
 * the plain vectors collected in Parsed. The first test walks a table of whole filters; the second
 * looks inside the group records and at a group chosen beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/LFileDialogFilter.h"

namespace {

// Copies the strings out, so the result outlives the LStringList, which is local to Parse.
std::vector<std::string> Items(const LStringList& list) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < list.GetCount(); i++) out.emplace_back(list.Get(i));
    return out;
}

struct Parsed {
    std::vector<std::string> names, types;
    std::vector<int> indices;
    std::vector<LFileDialogGroupTypes> groups;
    int group;
};

Parsed Parse(const std::string& filter, const char* defaultExtension, int group = 0) {
    LStringList types, names;
    Parsed p;
    float width = -1;
    // The group goes in as the caller's choice and comes back counted from 1; 0 stands for no
    // choice.
    p.group = group;
    LFileDialogParseFilter(types, &p.indices, names, defaultExtension, p.group, width, filter.c_str(), &p.groups);
    p.names = Items(names);
    p.types = Items(types);
    return p;
}

// The whole literal with its inner NULs; c_str() adds the final empty name.
template <size_t N>
std::string F(const char (&text)[N]) {
    // N includes the literal's terminator, so N - 1 keeps just the written characters. Building
    // from the pointer alone would stop at the first inner NUL.
    return std::string(text, N - 1);
}

using V = std::vector<std::string>;
using I = std::vector<int>;

TEST(FileDialogFilter, GroupsTypesAndIndices) {
    struct Case {
        std::string filter;
        const char* defaultExtension;
        V names, types;
        // Holds, for a group with a "*." pattern, where its first extension sits in types: the
        // three picture patterns give a single 0. "*.*" adds no type and gives -1.
        I indices;
        int group;
    } cases[] = {
        {F("履歴ファイル\0*.log\0全てのファイル\0*.*\0"), "log", {"履歴ファイル", "全てのファイル"}, {"log"}, {0, -1}, 1},
        {F("画像ファイル\0*.jpeg;*.jpg;*.png\0"), "", {"画像ファイル"}, {"jpeg", "jpg", "png"}, {0}, 0},
        // The default extension matches without its dot and in any case.
        {F("CSV\0*.csv\0PDF\0*.pdf\0"), ".PDF", {"CSV", "PDF"}, {"csv", "pdf"}, {0, 1}, 2},
        // A group without "*." adds its name only.
        {F("テキスト\0readme\0PDF\0*.pdf\0"), "pdf", {"テキスト", "PDF"}, {"pdf"}, {0}, 2},
        // An empty pattern list ends the filter; its name is not used.
        {F("A\0*.a\0B\0\0C\0*.c\0"), "c", {"A"}, {"a"}, {0}, 0},
        {std::string(), "pdf", {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.filter, c.defaultExtension);
        EXPECT_EQ(p.names, c.names) << c.filter;
        EXPECT_EQ(p.types, c.types) << c.filter;
        EXPECT_EQ(p.indices, c.indices) << c.filter;
        EXPECT_EQ(p.group, c.group) << c.filter;
        // The readme group has no index but still has a record, so groups runs parallel to names,
        // not to indices.
        EXPECT_EQ(p.groups.size(), c.names.size());
    }
}

TEST(FileDialogFilter, EachGroupHoldsExactlyItsOwnTypes) {
    Parsed p = Parse(F("画像\0*.png;*.jpg\0PDF\0*.pdf\0全て\0*.*\0"), "jpg");
    ASSERT_EQ(p.groups.size(), 3u);
    EXPECT_EQ(p.groups[0].extensions, (V{"png", "jpg"}));
    EXPECT_EQ(p.groups[1].extensions, (V{"pdf"}));
    EXPECT_FALSE(p.groups[1].allFiles);
    EXPECT_TRUE(p.groups[2].extensions.empty());
    EXPECT_TRUE(p.groups[2].allFiles);
    // jpg is the second pattern of the first group, so a match is not limited to a group's first
    // extension.
    EXPECT_EQ(p.group, 1);
    // A group already chosen stays.
    EXPECT_EQ(Parse(F("画像\0*.png;*.jpg\0PDF\0*.pdf\0"), "pdf", 1).group, 1);
    LStringList types, names;
    int group = 0;
    float width = 0;
    // A null filter and a null index vector are both accepted, and the group records can be left
    // out.
    LFileDialogParseFilter(types, nullptr, names, "pdf", group, width, nullptr);
    EXPECT_EQ(names.GetCount(), 0u);
}

}  // namespace
