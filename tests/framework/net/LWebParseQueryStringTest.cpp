/*
 * Checks the query string parser and the map's own writer against each other: text is parsed into
 * an LStringTreeMap, and text written by the map is parsed back to the same values.
 */
#include "framework/net/LWebParseQueryString.h"

#include <gtest/gtest.h>

#include "framework/core/LStringTreeMap.h"

TEST(LWebParseQueryString, PairsDecodedEmptyNamesSkipped) {
    LStringTreeMap map;
    // Splitting at & gives seven pieces. "=x" has no name and two pieces are empty, so a, b, d and
    // e remain; d has no equals sign and gets an empty value.
    LWebParseQueryString(&map, "a=1&b=%41+c&=x&d&&e=%26%3D&");
    EXPECT_EQ(map.Count(), 4u);
    EXPECT_STREQ(map.Get("a", "?"), "1");
    EXPECT_STREQ(map.Get("b", "?"), "A c");
    EXPECT_STREQ(map.Get("d", "?"), "");
    EXPECT_STREQ(map.Get("e", "?"), "&=");
}

TEST(LWebParseQueryString, RepeatedNamesKeepEveryValue) {
    LStringTreeMap map;
    LWebParseQueryString(&map, "id=1&id=2&id=3");
    EXPECT_EQ(map.Count(), 3u);
    std::string values;
    // Equal names must come out in the order they were added, or the joined text would not be
    // "123".
    for (auto* node = map.First(); node; node = LStringTreeMap::Next(node)) values += node->value->GetText();
    EXPECT_EQ(values, "123");
}

TEST(LWebParseQueryString, MapWritesBackInNameOrderAndReadsTheSame) {
    LStringTreeMap map;
    map.SetText("z", "a b&c=d");
    map.SetText("a", "請求書");
    map.SetText("m~!", "");
    LStringLongTemplate<char> text;
    map.ToQueryString(text);
    // A space is written as %20, although the parser also reads a plus sign as a space. An empty
    // value keeps its equals sign.
    EXPECT_STREQ(text.GetText(), "a=%E8%AB%8B%E6%B1%82%E6%9B%B8&m~!=&z=a%20b%26c%3Dd");
    LStringTreeMap back;
    LWebParseQueryString(&back, text.GetText());
    EXPECT_STREQ(back.Get("z", "?"), "a b&c=d");
    EXPECT_STREQ(back.Get("a", "?"), "請求書");
    LStringTreeMap empty;
    LStringLongTemplate<char> none;
    empty.ToQueryString(none);
    EXPECT_STREQ(none.GetText(), "");
}
