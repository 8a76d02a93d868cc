/*
 * Runs a row of pages inside one modal dialog with a shared header and shared buttons. Pages are
 * added first, each raising the minimum page size, from which DoModal works out the client area.
 * OnInit then creates the header and buttons, and OnWindowReady selects the first page. SelectPage
 * builds a page when it has no live window, shows it and makes it current; Next, Back and Finish
 * leave the current page and either select another or end the dialog. Pages are held as plain
 * pointers, so they must outlive their use here.
 */
#include "framework/gui/LWizard.h"

#include <algorithm>

#include "framework/core/LKey.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LModalProgress.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/gui/LWizardPage.h"
#include "framework/platform/LGuiFont.h"

namespace {
int Round(float v) { return int(v + 0.5f); }
constexpr float kSmallSystemFontSize = 11.0f;
}  // namespace

// Created at 1 by 1 because AddPage and DoModal ask the window for its scale and character size
// before the real size is known. DoModal sets that size.
LWizard::LWizard() { CreateCocoaWindow(1, 1, kWindowStyleTitled | kWindowStyleClosable, false, 0); }

LWizard::~LWizard() {
    if (IsAlive()) Destroy();
}

// Null for an index outside the pages, so callers test the page and not the index.
LWizardPage* LWizard::GetPageOfIndex(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)] : nullptr;
}

LWizardPage* LWizard::GetCurrentWizardPage() const { return GetPageOfIndex(m_current); }

// The page's width and height must be set before this call, as the wizard's minimum grows from
// them here.
void LWizard::AddPageCommon(LWizardPage* page, const char* title, const char* subtitle, bool help) {
    page->m_wizard = this;
    page->m_showHelp = help;
    // Provisional: OnInit corrects these flags for the first and last page once the whole row is
    // known.
    page->m_showBack = page->m_showNext = true;
    page->m_title = title ? title : "";
    page->m_subtitle = subtitle ? subtitle : "";
    m_pages.push_back(page);
    // The largest page decides: widths of 400 and 520 give 520.
    m_minimumPageWidth = std::max(m_minimumPageWidth, page->m_pageWidth);
    m_minimumPageHeight = std::max(m_minimumPageHeight, page->m_pageHeight);
}

void LWizard::AddPage(LWizardPage* page, const LDialogGenData& description, const char* title, const char* subtitle,
                      bool help) {
    if (!page) return;
    // The page gets its own copy, so the caller's description may go away. A copy from an earlier
    // call is released first.
    delete page->m_description;
    page->m_description = new LDialogGenData(description);
    float s = GetBackingScale();
    page->m_pageWidth = int(float(description.width) * s);
    page->m_pageHeight = int(float(description.height) * s);
    AddPageCommon(page, title, subtitle, help);
}

void LWizard::AddPageWithSize(LWizardPage* page, const char* title, const char* subtitle, int width, int height,
                              bool help) {
    if (!page) return;
    float s = GetBackingScale();
    // Sizes here are in units of two points: a width of 200 at scale 2 gives 800 pixels. AddPage
    // takes the description's size without that doubling.
    page->m_pageWidth = int(s * 2 * float(width));
    page->m_pageHeight = int(s * 2 * float(height));
    AddPageCommon(page, title, subtitle, help);
}

bool LWizard::DoModal(LViewHandle parentView, const char* title) {
    // Kept for OnInit, which puts it on the window.
    LTextCopyUtf8(m_title, title ? title : "", sizeof m_title);
    if (!IsAlive()) return false;
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    // A margin of two characters on each side: a character width of 7 and a page of 400 give 2 *
    // 14 + 400 = 428.
    m_clientWidth = 2 * Round(2 * cw) + m_minimumPageWidth;
    // Title line, page, header and six gaps: a character height of 16 and a page of 300 give 20 +
    // 300 + 50 + 90 = 460.
    m_clientHeight = Round(1.23f * ch) + m_minimumPageHeight + Round(3.13f * ch) + 6 * Round(0.94f * ch);
    SetClientSize(m_clientWidth, m_clientHeight, false);
    return RunModal(FromViewHandle(parentView), kPlacementCentreOnScreen);
}

void LWizard::GetPageOrigin(int* x, int* y) const {
    // The header's height is turned into points, cut to whole points and scaled back. With a
    // character height of 16 at scale 2 the y is 15 + int(50 / 2 + 16) * 2 = 97.
    float cw = GetCharWidthPx(), ch = GetCharHeightPx(), s = GetBackingScale();
    *x = Round(2 * cw);
    // The page sits under its header, 16 points further down.
    *y = Round(0.94f * ch) + int(float(int(float(Round(3.13f * ch)) / s + 16)) * s);
}

void LWizard::OnInit() {
    if (!m_pages.empty()) {
        // The last page is set up before the first. When they are the same page the second step is
        // skipped, so a single page keeps Finish and shows neither Back nor Next.
        LWizardPage* last = m_pages.back();
        last->m_showBack = m_pages.size() > 1;
        last->m_showNext = false;
        last->m_showFinish = true;
        LWizardPage* first = m_pages.front();
        if (first != last) {
            first->m_showBack = false;
            first->m_showNext = true;
            first->m_showFinish = false;
        }
    }
    SetTitle(m_title);
    float cw = GetCharWidthPx(), ch = GetCharHeightPx(), s = GetBackingScale();
    // The same gap and header formulas are used in DoModal and GetPageOrigin; a change to one has
    // to be made in all three, or the page and its frame drift apart.
    int gap = Round(0.94f * ch), header = Round(3.13f * ch);
    int tabX = Round(2 * cw), tabY = gap;
    int tabHeight = m_minimumPageHeight + header + gap;
    // At least one pixel, so the line stays visible with a tiny font: a character height of 4
    // would round to 0.
    int line = std::max(1, Round(0.11f * ch));
    CreateSeparator(kHeaderSeparatorId, 0, -300, 10);
    CreateSeparator(kButtonSeparatorId, 0, -300, 10);
    MoveControl(kHeaderSeparatorId, 0, header + gap, m_clientWidth, line);
    // With a character height of 16 and a page of 300 this lies at 365 + 45 = 410, inside the
    // client height of 460.
    MoveControl(kButtonSeparatorId, 0, tabHeight + 3 * gap, m_clientWidth, line);

    // The header: a bold title and a smaller subtitle under it.
    CreateStaticTextAtRect(kTitleId, "", LStaticTextStyle(), 0, -300, 8, Round(1.23f * ch));
    CreateStaticTextAtRect(kSubtitleId, "", LStaticTextStyle(), 0, -300, 8, Round(1.23f * ch));
    LGuiFont bold, small;
    bold.Create(nullptr, true, false, 0, kSystemFontSize * s);
    small.Create(nullptr, false, false, 0, kSmallSystemFontSize * s);
    SetControlFont(kTitleId, bold);
    SetControlFont(kSubtitleId, small);
    int textHeight = Round(1.17f * ch);
    MoveControl(kTitleId, tabX + Round(2.5f * cw), tabY + Round(0.5f * ch), m_minimumPageWidth, textHeight);
    MoveControl(kSubtitleId, tabX + Round(5 * cw), tabY + Round(1.67f * ch), m_minimumPageWidth, textHeight);

    // The Next button carries the OK command, which OnCommand turns into Next.
    CreateButtonUnplaced(kCommandOK, "次に進む", LButtonOptions());
    SetDefaultButton(kCommandOK);
    CreateButtonUnplaced(kCommandCancel, "キャンセル", LButtonOptions());
    SetCancelButton(kCommandCancel);
    CreateButtonUnplaced(kCommandHelp, "", LButtonOptions());
    CreateButtonUnplaced(kCommandBack, "戻る", LButtonOptions());
    ShowControl(kCommandBack, false);
    CreateButtonUnplaced(kCommandFinish, "完了", LButtonOptions());
    SetDefaultButton(kCommandFinish);
    // Comes after the buttons are created, so that all of them take part in the layout.
    LayoutDialogButtons(0, 0, m_clientWidth, m_clientHeight);
}

// SelectPage works on the header and buttons, so it has to come after OnInit.
void LWizard::OnWindowReady() { SelectPage(0); }

void LWizard::BuildPage(LWizardPage* page) {
    // A page already built keeps its window and its contents when the user comes back to it.
    if (page->GetWindowManager() && page->IsAlive()) return;
    int x = 0, y = 0;
    GetPageOrigin(&x, &y);
    if (page->m_description) page->CreateFromDescription(this, page->m_description);
    else page->CreateFromDescription(this, nullptr, page->m_pageWidth, page->m_pageHeight);
    int width = page->GetPageWidth(), height = page->GetPageHeight();
    page->ArrangeScrollableContent(x, y, width, height);
}

void LWizard::SelectPage(int index) {
    LWizardPage* page = GetPageOfIndex(index);
    // Nothing has changed yet at this point, so a refused selection leaves the current page
    // showing.
    if (!page || !IsTabSelectionAllowed() || !IsAlive()) return;
    // Leaving the page shown.
    if (LWizardPage* old = GetCurrentWizardPage()) {
        // Selecting the page already shown must not hide it, and a page never built has nothing to
        // hide.
        if (old != page && old->GetWindowManager()) old->Show(false);
    }
    struct ButtonFlag {
        int id;
        bool shown;
    };
    for (ButtonFlag button : {ButtonFlag{kCommandBack, page->m_showBack}, ButtonFlag{kCommandOK, page->m_showNext},
                              ButtonFlag{kCommandFinish, page->m_showFinish}}) {
        ShowControl(button.id, button.shown);
        // A hidden button is disabled too, so the tests of the enabled state further down and in
        // PageDefaultButton do not pick it.
        EnableControl(button.id, button.shown);
    }
    ShowControl(kCommandHelp, page->m_showHelp);
    BuildPage(page);
    SetStaticText(kTitleId, page->m_title.c_str());
    SetStaticText(kSubtitleId, page->m_subtitle.c_str());
    page->Show(true);
    // Set before the page's hooks run, because UpdateControls and PageDefaultButton work on the
    // current page.
    m_current = index;

    page->OnPageActivate();
    if (page->IsProgressPage())
        if (LModalProgress* progress = page->GetModalProgress()) progress->BeginModalSession();
    page->UpdateControls();
    // On a page with Finish, a disabled Back is hidden altogether. The test follows
    // UpdateControls, where the page may have changed the button.
    if (page->m_showFinish && !IsControlEnabled(kCommandBack)) ShowControl(kCommandBack, false);
    page->UpdateSize();
    // Both Next and Finish were made default when built: the one this page shows is.
    if (int button = PageDefaultButton()) SetDefaultButton(button);
    Show(true);
    if (page->GetAdvance()) {
        // Cleared before moving on, or the page would be skipped again on the next visit. Next can
        // call SelectPage from within this call, so it stays the last step.
        page->SetAdvance(false);
        if (page->GetWindowManager() && IsAlive()) Next();
    }
}

// The page's own hook runs while its progress session is still open; ending the session pairs with
// the start in SelectPage.
void LWizard::LeavePage(LWizardPage* page) {
    page->OnPageDeactivate();
    if (page->IsProgressPage())
        if (LModalProgress* progress = page->GetModalProgress()) progress->EndModalSession();
}

void LWizard::Next() {
    LWizardPage* page = GetCurrentWizardPage();
    if (!page) return;
    // A page that refuses in OnOK stays current and is not deactivated.
    if (!page->OnOK()) return;
    LeavePage(page);
    // Disabled pages are skipped: with page 1 disabled, Next on page 0 selects page 2. When no
    // enabled page follows, the dialog ends with OK.
    for (int i = m_current + 1; i < GetPageCount(); ++i) {
        if (m_pages[size_t(i)]->IsPageEnabled()) {
            SelectPage(i);
            return;
        }
    }
    EndDialog(kCommandOK);
}

// Ends the dialog from the current page without visiting later ones, but that page must still
// agree in OnOK.
void LWizard::Finish() {
    LWizardPage* page = GetCurrentWizardPage();
    if (!page) return;
    if (!page->OnOK()) return;
    LeavePage(page);
    EndDialog(kCommandOK);
}

// OnOK is not asked, so a page with incomplete input can still be left backwards.
void LWizard::Back() {
    LWizardPage* page = GetCurrentWizardPage();
    if (!page) return;
    LeavePage(page);
    for (int i = m_current - 1; i >= 0; --i) {
        if (m_pages[size_t(i)]->IsPageEnabled()) {
            SelectPage(i);
            return;
        }
    }
}

// False keeps the dialog open when the page refuses. On agreement a progress page's session is
// ended, without the OnPageDeactivate call that LeavePage makes.
bool LWizard::OnCancel() {
    LWizardPage* page = GetCurrentWizardPage();
    if (!page) return true;
    if (!page->OnCancel()) return false;
    if (page->IsProgressPage())
        if (LModalProgress* progress = page->GetModalProgress()) progress->EndModalSession();
    return true;
}

void LWizard::OnDestroy() {
    for (LWizardPage* page : m_pages)
        if (page->GetWindowManager()) page->Destroy();
}

void LWizard::UpdateControls() {
    if (LWizardPage* page = GetCurrentWizardPage()) page->UpdateControls();
}

void LWizard::OnCommand(int id, int extraDetail) {
    if (id == kCommandBack || id == kCommandFinish || id == kCommandOK) {
        if (id == kCommandBack) Back();
        else if (id == kCommandFinish) Finish();
        else Next();
        // The step may have ended the dialog, so the controls are updated only if it is still
        // alive and visible.
        if (IsAlive() && IsVisible()) UpdateControls();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

// Next goes before Finish, and a button counts only when the page shows it and it is enabled. Zero
// means neither qualifies, and callers then leave the default alone.
int LWizard::PageDefaultButton() const {
    const LWizardPage* page = GetCurrentWizardPage();
    if (!page) return 0;
    if (page->m_showNext && IsControlEnabled(kCommandOK)) return kCommandOK;
    if (page->m_showFinish && IsControlEnabled(kCommandFinish)) return kCommandFinish;
    return 0;
}

bool LWizard::OnUnhandledKey(const LKey& key) {
    uint32_t plain = key.code & ~kKeyModifierMask;
    // A modifier held down makes it another key, which goes to the dialog.
    bool enter = (key.code & kKeyModifierMask) == 0 && (plain == kKeyReturn || plain == LVirtualKey(0x4C));
    int button = enter ? PageDefaultButton() : 0;
    if (!button) return LDialog::OnUnhandledKey(key);
    // Sent as a command, so the key takes the same path through OnCommand as Next or Finish.
    SendCommandToSelf(button);
    return true;
}

void LWizard::OnHelp() {
    if (LWizardPage* page = GetCurrentWizardPage()) page->OnHelp();
}
