// The usage counters and prompts of the exit: days and runs counted, the thank-you
// pages at half a year and a year, the rating question of the ninth exit and the
// related-programs offer of the fourth.
#include <gtest/gtest.h>

#include <string>

#include "OpenRecorder.h"
#include "app/install/LinkParameters.h"
#include "app/install/OpenURL.h"
#include "app/install/RelatedPrograms.h"
#include "app/install/UsagePrompts.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

using installtest::g_opened;

namespace {

time_t g_now = 0;
time_t Now() { return g_now; }
int g_ratingAsked = 0;
int g_ratingAnswer = -1;
// Counts the questions and gives the scripted answer; -1 stands for a question closed without a
// choice.
int AskRating() {
    g_ratingAsked++;
    return g_ratingAnswer;
}
int g_offers = 0;
void ShowOffer() { g_offers++; }

constexpr time_t kDay = 86400;

struct UsagePrompts : testing::Test {
    testsupport::ScopedUserHome home;
    void SetUp() override {
        // Half a day away from midnight UTC, so the hour added in the day-counting test stays on
        // the same local day in time zones near UTC.
        g_now = 1767225600 + 12 * 3600;  // 2026-01-01, noon UTC
        g_opened.clear();
        g_ratingAsked = g_offers = 0;
        g_ratingAnswer = -1;
        OpenURLSetHandler(installtest::RecordOpen);
        // The link parameters and the prompts have separate clocks. Both read g_now, so the days
        // in an opened address agree with the days the prompts work with.
        LinkParametersSetClock(Now);
        UsagePromptHooks hooks;
        hooks.now = Now;
        hooks.askForRating = AskRating;
        hooks.showRelatedProgramsOffer = ShowOffer;
        UsagePromptsSetHooks(hooks);
        // Keeps desktop entries of the machine out of the search; otherwise related programs
        // installed there could change whether an offer is made.
        setenv("XDG_DATA_DIRS", (home.Home() + "/system").c_str(), 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        RelatedProgramsLoad(nullptr);
    }
    void TearDown() override {
        OpenURLSetHandler(nullptr);
        LinkParametersSetClock(nullptr);
        UsagePromptsSetHooks(UsagePromptHooks());
        LBundleSetResourcesPathOverride(nullptr);
        unsetenv("XDG_DATA_DIRS");
    }
    static void Set(const char* key, const std::string& value) {
        LSettingsSetString(kSettingsCurrentUser, "Settings", key, value.c_str());
    }
    static int64_t Get(const char* key) { return LUserSettingsGetInt64("Settings", key, 0); }
};

}  // namespace

TEST_F(UsagePrompts, DaysAreCountedOncePerLocalDayAndRunsOncePerStart) {
    UsagePromptsStartRun();
    UsagePromptsAtExit();
    EXPECT_EQ(Get("DaysUsedProgram"), 1);
    g_now += 3600;
    UsagePromptsStartRun();
    UsagePromptsAtExit();
    // An hour later on the same day the second exit adds no day, although its run is counted.
    EXPECT_EQ(Get("DaysUsedProgram"), 1);
    // Going on in the background a day later, then quitting: the days count the new
    // day, the runs one start.
    g_now += kDay;
    UsagePromptsStartRun();
    UsagePromptsAtExit();
    // A second exit without a new start must change neither count: three starts give 3 runs,
    // although there are four exits.
    UsagePromptsAtExit();
    EXPECT_EQ(Get("DaysUsedProgram"), 2);
    // The stored time is that of the exit which counted the new day, and later exits are compared
    // with it.
    EXPECT_EQ(Get("DayFirstRunDate"), int64_t(g_now));
    EXPECT_EQ(Get("Runs"), 3);
    EXPECT_EQ(Get("RunsSinceLastInstall"), 3);
}

TEST_F(UsagePrompts, TheThanksPageOpensAtHalfAYearAndAtAYearOnly) {
    // 200 days is past half a year but short of a year, so the first page is due.
    Set("InstallDateFirst", std::to_string(g_now - 200 * kDay));
    EXPECT_TRUE(OpenThanksForUsingPage());
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].rfind("https://www.solquen.com/software/jp/thanksforusing.html?software=Orvanta", 0), 0u);
    EXPECT_NE(g_opened[0].find("&days=200&runs=1"), std::string::npos);
    // The day count at the opening is remembered, which keeps the half-year page from opening
    // again.
    EXPECT_EQ(Get("LongTermDays"), 200);
    const struct {
        int daysLater;
        bool opens;
    } steps[] = {{1, false}, {100, false}, {164, false}, {165, true}, {200, false}, {2000, false}};
    for (const auto& step : steps) {
        // Counted from the stored installation date: 164 days later is day 364 and opens nothing,
        // 165 is day 365 and opens the second page. After that 365 is remembered, so days 400 and
        // 2200 stay quiet.
        g_now = time_t(Get("InstallDateFirst")) + (200 + step.daysLater) * kDay;
        EXPECT_EQ(OpenThanksForUsingPage(), step.opens) << step.daysLater;
    }
    EXPECT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(Get("LongTermDays"), 365);
    // Without an installation date, or before half a year, nothing opens.
    Set("LongTermDays", "0");
    // With the remembered count back at 0, only the age of 179 days can hold the page back.
    Set("InstallDateFirst", std::to_string(g_now - 179 * kDay));
    EXPECT_FALSE(OpenThanksForUsingPage());
}

TEST_F(UsagePrompts, TheNinthExitAsksForARatingAndOpensTheRatingPage) {
    // CountRuns adds the run before it decides, so 8 stored runs make this the ninth.
    Set("Runs", "8");
    g_ratingAnswer = 5001;  // "まあまあです"
    CountRuns();
    EXPECT_EQ(g_ratingAsked, 1);
    EXPECT_EQ(Get("Runs"), 9);
    ASSERT_EQ(g_opened.size(), 1u);
    const std::string& url = g_opened[0];
    EXPECT_EQ(url.rfind("https://www.solquen.com/software/jp/rateit.html?software=Orvanta&appname=Orvanta%20%E8%AB%8B", 0),
              0u)
        << url;
    // The answer 5001 arrives in the address as rating 2.
    EXPECT_NE(url.find("&version=12.17&rating=2&buyoffer=orvanta&os=Mac&lang=ja&appbits=64&base=orvanta&domain="),
              std::string::npos);
    EXPECT_NE(url.find("&instby=dl&iid="), std::string::npos);
    EXPECT_EQ(url.find("&email="), std::string::npos);

    // The tenth exit asks nothing; a closed question opens nothing.
    CountRuns();
    EXPECT_EQ(g_ratingAsked, 1);
    // The question depends on the counter alone, so setting it back to 8 brings it a second time.
    Set("Runs", "8");
    g_ratingAnswer = -1;
    CountRuns();
    EXPECT_EQ(g_ratingAsked, 2);
    EXPECT_EQ(g_opened.size(), 1u);
}

TEST_F(UsagePrompts, TheFourthCountedExitOffersTheMissingProgramsOnce) {
    LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", "CFRc");
    // The offer comes at the fourth call. The counter then stays at 4, so the fifth and sixth
    // calls neither count nor offer.
    for (int exit = 1; exit <= 6; exit++) OfferRelatedPrograms();
    EXPECT_EQ(g_offers, 1);
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 0), 4);
    // "不要です" (-1) stops the counting for good.
    LSharedSettingsSetValue("Settings", "RelatedRuns", "-1");
    OfferRelatedPrograms();
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 0), -1);
    // With the switch off nothing is offered.
    LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", "CFRo");
    // One short of the fourth exit, so the next call would make the offer if the switch did not
    // prevent it.
    LSharedSettingsSetValue("Settings", "RelatedRuns", "3");
    OfferRelatedPrograms();
    EXPECT_EQ(g_offers, 1);
}
