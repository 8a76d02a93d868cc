// The related-programs window's catalogue without the window: the shipped tables, the
// tabs, the order of the tiles, the pane's features, the usage counters and the
// addresses opened.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/install/SuiteCatalogue.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace {

// Small tables in which each row serves a rule tested below: priorities, upper and lower case,
// this program's own row, and a feature whose program does not exist.
struct SuiteCatalogue : testing::Test {
    testsupport::ScopedUserHome home;
    void SetUp() override {
        std::string path = home.Home() + "/suite.tsv";
        // A suite row starts with the key and the display name; its fifth field gives the folder
        // of the web page, where a leading plus selects the .com host instead of .jp, and its
        // sixth the priority. A feature row holds the tab, the program's key and the feature text.
        ASSERT_TRUE(testsupport::WriteFile(path,
                                           "# test tables\n"
                                           "suite\tOrvanta\tOrvanta 請求書\tk\t+orvanta\t0\td\n"
                                           "suite\tbeta\tbeta\tk\tbeta\t0\td\n"
                                           "suite\tAlpha\tAlpha\tk\talpha\t0\td\n"
                                           "suite\tRanked\tZed\tk\t+zed\t5\td\n"
                                           "suite\tTop\tYoke\tk\tyoke\t9\td\n"
                                           "suite\tMissing\tMissing\tk\tm\t0\td\n"
                                           "feature\tビジネス\tAlpha\tf1\n"
                                           "feature\tビジネス\tbeta\tf2\n"
                                           "feature\t文書\tRanked\tf3\n"
                                           "feature\tビジネス\tRanked\tf4\n"
                                           "feature\tビジネス\tOrvanta\tf5\n"
                                           "feature\tビジネス\tTop\tf6\n"
                                           "feature\tビジネス\tMissing\tf7\n"
                                           "feature\tビジネス\tNoSuchProgram\tf8\n"
                                           "feature\t文書\tbeta\tf9\n"
                                           "feature\tBIG\tAlpha\tf10\n"
                                           "feature\tbig\tbeta\tf11\n"));
        ASSERT_TRUE(SuiteCatalogueLoad(path.c_str()));
    }
    // The catalogue is shared by the whole process, so the test tables must not stay loaded for
    // the next test.
    void TearDown() override { SuiteCatalogueLoad(nullptr); }
};

// Copies the display names into strings, so that the expected order is compared by text and not by
// pointer.
std::vector<std::string> Names(const std::vector<SuiteTile>& tiles) {
    std::vector<std::string> names;
    for (const SuiteTile& tile : tiles) names.push_back(tile.program->displayName);
    return names;
}

}  // namespace

TEST(SuiteCatalogueShipped, HoldsThirtyFourProgramsAndSixtyTwoFeaturesInEightTabs) {
    testsupport::ScopedUserHome home;
    // Has to come before the load with a null path, which takes the shipped tables from the
    // resource folder.
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    ASSERT_TRUE(SuiteCatalogueLoad(nullptr));
    size_t programs = 0, features = 0;
    SuiteProgramTable(programs);
    const SuiteFeatureRow* rows = SuiteFeatureTable(features);
    EXPECT_EQ(programs, 34u);
    EXPECT_EQ(features, 62u);
    std::vector<const char*> tabs;
    SuiteTabLabels(tabs);
    EXPECT_EQ(tabs.size(), 8u);
    EXPECT_STREQ(tabs[0], "ビジネス");
    // A feature whose key finds no program gets no tile, so a misspelt key in the shipped table
    // would go unnoticed in the window.
    for (size_t i = 0; i < features; i++) EXPECT_NE(FindSuiteProgram(rows[i].programKey), nullptr) << rows[i].programKey;
    EXPECT_NE(FindSuiteProgram("Orvanta"), nullptr);
    LBundleSetResourcesPathOverride(nullptr);
}

TEST_F(SuiteCatalogue, TabsFollowTheFeatureTableAndTheInitialTabSkipsTheStoredOne) {
    std::vector<const char*> tabs;
    SuiteTabLabels(tabs);
    ASSERT_EQ(tabs.size(), 3u);  // "BIG" and "big" are one tab
    EXPECT_STREQ(tabs[1], "文書");
    LSettingsSetString(kSettingsCurrentUser, "Settings", "SelectedTab", "文書");
    // A requested tab wins over the stored one and is compared without regard to case, so "Big"
    // finds tab 2. An empty request falls back to the stored 文書, tab 1. An unknown name gives tab
    // 0 and not the stored tab.
    EXPECT_EQ(SuiteInitialTab(tabs, "ビジネス"), 0u);
    EXPECT_EQ(SuiteInitialTab(tabs, ""), 1u);
    EXPECT_EQ(SuiteInitialTab(tabs, "Big"), 2u);
    EXPECT_EQ(SuiteInitialTab(tabs, "nothing"), 0u);
}

TEST_F(SuiteCatalogue, TilesPutMissingProgramsFirstThenPriorityThenName) {
    std::vector<SuiteTile> tiles;
    // The keys are turned into strings because == on two char pointers would compare addresses.
    auto installed = [](const char* key) { return std::string(key) != "Missing" && std::string(key) != "beta"; };
    SuiteTilesForCategory("ビジネス", false, tiles, installed);
    // beta and Missing are not installed and lead, sorted by name without regard to case. The
    // installed ones follow by falling priority: Yoke with 9, Zed with 5, Alpha with 0.
    // NoSuchProgram has no suite row and Orvanta is left out, so seven features give five tiles.
    EXPECT_EQ(Names(tiles), (std::vector<std::string>{"beta", "Missing", "Yoke", "Zed", "Alpha"}));
    // This program's own tile only when the window was opened alone.
    SuiteTilesForCategory("ビジネス", true, tiles, installed);
    // The call replaces what the vector held; otherwise the five earlier names would still be in
    // front. Orvanta has priority 0 like Alpha and follows it by name.
    EXPECT_EQ(Names(tiles), (std::vector<std::string>{"beta", "Missing", "Yoke", "Zed", "Alpha", "Orvanta 請求書"}));
    SuiteTilesForCategory("文書", false, tiles, installed);
    ASSERT_EQ(tiles.size(), 2u);
    // beta is missing and takes the first place, so Ranked is second. Its tile carries the
    // features of this tab only: f3, and not f4 from ビジネス.
    EXPECT_STREQ(tiles[1].features[0]->feature, "f3");
}

TEST_F(SuiteCatalogue, ThePaneSuggestsAtMostThreeDistinctFeaturesOfOtherPrograms) {
    // Repeated so that a choice which only sometimes takes a row twice, or takes one of Orvanta's,
    // is likely to show.
    for (int round = 0; round < 20; round++) {
        std::vector<const SuiteFeatureRow*> picks;
        SuitePaneFeatures("ビジネス", picks);
        EXPECT_EQ(picks.size(), 3u);
        // The rows are compared by address, so the set shrinks if the same table row was picked
        // twice.
        std::set<const SuiteFeatureRow*> distinct(picks.begin(), picks.end());
        EXPECT_EQ(distinct.size(), picks.size());
        for (const SuiteFeatureRow* row : picks) EXPECT_STRNE(row->programKey, "Orvanta");
        SuitePaneFeatures("文書", picks);
        // This tab has only two features, so fewer than three come back and none is repeated to
        // fill up.
        EXPECT_EQ(picks.size(), 2u);
        EXPECT_NE(picks[0], picks[1]);
    }
}

TEST_F(SuiteCatalogue, RunningOneProgramTwiceFromOneTabAndFeatureCountsItTwice) {
    CountSuiteLink("Alpha", "ビジネス", "f1", true);
    CountSuiteLink("Alpha", "ビジネス", "f1", true);
    // The same program and tab without a feature is a link of its own and gets the second entry.
    CountSuiteLink("Alpha", "ビジネス", "", false);
    char value[260];
    LSettingsGetString(kSettingsCurrentUser, "SuiteUsage\\Links/1", "lc", "", value);
    EXPECT_STREQ(value, "2");
    // The default "?" tells an empty feature that was stored from one that was never written.
    LSettingsGetString(kSettingsCurrentUser, "SuiteUsage\\Links/2", "lf", "?", value);
    EXPECT_STREQ(value, "");
    EXPECT_FALSE(LSettingsGetString(kSettingsCurrentUser, "SuiteUsage\\Links/3", "lk", "", value));
    // Besides the entry per link, two totals are kept by the last argument: two calls with true,
    // one with false.
    EXPECT_EQ(LUserSettingsGetInt64("SuiteUsage", "ar", 0), 2);
    EXPECT_EQ(LUserSettingsGetInt64("SuiteUsage", "ai", 0), 1);
    CountSuiteOpening(true);
    CountSuiteOpening(false);
    CountSuiteClosing("文書", 2.6);
    EXPECT_EQ(LUserSettingsGetInt64("SuiteUsage", "oi", 0), 1);
    EXPECT_EQ(LUserSettingsGetInt64("SuiteUsage", "oe", 0), 1);
    // 2.6 is counted as 3, not cut down to 2.
    EXPECT_EQ(LUserSettingsGetInt64("SuiteUsage", "os", 0), 3);
    // Closing also stores the tab that was open, the value SuiteInitialTab reads at the next
    // opening.
    LUserSettingsGetString("Settings", "SelectedTab", "", value);
    EXPECT_STREQ(value, "文書");
}

TEST_F(SuiteCatalogue, AddressesAreEncodedAndOverHttps) {
    LLongString url;
    // The lower-case key finds the row "Ranked", so the lookup ignores case. Its "+zed" gives the
    // .com host and the folder zed without the plus.
    SuiteProgramPageUrl(*FindSuiteProgram("ranked"), url);
    EXPECT_STREQ(url.GetText(), "https://www.solquen.com/zed/jp/index.html?ref=solquensuite");
    SuiteProgramPageUrl(*FindSuiteProgram("Alpha"), url);
    EXPECT_STREQ(url.GetText(), "https://www.solquen.jp/alpha/jp/index.html?ref=solquensuite");
    // A search of blanks only counts as empty and gives no address.
    EXPECT_FALSE(SuiteSearchUrl("  \t ", url));
    EXPECT_FALSE(SuiteSearchUrl("", url));
    // Outer blanks are trimmed. The inner ones, the & and the = are percent-encoded, so what was
    // typed stays inside q and cannot become a second site parameter beside the one added at the
    // end.
    ASSERT_TRUE(SuiteSearchUrl(" 請求 & site=x ", url));
    EXPECT_STREQ(url.GetText(),
                 "https://search.solquen.com/cgi-bin/search-jp.exe?q=%E8%AB%8B%E6%B1%82%20%26%20site%3Dx"
                 "&site=solquen.jp");
    SuiteDiscountUrl(url);
    std::string discount = url.GetText();
    // rfind with start 0 looks only at the beginning, so a result of 0 means the address starts
    // with this text.
    EXPECT_EQ(discount.rfind("https://secure.solquen.com/cgi-bin/register-jp.exe?software=", 0), 0u) << discount;
    EXPECT_NE(discount.find("&totalactive10s=0&days=-1"), std::string::npos);
    EXPECT_EQ(discount.find("&email="), std::string::npos);
}
