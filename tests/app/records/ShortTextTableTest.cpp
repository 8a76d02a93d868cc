// The walks' table of short texts: every text it was given is found with its own value,
// through growth, for texts of every length and texts that differ only at one end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/records/ShortTextTable.h"

namespace {

TEST(ShortTextTable, FindsEveryTextItWasGivenAndNoOther) {
    std::vector<std::string> texts = {"", "a"};
    for (int length = 2; length <= 40; length++) {
        texts.push_back(std::string(size_t(length), 'a'));
        texts.push_back(std::string(size_t(length - 1), 'a') + "b");  // differs at the end
        texts.push_back("b" + std::string(size_t(length - 1), 'a'));  // differs at the start
    }
    for (int i = 0; i < 2000; i++) texts.push_back("取引先" + std::to_string(i));
    ShortTextTable<int> table;  // starts small: grows many times
    for (size_t i = 0; i < texts.size(); i++) {
        bool added = false;
        table.Add(texts[i].data(), texts[i].size(), added) = int(i);
        EXPECT_TRUE(added) << texts[i];
    }
    for (size_t i = 0; i < texts.size(); i++) {
        const int* value = table.Find(texts[i].data(), texts[i].size());
        ASSERT_NE(nullptr, value) << texts[i];
        EXPECT_EQ(int(i), *value) << texts[i];
        bool added = true;
        EXPECT_EQ(int(i), table.Add(texts[i].data(), texts[i].size(), added));
        EXPECT_FALSE(added);
    }
    // Texts beside stored ones: one more digit or letter, a prefix, another first byte.
    for (const char* missing : {"取引先2000", "取引先19990", "取引先", "c", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})
        EXPECT_EQ(nullptr, table.Find(missing, strlen(missing))) << missing;
}

}  // namespace
