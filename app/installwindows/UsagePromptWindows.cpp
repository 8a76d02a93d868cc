/*
 * Supplies the windows of the usage prompts at exit and plugs them in. UsagePromptWindowsInstall
 * first fills the hooks, the caller's thanks page among them, and then hands UsagePromptsAtExit to
 * the exit bookkeeping.
 */
#include "app/installwindows/UsagePromptWindows.h"

#include "app/install/UsagePrompts.h"
#include "app/installwindows/LRelatedProgramsOfferDialog.h"
#include "app/shell/ExitBookkeeping.h"
#include "framework/gui/LChoiceDialog.h"

namespace {

// The row with command 0 and null texts ends the array, which is passed on without a count.
const LChoiceButton kRatingChoices[] = {
    {5000, "とても気に入ってます。", "とても良いプログラムです"},
    {5001, "まあまあです", "このプログラムは許容範囲です。"},
    {5002, "もう少し改良の余地があり", "使うことはできるが改善も必要です"},
    {5003, "気に入りませんでした", "Orvantaがお気に召さなかった場合"},
    {0, nullptr, nullptr},
};

}  // namespace

int AskForRatingInWindow() {
    LChoiceDialog dialog(0, "Orvantaを評価してください", "Orvantaの使い心地はいかがですか？", nullptr, kRatingChoices,
                         0, true);
    return dialog.RunWithStoredSize();
}

void ShowRelatedProgramsOfferDialog() {
    LRelatedProgramsOfferDialog dialog;
    dialog.Run();
}

void UsagePromptWindowsInstall(bool (*openThanksPage)()) {
    UsagePromptHooks hooks = UsagePromptsGetHooks();
    hooks.openThanksPage = openThanksPage;
    hooks.askForRating = AskForRatingInWindow;
    hooks.showRelatedProgramsOffer = ShowRelatedProgramsOfferDialog;
    UsagePromptsSetHooks(hooks);
    ExitBookkeepingSetUsagePrompts(UsagePromptsAtExit);
}
