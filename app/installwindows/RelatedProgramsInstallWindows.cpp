/*
 * Shows the install of the selected related programs as one wizard page and connects it to the
 * shell and to the install's question hooks. The selection is a bit mask: RunSelectionInstall
 * stores it in RelatedProgramsSelection, then a wizard opens whose page reads it again in Work.
 * LaunchRelatedProgramsInstall hands such a mask to a separate process on the command line
 * instead. RelatedProgramsInstallWindowsInstall has to run before the shell's seam and the
 * questions lead here.
 */
#include "app/installwindows/RelatedProgramsInstallWindows.h"

#include <cstdio>

#include "app/install/RelatedProgramInstall.h"
#include "app/install/RelatedPrograms.h"
#include "app/shell/ShellSeams.h"
#include "app/shell/WindowedApplication.h"
#include "framework/core/LProcess.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWizard.h"

namespace {

// The page's size in points, as its layout is drawn.
constexpr int kInstallPageWidth = 608;
constexpr int kInstallPageHeight = 144;

bool AskRetryInBox(const char* caption, const char* text) {
    return LMessageBoxYesNo(0, text, caption, "再試行", "スキップ");
}

void TellManualDownloadInBox(const char* caption, const char* text) {
    LMessageBox box(0, text, caption);
    box.style = kMessageBoxWarning;
    LMessageBox::SetText(box.button1, "ウェブサイトを開く");
    box.Run();
}

bool RunSelectionInstall(unsigned mask) {
    RelatedProgramsSelection() = mask;
    return RunRelatedProgramsInstall();
}

}  // namespace

LRelatedProgramsInstallPage::LRelatedProgramsInstallPage() {
    // With Next shown, Work ends by moving the wizard on; m_showFinish counts there only when
    // m_showNext is false.
    m_showBack = false;
    m_showNext = true;
    m_showFinish = false;
}

void RelatedProgramsInstallLayout(LWindow* page, int x, int y) {
    const char* lines[] = {"進捗状況1", "進捗状況2", "進捗状況3"};
    // Lines sit 26 points apart: for y = 0 their tops are 30, 56 and 82, and the bar follows at
    // 108.
    for (int i = 0; i < 3; i++)
        page->CreateStaticTextAtRect(LProgressDialog::kStatusLine0Id + i, lines[i], LStaticTextStyle(), x + 34,
                                     y + 30 + 26 * i, 540, 21);
    page->CreateProgressBar(LProgressDialog::kProgressBarId, x + 34, y + 108, 540);
}

void LRelatedProgramsInstallPage::OnInit() {
    // The controls are made first, so they exist when the base's OnInit runs.
    RelatedProgramsInstallLayout(this, 0, 0);
    LProgressDialog::OnInit();
}

void LRelatedProgramsInstallPage::Work() {
    LWizard* wizard = GetWizard();
    if (wizard) {
        wizard->ShowControl(LWizard::kCommandBack, m_showBack);
        wizard->ShowControl(kCommandOK, m_showNext);
        wizard->ShowControl(LWizard::kCommandFinish, m_showFinish);
        wizard->EnableControl(kCommandOK, false);
    }
    bool stopped = false;
    installedCount = InstallSelectedRelatedPrograms(*this, RelatedProgramsSelection(), &stopped);
    // After a stop, or once the page is gone, the wizard is left as it is, with the OK button
    // still disabled.
    if (stopped || !IsAlive()) return;
    // The pause comes only when something was installed; a true answer from Sleep ends the work
    // without moving the wizard.
    if (installedCount > 0 && Sleep(1500)) return;
    if (!wizard || !wizard->IsAlive()) return;
    wizard->EnableControl(LWizard::kCommandBack, true);
    wizard->EnableControl(kCommandOK, true);
    if (m_showNext) wizard->Next();
    else if (m_showFinish) wizard->Finish();
}

void AddRelatedProgramsInstallPage(LWizard& wizard, LRelatedProgramsInstallPage& page) {
    wizard.AddPageWithSize(&page, "関連ソフトウェアをインストールしています",
                           "選択した関連プログラムをインストールしていますので、しばらくお待ちくださいコンピュータ上で",
                           kInstallPageWidth / 2, kInstallPageHeight / 2, false);  // in units of two points
}

bool RunRelatedProgramsInstallOver(LViewHandle parentView) {
    LWizard wizard;
    LRelatedProgramsInstallPage page;
    AddRelatedProgramsInstallPage(wizard, page);
    return wizard.DoModal(parentView, "関連プログラム");
}

bool RunRelatedProgramsInstall() { return RunRelatedProgramsInstallOver(0); }

bool LaunchRelatedProgramsInstall(unsigned mask) {
    char program[260];
    if (!EntryProgramPath(program)) return false;
    char hex[16];
    // A mask of 42 becomes "2a".
    snprintf(hex, sizeof hex, "%x", mask);
    const char* argv[] = {program, "-installrelated", hex, nullptr};
    return LProcessStartDetached(argv);
}

void RelatedProgramsInstallWindowsInstall() {
    RelatedInstallHooks hooks = RelatedInstallGetHooks();
    hooks.askRetry = AskRetryInBox;
    hooks.tellManualDownload = TellManualDownloadInBox;
    RelatedInstallSetHooks(hooks);
    ShellSeamsCurrent().runRelatedProgramsInstall = RunSelectionInstall;
}
