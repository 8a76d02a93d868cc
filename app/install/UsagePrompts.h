#pragma once
// What the program asks and shows at set points of its use, when the main window closes
// (or the user quits into the background): the days and runs counters, the thank-you
// page after half a year and after a year, the rating question after the ninth run and
// the offer of the maker's other programs after the fourth. Main thread.
#include <ctime>

// The rating choices: the rating is command - 4999 (1 best, 4 worst).
constexpr int kRatingFirstCommand = 5000;
constexpr int kRatingLastCommand = 5003;

// What only the windows or the shell provide; a missing hook shows nothing.
struct UsagePromptHooks {
    // The thanks page of the first run (the shell's).
    bool (*openThanksPage)() = nullptr;
    // The rating question; the chosen command, or anything else when closed.
    int (*askForRating)() = nullptr;
    // The related-programs offer dialog.
    void (*showRelatedProgramsOffer)() = nullptr;
    // The clock of the days counter (null: time()).
    time_t (*now)() = nullptr;
};
void UsagePromptsSetHooks(const UsagePromptHooks& hooks);
const UsagePromptHooks& UsagePromptsGetHooks();

// In this order: CountDaysUsed, OpenThanksForUsingPage, the thanks page, CountRuns,
// OfferRelatedPrograms. Installed as the exit bookkeeping's usage prompts. The runs are
// counted at the first call after a start only: going on in the background and the quit
// that follows end one run.
void UsagePromptsAtExit();
// A start of the program (the main window object is built): the next exit counts a run.
void UsagePromptsStartRun();
// A new local day since the last counted run adds one to Settings/DaysUsedProgram.
void CountDaysUsed();
// The thank-you page once at 180 days since the first installation and once at 365.
bool OpenThanksForUsingPage();
// Runs and RunsSinceLastInstall grow by one; the ninth exit asks for a rating.
void CountRuns();
void AskForRating();
// The rating page's address (8,194 bytes).
void MakeRatingUrl(char* out8194, int rating);
// The fourth counted exit offers the missing related programs, once.
void OfferRelatedPrograms();
