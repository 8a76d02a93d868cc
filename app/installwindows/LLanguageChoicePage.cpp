/*
 * Offers the user's own language edition in place of the Japanese one during installation. The
 * constructor looks up the edition's row, and the installer adds the page only when there is one.
 * OnInit lays out the question and two links, and OnCommand turns a click into either the next
 * page or a download. A download that succeeds sets otherVersionStarted and finishes the wizard;
 * RunInstallerRelatedPrograms then reads that flag and stops this process from carrying on.
 */
#include "app/installwindows/LLanguageChoicePage.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/install/ProgramDownloads.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWizard.h"
#include "framework/gui/LWindowPeer.h"

namespace {

// Adding a half and cutting rounds correctly for values from zero up, which the character sizes
// here are.
int Rounded(float value) { return int(value + 0.5f); }

// Keeps references to the row and its texts, so both must stay valid until Execute returns.
class LanguageDownloadTask : public LProgressTask {
public:
    LanguageDownloadTask(const LanguageVersionRow& row, const LanguageVersionTexts& texts)
        : LProgressTask(texts.progressTitle), m_row(row), m_texts(texts) {}
    int Run() override {
        SetStatusText(m_texts.progressStatus, 0);
        return DownloadAndLaunchLanguageVersion(*this, m_row);
    }

private:
    const LanguageVersionRow& m_row;
    const LanguageVersionTexts& m_texts;
};

}  // namespace

LLanguageChoicePage::LLanguageChoicePage(const char* lang) {
    const char* code = lang && lang[0] ? lang : "ja";
    row = strcmp(code, "ja") == 0 ? nullptr : LanguageChoiceRowFor(code);
}

void LLanguageChoicePage::OnInit() {
    const LanguageVersionTexts* texts = row ? GetLanguageVersionTexts(row->code) : nullptr;
    // Without a row or texts in that language the page stays empty.
    if (!texts) return;
    int clientWidth = 0, clientHeight = 0;
    GetClientSizePixels(&clientWidth, &clientHeight);
    if (clientWidth <= 0 && GetWizard()) clientWidth = GetWizard()->GetMinimumPageWidth();
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    int margin = Rounded(2 * cw);
    int x = margin, width = clientWidth - 2 * margin;
    int y1 = Rounded(ch * 0.94f);
    CreateStaticTextAtRect(kQuestionId, texts->question, LStaticTextStyle(), x, y1, width, Rounded(ch));
    // The question is made one line high, then measured at its real width and resized, since a
    // translation may wrap. With ch 16 and a measured height of 32, y1 is 15, the first link
    // starts at 15 + 32 + 30 = 77 and, being 40 high, puts the second at 126.
    int h = MeasureControlTextHeight(kQuestionId, width);
    if (h > 0) MoveControl(kQuestionId, x, y1, width, h);
    else h = Rounded(ch);
    int y2 = y1 + h + 2 * Rounded(ch * 0.94f);
    int bh = 2 * Rounded(ch * 1.23f);
    char label[260];
    // The translated label is itself the format and the version its only argument, so a
    // translation must not contain any further conversion.
    snprintf(label, sizeof label, texts->downloadLabel, row->version);
    CreateCommandLinkButton(kDownloadId, label, "");
    MoveControl(kDownloadId, x, y2, width, bh);
    CreateCommandLinkButton(kContinueInJapaneseId, "このまま日本語版をインストールする (v 12.17)", "");
    MoveControl(kContinueInJapaneseId, x, y2 + bh + Rounded(ch * 0.59f), width, bh);
    if (LWizard* wizard = GetWizard()) wizard->GetWindowManager()->SetClosable(false);
}

namespace {
// Entering and leaving the page make opposite calls, so the next page gets Cancel and the OK
// button back. The buttons are laid out again because one of them has appeared or gone.
void ShowChoiceButtons(LWizard* wizard, bool choosing) {
    if (!wizard) return;
    wizard->EnableControl(kCommandCancel, !choosing);
    wizard->ShowControl(kCommandOK, !choosing);
    int width = 0, height = 0;
    wizard->GetClientSizePixels(&width, &height);
    wizard->LayoutDialogButtons(0, 0, width, height);
}
}  // namespace

void LLanguageChoicePage::OnPageActivate() { ShowChoiceButtons(GetWizard(), true); }

void LLanguageChoicePage::OnPageDeactivate() { ShowChoiceButtons(GetWizard(), false); }

bool LLanguageChoicePage::OnCancel() {
    // The yes button is the one that goes on installing, hence the negation: only the other answer
    // lets the cancel through.
    return !LMessageBoxYesNo(0, "Orvantaのインストールがキャンセルされます。", "設定を終了", "インストールを続ける",
                             "インストールしない");
}

void LLanguageChoicePage::OnCommand(int id, int extraDetail) {
    LWizard* wizard = GetWizard();
    if (id == kContinueInJapaneseId) {
        if (wizard && wizard->IsAlive()) {
            // ShowChoiceButtons restores only Cancel's enabling and the OK button's visibility, so
            // Back and OK are enabled here.
            wizard->EnableControl(LWizard::kCommandBack, true);
            wizard->EnableControl(kCommandOK, true);
            wizard->Next();
        }
        return;
    }
    if (id == kDownloadId) {
        StartLanguageDownload();
        return;
    }
    LWizardPage::OnCommand(id, extraDetail);
}

void LLanguageChoicePage::StartLanguageDownload() {
    const LanguageVersionTexts* texts = row ? GetLanguageVersionTexts(row->code) : nullptr;
    if (!texts) return;
    // Set only once the other edition has started: after a failed or stopped download
    // the user may still go on with this one.
    LanguageDownloadTask task(*row, *texts);
    // Any result but 0 leaves the page and its two links as they were.
    if (task.Execute(GetViewHandle()) != 0) return;
    otherVersionStarted = true;
    if (LWizard* wizard = GetWizard()) {
        wizard->ShowControl(LWizard::kCommandFinish, true);
        wizard->EnableControl(LWizard::kCommandFinish, true);
        wizard->EnableControl(LWizard::kCommandBack, false);
        wizard->EnableControl(kCommandOK, false);
        wizard->Finish();
    }
}
