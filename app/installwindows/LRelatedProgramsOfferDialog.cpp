/*
 * Shows up to four missing programs at exit and records what the user wants done about them.
 * OnInit builds one row per program and sizes the window to fit; m_rowOf links each row on screen
 * to its catalogue entry. UpdateControls derives the buttons from the ticks, so an answer either
 * installs something or turns the offer down. Each answer is written to RelatedRuns, which
 * OfferRelatedPrograms reads at later exits, and OnOK also passes the ticked programs to the
 * shell's installer.
 */
#include "app/installwindows/LRelatedProgramsOfferDialog.h"

#include <algorithm>
#include <cmath>

#include "app/install/RelatedPrograms.h"
#include "app/installwindows/RelatedProgramsOfferRows.h"
#include "app/shell/ShellSeams.h"
#include "framework/core/LSharedSettings.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {

constexpr int kContentWidth = 710;
constexpr int kRowStep = 80;

int Near(float x) { return int(std::floor(x + 0.5f)); }

// OfferRelatedPrograms reads "0" as a fresh count, offering again at the fourth counted exit from
// then, and "-1" as never again.
void StoreRelatedRuns(const char* value) { LSharedSettingsSetValue("Settings", "RelatedRuns", value); }

}  // namespace

// 200 by 200 is only a starting size; OnInit sets the real one once the rows are known.
bool LRelatedProgramsOfferDialog::Run() { return DoModalWithSize(0, 200, 200); }

void LRelatedProgramsOfferDialog::OnInit() {
    SetTitle("このソフトのオプション製品： Orvanta");
    // Must not exceed the four places of m_rowOf.
    maxRows = 4;
    float s = GetBackingScale();
    float h = GetCharHeightPx(), w = GetCharWidthPx();
    // Layout is in points and the controls take pixels: at a scale of 2 the 710-point width
    // becomes 1420.
    auto px = [s](int points) { return int(float(points) * s); };
    int width = px(kContentWidth), right = px(kContentWidth) - px(20), left = px(20);
    int line = Near(1.23f * h), gap = Near(0.94f * h), small = Near(0.59f * h);
    LStaticTextStyle style;
    CreateStaticTextAtRect(kTextId, kRelatedOfferText, style, left, gap, right - left, 4 * line);
    int y1 = gap + px(64) + line;
    CreateCheckBox(kSelectAllId, "全て選択", left, y1, right - left, line);

    nameFont.Create(nullptr, true, false, 0, (kSystemFontSize + 2) * s);
    // Every missing program, administrators' ones included.
    RelatedProgramsCatalogueRow* rows = RelatedProgramsCatalogue();
    m_shown = CollectRelatedOfferRows(maxRows, true, m_rowOf);
    // A single row has no use for "select all", which is hidden below, so the row moves up. With h
    // 16 the space under that line is 4 for one row and 38 for several.
    int y = y1 + line + (m_shown == 1 ? small / 2 : 2 * small + line);
    int nameX = left + line + 2 * Near(1.25f * w);
    for (int i = 0; i < m_shown; i++) {
        RelatedProgramsCatalogueRow& row = rows[m_rowOf[i]];
        // A check box without a title still needs room for its box and the focus ring.
        CreateCheckBox(kFirstCheckId + i, "", left, y + px(12), line + px(12), line);
        CreateRelatedOfferName(this, nameFont, kFirstNameId + i, kFirstMakerId + i, row.displayName, nameX, y, right,
                               line);
        CreateStaticTextAtRect(kFirstDescriptionId + i, row.description, style, nameX, y + line + small / 2,
                               right - nameX, 2 * line);
        row.flags |= kRelatedRowOffered;
        y += px(kRowStep);
    }
    if (m_shown == 1) ShowControl(kSelectAllId, false);
    CreateSeparator(kSeparatorId, 0, y, width);
    int buttons = y + px(14);
    CreatePushButton(kLaterId, "後で尋ねる", left, buttons, px(112), line);
    // Placed from the right edge: at scale 1, right is 690, so this button starts at 474 and ends
    // at 578, 8 short of OK at 586.
    CreatePushButton(kNotNeededId, "不要です", right - px(104) - px(8) - px(104), buttons, px(104), line);
    CreatePushButton(kCommandOK, "OK", right - px(104), buttons, px(104), line);
    SetDefaultButton(kCommandOK);
    SetClientSize(width, buttons + line + px(12), false);
}

int LRelatedProgramsOfferDialog::TickedCount() const {
    int ticked = 0;
    for (int i = 0; i < m_shown; i++) ticked += GetCheck(kFirstCheckId + i) ? 1 : 0;
    return ticked;
}

void LRelatedProgramsOfferDialog::UpdateControls() {
    int ticked = TickedCount();
    // Without the m_shown test, an empty list would count as fully ticked, 0 being equal to 0.
    SetCheck(kSelectAllId, m_shown > 0 && ticked == m_shown);
    EnableControl(kLaterId, ticked == 0);
    EnableControl(kNotNeededId, ticked == 0);
    EnableControl(kCommandOK, ticked > 0);
}

void LRelatedProgramsOfferDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kSelectAllId:
        for (int i = 0; i < m_shown; i++) SetCheck(kFirstCheckId + i, GetCheck(kSelectAllId));
        break;
    case kNotNeededId:
        // Set before the dialog ends, so that an OnCancel that follows keeps the "-1" and does not
        // put "0" over it.
        notNeeded = true;
        StoreRelatedRuns("-1");
        EndDialog(kCommandCancel);
        return;
    case kLaterId:
        // Called for its effect, storing "0"; the result is not needed.
        OnCancel();
        EndDialog(kCommandCancel);
        return;
    default:
        LDialog::OnCommand(id, extraDetail);
        return;
    }
    UpdateControls();
}

bool LRelatedProgramsOfferDialog::OnCancel() {
    if (!notNeeded) StoreRelatedRuns("0");
    return true;
}

bool LRelatedProgramsOfferDialog::OnOK() {
    StoreRelatedRuns("-1");
    RelatedProgramsCatalogueRow* rows = RelatedProgramsCatalogue();
    uint32_t& selection = RelatedProgramsSelection();
    for (int i = 0; i < m_shown; i++) {
        if (!GetCheck(kFirstCheckId + i)) continue;
        // The bit is the catalogue index, not the place on screen: a first row that shows
        // catalogue entry 5 sets 1 << 5, or 32. Bits already in the selection stay set.
        selection |= 1u << m_rowOf[i];
        rows[m_rowOf[i]].flags |= kRelatedRowSelected;
    }
    if (selection) ShellSeamsCurrent().runRelatedProgramsInstall(selection);
    return true;
}
