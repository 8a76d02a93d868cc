// Finding the country of a free address text.
#include <gtest/gtest.h>

#include <cstring>

#include "app/records/Countries.h"
#include "app/records/CountryLookup.h"

namespace {

TEST(CountryLookup, FindsCountriesByTheirWords) {
    struct Case {
        const char* address;
        const char* country;  // null: none found
    } cases[] = {
        {"東京都千代田区 1-1 日本", "日本"},
        {"ソウル特別市 韓国", "大韓民国"},
        {"韓国 民主", "大韓民国"},  // the table order tries the south first
        {"アラブ 首長国連邦 ドバイ", "アラブ首長国連邦"},
        {"Abu Dhabi, 連合 アラブ", "アラブ首長国連邦"},
        {"ニューヨーク州 アメリカ合衆国", "アメリカ合衆国"},
        {"アメリカ合衆国 マイナー", "合衆国領有小離島"},
        {"ロンドン. 連合 王国", "イギリス"},
        {"ハノイ ベト ナム", "ベトナム"},
        {"ケープタウン 南 アフリカ", "南アフリカ"},
        {"東京都千代田区丸の内", nullptr},
        {"", nullptr},
        {"日本国", nullptr},  // a word must equal the name, not hold it
    };
    for (const Case& c : cases) {
        char found[260] = "x";
        bool ok = CountryFindByName(c.address, found);
        EXPECT_EQ(c.country != nullptr, ok) << c.address;
        EXPECT_STREQ(c.country ? c.country : "", found) << c.address;
    }
    char found[260];
    ASSERT_TRUE(CountryFindByName("大阪府 日本", found));
    EXPECT_STREQ("JP", CountryCodeFromName(found));
}

TEST(CountryLookup, ACountryAtTheEndOfALongAddressIsFound) {
    char address[1200];
    memset(address, 'a', 1000);
    strcpy(address + 1000, " 日本");
    char found[260];
    ASSERT_TRUE(CountryFindByName(address, found));
    EXPECT_STREQ("日本", found);
}

}  // namespace
