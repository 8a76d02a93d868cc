#include "framework/net/LWebParseQueryString.h"

#include <gtest/gtest.h>

#include "framework/core/LStringTreeMap.h"

TEST(LWebParseQueryString, PairsDecodedEmptyNamesSkipped) {
    LStringTreeMap map;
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
    for (auto* node = map.First(); node; node = LStringTreeMap::Next(node)) values += node->value->GetText();
    EXPECT_EQ(values, "123");
}
