#pragma once
// The installation's first page when the user's language has its own edition of this
// (Japanese) program: download and install that edition, or go on with this one. The
// choice is made with the two links; Next is hidden and Cancel disabled meanwhile.
// Main thread.
#include "app/install/LanguageChoice.h"
#include "framework/gui/LWizardPage.h"

class LLanguageChoicePage : public LWizardPage {
public:
    static constexpr int kQuestionId = 1001;
    static constexpr int kDownloadId = 1002;
    static constexpr int kContinueInJapaneseId = 1003;

    // The row for lang (the user's language code; "ja" when empty); null: nothing to offer.
    explicit LLanguageChoicePage(const char* lang);

    void OnInit() override;
    bool OnCancel() override;
    void OnCommand(int id, int extraDetail) override;
    void OnPageActivate() override;
    void OnPageDeactivate() override;

    const LanguageVersionRow* row = nullptr;
    bool otherVersionStarted = false;

private:
    void StartLanguageDownload();
};
