/*
 * Offers the missing programs as a wizard page, both during installation and in the chooser opened
 * by ShowRelatedProgramsChooser. OnInit builds the rows and fills m_rowOf, UpdateControls keeps
 * "select all" and the OK button in step with the ticks, and OnOK adds the ticked rows to
 * RelatedProgramsSelection. The page installs nothing itself: the installer reads that selection
 * after the wizard, and the chooser adds an install page behind this one. Skipping moves forward
 * with nothing ticked and does not cancel the wizard.
 */
#include "app/installwindows/LRelatedProgramsOfferPage.h"

#include <cmath>

#include "app/install/RelatedPrograms.h"
#include "app/installwindows/RelatedProgramsInstallWindows.h"
#include "app/installwindows/RelatedProgramsOfferRows.h"
#include "framework/core/LKey.h"
#include "framework/core/LKeyboard.h"
#include "framework/core/LSharedSettings.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWizard.h"

namespace {
constexpr int kRowStep = 70;
constexpr int kCheckHeight = 22;
}  // namespace

void LRelatedProgramsOfferPage::OnInit() {
    maxRows = 4;
    float s = GetBackingScale();
    auto px = [s](int points) { return int(float(points) * s); };
    int clientWidth = 0, clientHeight = 0;
    GetClientSizePixels(&clientWidth, &clientHeight);
    // A page not placed yet has no client area: the wizard's page width stands for it.
    if (clientWidth <= 0 && GetWizard()) clientWidth = GetWizard()->GetMinimumPageWidth();
    // At least 1, because the next line divides by it.
    int unit = std::max(int(8 * s), 1);
    // At scale 1 a width of 335 gives 4 * 335 / 8 = 167, so w is 334; at scale 2, 670 pixels give
    // the same 334.
    int w = 2 * (4 * clientWidth / unit);  // the client width in points, cut to an even number
    LStaticTextStyle style;
    CreateStaticTextAtRect(kTextId, kRelatedOfferText, style, px(44), 0, px(w - 58), px(16));
    // The height is known only once the text exists, so it is made 16 points high, measured at its
    // width and made again under the same id.
    int textHeight = MeasureControlTextHeight(kTextId, px(w - 58));
    if (textHeight > 0) CreateStaticTextAtRect(kTextId, kRelatedOfferText, style, px(44), 0, px(w - 58), textHeight);
    // GTK's check boxes need a little more room than 16 points high (and an untitled one
    // room for its focus ring) or they cannot lay out their box.
    CreateCheckBox(kSelectAllId, "全て選択", px(44), px(80), px(w - 58), px(kCheckHeight));
    nameFont.Create(nullptr, true, false, 0, (kSystemFontSize + 2) * s);

    // The false is where the exit dialog passes true to take in the administrators' programs as
    // well.
    m_shown = CollectRelatedOfferRows(maxRows, false, m_rowOf);
    RelatedProgramsCatalogueRow* rows = RelatedProgramsCatalogue();
    for (int i = 0; i < m_shown; i++) {
        RelatedProgramsCatalogueRow& row = rows[m_rowOf[i]];
        int t = kRowStep * i;
        CreateCheckBox(kFirstCheckId + i, "", px(44), px(114 + t), px(20 + 12), px(kCheckHeight));
        // Taken as the difference of two scaled edges so that the bottom lands exactly on px(130 +
        // t). At scale 1.25 the first row gets 162 - 140 = 22 and the second 250 - 227 = 23, where
        // px(18) would give 22 for both.
        int line = px(130 + t) - px(112 + t);
        CreateRelatedOfferName(this, nameFont, kFirstNameId + i, kFirstMakerId + i, row.displayName, px(72),
                               px(112 + t), px(w - 14), line);
        CreateStaticTextAtRect(kFirstDescriptionId + i, row.description, style, px(72), px(134 + t), px(w - 86),
                               px(32));
        int descriptionHeight = MeasureControlTextHeight(kFirstDescriptionId + i, px(w - 86));
        // Only a description taller than its 32 points is made again; a shorter one keeps the
        // standard height.
        if (descriptionHeight > px(32))
            CreateStaticTextAtRect(kFirstDescriptionId + i, row.description, style, px(72), px(134 + t), px(w - 86),
                                   descriptionHeight);
        row.flags |= kRelatedRowOffered;
    }
    if (m_shown == 1) ShowControl(kSelectAllId, false);
}

void LRelatedProgramsOfferPage::OnPageActivate() {
    // Cleared at each activation, so an earlier skip cannot decide what OnOK stores.
    skipChosen = 0;
    if (LWizard* wizard = GetWizard()) {
        wizard->SetButtonText(kCommandCancel, m_shown == 1 ? "スキップ" : "全てスキップ");
        wizard->ShowControl(kCommandOK, true);
        wizard->EnableControl(LWizard::kCommandBack, false);
    }
}

void LRelatedProgramsOfferPage::UpdateControls() {
    int ticked = 0;
    for (int i = 0; i < m_shown; i++) ticked += GetCheck(kFirstCheckId + i) ? 1 : 0;
    if (maxRows > 0) SetCheck(kSelectAllId, m_shown > 0 && ticked == m_shown);
    if (LWizard* wizard = GetWizard()) wizard->EnableControl(kCommandOK, ticked > 0);
}

void LRelatedProgramsOfferPage::OnCommand(int id, int extraDetail) {
    if (id == kSelectAllId) {
        for (int i = 0; i < m_shown; i++) SetCheck(kFirstCheckId + i, GetCheck(kSelectAllId));
        // Setting the ticks here bypasses the base class, so the buttons are brought up to date by
        // hand.
        UpdateControls();
        return;
    }
    LWizardPage::OnCommand(id, extraDetail);
    UpdateControls();
}

bool LRelatedProgramsOfferPage::OnCancel() {
    LWizard* wizard = GetWizard();
    if (!wizard) return true;
    // Escape would skip without the user meaning to: the page stays.
    if (LKeyboardCurrentKey().code == kKeyEscape) return false;
    // The ticks go first, so that a skip leaves OnOK nothing to select; skipChosen has to be set
    // before Next() for the same reason.
    SetCheck(kSelectAllId, false);
    for (int i = 0; i < m_shown; i++) SetCheck(kFirstCheckId + i, false);
    skipChosen = 1;
    wizard->Next();
    // False even though the user chose to skip: the wizard has already moved on, and true would
    // let the cancel go ahead.
    return false;
}

bool LRelatedProgramsOfferPage::OnOK() {
    char value[16];
    // Maps the choice to the exit offer's counter: OK gives 0 - 1 = -1, which ends the offers at
    // exit, and a skip gives 1 - 1 = 0, which starts the count again.
    snprintf(value, sizeof value, "%d", skipChosen - 1);
    LSharedSettingsSetValue("Settings", "RelatedRuns", value);
    RelatedProgramsCatalogueRow* rows = RelatedProgramsCatalogue();
    uint32_t& selection = RelatedProgramsSelection();
    for (int i = 0; i < m_shown && i < maxRows; i++) {
        if (!GetCheck(kFirstCheckId + i)) continue;
        // Bits are numbered by catalogue entry, so the selection still makes sense once this page
        // and its rows are gone.
        selection |= 1u << m_rowOf[i];
        rows[m_rowOf[i]].flags |= kRelatedRowSelected;
    }
    return true;
}

void ShowRelatedProgramsChooser(LViewHandle parentView) {
    if (CountRelatedProgramsNotInstalled2() < 1) return;
    // Cleared first, since OnOK only adds bits and an earlier selection would otherwise be
    // installed too.
    RelatedProgramsSelection() = 0;
    LWizard wizard;
    LRelatedProgramsOfferPage offer;
    LRelatedProgramsInstallPage install;
    wizard.AddPageWithSize(&offer, "関連プログラム", "関連プログラムとユーティリティ", 335,
                           CountRelatedProgramsNotInstalled() >= 4 ? 202 : 176, false);
    AddRelatedProgramsInstallPage(wizard, install);
    wizard.DoModal(parentView, "関連プログラム");
}
