/*
 * Keeps the use counters in settings and decides at each exit which page or question they call
 * for. UsagePromptsAtExit drives the order: the day count and the thank-you pages come at every
 * call, while the run count, the rating question and the related-programs offer come once per
 * start, guarded by g_runCounted. The counters live in settings as decimal text, so they carry
 * over between processes, and each function reads the old value, compares it and stores the new
 * one. Anything with a window goes through g_hooks, and web pages go through OpenURL.
 */
#include "app/install/UsagePrompts.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "app/install/InstallId.h"
#include "app/install/LinkParameters.h"
#include "app/install/MakerSites.h"
#include "app/install/OpenURL.h"
#include "app/install/RelatedPrograms.h"
#include "app/install/SwitchVariables.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"

namespace {

UsagePromptHooks g_hooks;
// Whether this start's run has been counted (a process starts one run).
bool g_runCounted = false;

constexpr int kThanksFirstDays = 180;
constexpr int kThanksSecondDays = 365;
constexpr int kRatingRun = 8;          // Runs before the ninth exit
constexpr int kRelatedOfferRun = 3;    // RelatedRuns before the fourth counted exit
constexpr char kRatingAppName[] = "Orvanta 請求書作成ソフト";

// Only CountDaysUsed reads this clock; the age of the installation comes from
// GetDaysSinceFirstInstall.
time_t Now() { return g_hooks.now ? g_hooks.now() : time(nullptr); }

// 32 bytes hold any int64_t: the longest takes 20 characters with its sign, plus the terminator.
void SetUserInt64(const char* key, int64_t value) {
    char text[32];
    snprintf(text, sizeof text, "%" PRId64, value);
    LSettingsSetUserString("Settings", key, text);
}

// "%.4d-%.2d-%.2d" in local time; "" for 0.
void DayText(time_t t, char* out16) {
    out16[0] = 0;
    if (t == 0) return;
    struct tm local;
    localtime_r(&t, &local);
    snprintf(out16, 16, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

void UsagePromptsSetHooks(const UsagePromptHooks& hooks) { g_hooks = hooks; }
const UsagePromptHooks& UsagePromptsGetHooks() { return g_hooks; }

void UsagePromptsAtExit() {
    CountDaysUsed();
    OpenThanksForUsingPage();
    if (g_hooks.openThanksPage) g_hooks.openThanksPage();
    if (g_runCounted) return;
    // Set before the counting, so a call that arrives while the rating question is still up
    // returns above and counts nothing twice.
    g_runCounted = true;
    CountRuns();
    OfferRelatedPrograms();
}

void UsagePromptsStartRun() { g_runCounted = false; }

void CountDaysUsed() {
    time_t now = Now();
    char last[16], today[16];
    // Calendar days are compared, not elapsed hours: exits at 23:59 and 00:01 count two days. An
    // unset date gives "", which differs from every real day, so the first use counts.
    DayText(time_t(LUserSettingsGetInt64("Settings", "DayFirstRunDate", 0)), last);
    DayText(now, today);
    if (strcmp(last, today) == 0) return;
    SetUserInt64("DaysUsedProgram", LUserSettingsGetInt64("Settings", "DaysUsedProgram", 0) + 1);
    SetUserInt64("DayFirstRunDate", int64_t(now));
}

bool OpenThanksForUsingPage() {
    int64_t shown = LUserSettingsGetInt64("Settings", "LongTermDays", 0);
    // LongTermDays holds the installation's age when a page last opened. Opened at day 200, it
    // stores 200; day 300 is refused by the second test, day 400 opens the page again and stores
    // 400, and from then on this line returns.
    if (shown >= kThanksSecondDays) return false;
    uint32_t days = 0;
    if (!GetDaysSinceFirstInstall(days) || days < uint32_t(kThanksFirstDays)) return false;
    if (shown >= kThanksFirstDays && days < uint32_t(kThanksSecondDays)) return false;
    char text[kUrlBufferSize];
    LBoundedTextBuffer url(text, kUrlBufferSize);
    AppendFormatToString(url, "https://%s/software/jp/thanksforusing.html", kMakerSites.mainSite);
    AppendLinkUsageQuery(url);
    AppendUsageDaysQuery(url);
    // CountRuns comes later in UsagePromptsAtExit, so the run now ending is added here.
    AppendFormatToString(url, "&days=%d&runs=%lld", int(days),
                         (long long)(LUserSettingsGetInt64("Settings", "Runs", 0) + 1));
    AppendRefData(url);
    url.Terminate();
    OpenURL(text);
    SetUserInt64("LongTermDays", days);
    return true;
}

void CountRuns() {
    int64_t runs = LUserSettingsGetInt64("Settings", "Runs", 0);
    SetUserInt64("Runs", runs + 1);
    SetUserInt64("RunsSinceLastInstall", LUserSettingsGetInt64("Settings", "RunsSinceLastInstall", 0) + 1);
    // runs is the count before this exit: with 8 stored, the ninth exit asks and leaves 9, so the
    // equality does not hold again as the count grows.
    if (runs == kRatingRun) AskForRating();
}

void MakeRatingUrl(char* out8194, int rating) {
    LBoundedTextBuffer url(out8194, kUrlBufferSize);
    AppendFormatToString(url,
                         "https://%s/software/jp/rateit.html?software=Orvanta&appname=%U&version=%s&rating=%d"
                         "&buyoffer=orvanta&os=Mac&lang=ja&appbits=64&base=orvanta&domain=%s",
                         kMakerSites.mainSite, kRatingAppName, kProductVersionText, rating, kProductDomainKey);
    // One buffer serves each setting in turn, so a value must be appended before the next read
    // replaces it. An empty Ref or SVar is left out, while an empty InstalledBy is sent as "dl".
    LStringLongTemplate<char> text;
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "Ref", "", text);
    if (text.GetLength()) AppendFormatToString(url, "&ref=%U", text.GetText());
    AppendSystemMailAccount(url);
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "InstalledBy", "", text);
    AppendFormatToString(url, "&instby=%U", text.GetLength() ? text.GetText() : "dl");
    char id[260];
    GetInstallId(id);
    AppendFormatToString(url, "&iid=%U", id);
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "SVar", "", text);
    if (text.GetLength()) AppendFormatToString(url, "&svar=%U", text.GetText());
    AppendRefData(url);
    AppendUsageDaysQuery(url);
    url.Terminate();
}

void AskForRating() {
    if (!g_hooks.askForRating) return;
    int command = g_hooks.askForRating();
    if (command < kRatingFirstCommand || command > kRatingLastCommand) return;
    char url[kUrlBufferSize];
    MakeRatingUrl(url, command - (kRatingFirstCommand - 1));
    OpenURL(url);
}

void OfferRelatedPrograms() {
    int runs = LSharedSettingsGetInt("Settings", "RelatedRuns", 0);
    // RelatedRuns is both counter and answer. Exits that read 0, 1 and 2 only add one; the fourth
    // reads 3, stores 4 and may offer; 4 or a negative value ends here.
    if (runs > kRelatedOfferRun || runs < 0) return;
    char text[16];
    snprintf(text, sizeof text, "%d", runs + 1);
    // Stored before the offer, because the dialog writes its own answer to the same setting: "0"
    // starts the count again, "-1" ends it. Writing afterwards would wipe that answer.
    LSharedSettingsSetValue("Settings", "RelatedRuns", text);
    if (runs != kRelatedOfferRun) return;
    int missing = CountRelatedProgramsNotInstalled();
    if (missing > 0 && missing == CountRelatedProgramsNotInstalled2() && SwitchVariableIsOnRaw("CFRc") &&
        g_hooks.showRelatedProgramsOffer)
        g_hooks.showRelatedProgramsOffer();
}
