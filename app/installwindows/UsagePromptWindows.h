#pragma once
// The windows of the exit's usage prompts: the rating question and the offer of the
// maker's missing programs, both over no window. Main thread.

// Fills the usage prompts' question hooks (the caller adds the thanks page) and makes
// them the exit bookkeeping's prompts.
void UsagePromptWindowsInstall(bool (*openThanksPage)());
// "Orvantaを評価してください": the chosen rating command (5000-5003), or -1.
int AskForRatingInWindow();
void ShowRelatedProgramsOfferDialog();
