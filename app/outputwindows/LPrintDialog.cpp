/*
 * Lets the user pick a printer, a number of copies and either all pages or a range.
 * RunPrintDialogWindow refuses an empty printer list, then runs the dialog modally; OnInit fills
 * the controls from the caller's data, and OnOK brings the typed numbers into range and stores
 * them in the caller's LPrintChoice and destination buffer. UpdateRange keeps the page fields in
 * step with the radio buttons in between.
 */
#include "app/outputwindows/LPrintDialog.h"

#include <cstdio>
#include <cstdlib>

#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/platform/LPrintBackend.h"

namespace {

using D = LPrintDialog;
LPrintDialog* g_current = nullptr;
constexpr int kMaxCopies = 999;

// Laid out for the 480 by 195 size passed to Init: 18 + 444 leaves 18 at the right, and the print
// button ends there too, 362 + 100 = 462.
void MakeControls(LWindow* window, int x, int y, int withButtons) {
    window->CreateStaticTextAtRect(100, "プリンタ：", LStaticTextStyle(), x + 18, y + 16, 100, 21);
    window->CreatePullDownListAtRect(D::kDestinationId, x + 122, y + 14, 340, 21);
    window->CreateStaticTextAtRect(102, "部数：", LStaticTextStyle(), x + 18, y + 50, 100, 21);
    window->CreateTextInputAtRect(D::kCopiesId, LEditFlags(), x + 122, y + 48, 60);
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(D::kAllPagesId, "すべてのページ", x + 18, y + 84, 200, 21);
    window->CreateRadioButton(D::kPageRangeId, "ページ指定：", x + 18, y + 112, 120, 21);
    window->CreateTextInputAtRect(D::kFirstPageId, LEditFlags(), x + 142, y + 110, 60);
    window->CreateStaticTextAtRect(109, "～", LStaticTextStyle(), x + 210, y + 112, 20, 21);
    window->CreateTextInputAtRect(D::kLastPageId, LEditFlags(), x + 236, y + 110, 60);
    window->CreateSeparator(9501, x + 18, y + 144, 444);
    if (!withButtons) return;
    window->CreatePushButton(kCommandOK, "プリント", x + 362, y + 160, 100, 21);
    window->SetDefaultButton(kCommandOK);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 160, 100, 21);
    window->SetCancelButton(kCommandCancel);
}

// Text that does not start with a number, or an empty field, gives 0, which OnOK raises to a valid
// value.
int NumberOf(LWindow* window, int id) {
    char text[260];
    window->CopyControlText(id, text, sizeof text);
    return atoi(text);
}

}  // namespace

// Holds the caller's pointers, not copies. The destination buffer must have 260 bytes, and it and
// the choice must not be null, because OnInit and OnOK use them untested.
LPrintDialog::LPrintDialog(const char* const* destinations, int count, char* destination260, LPrintChoice* choice)
    : m_destinations(destinations), m_count(count), m_destination(destination260), m_choice(choice) {}

LPrintDialog* LPrintDialog::Current() { return g_current; }

void LPrintDialog::OnInit() {
    SetTitle("プリント");
    for (int i = 0; i < m_count; i++) AddPullDownItem(kDestinationId, m_destinations[i]);
    // Has to follow the loop: the caller's printer can be selected by name only once the list
    // holds it.
    SelectPullDownItemByTitle(kDestinationId, m_destination);
    char text[32];
    snprintf(text, sizeof text, "%d", m_choice->copies > 0 ? m_choice->copies : 1);
    SetControlText(kCopiesId, text);
    SetControlText(kFirstPageId, "1");
    SetControlText(kLastPageId, "1");
    SetCheck(kAllPagesId, 1);
    // Reads the radio button, so it comes after the check is set; the page fields start out
    // disabled.
    UpdateRange();
    CenterOnParent();
}

void LPrintDialog::UpdateRange() {
    bool range = GetCheck(kPageRangeId);
    EnableControl(kFirstPageId, range);
    EnableControl(kLastPageId, range);
}

void LPrintDialog::OnCommand(int id, int extraDetail) {
    if (id == kAllPagesId || id == kPageRangeId) UpdateRange();
    // The base class still gets every command, including the two handled here.
    LDialog::OnCommand(id, extraDetail);
}

bool LPrintDialog::OnOK() {
    int index = GetPullDownSelection(kDestinationId);
    // The index is tested first, so without a valid selection the caller's destination stays as it
    // was.
    if (index >= 0 && index < m_count) snprintf(m_destination, 260, "%s", m_destinations[index]);
    int copies = NumberOf(this, kCopiesId);
    // Held to 1 through kMaxCopies: 0 or an empty field becomes 1, and 5000 becomes 999.
    m_choice->copies = copies < 1 ? 1 : copies > kMaxCopies ? kMaxCopies : copies;
    // With all pages chosen, firstPage and lastPage keep the values the caller put in.
    if (GetCheck(kPageRangeId)) {
        int first = NumberOf(this, kFirstPageId), last = NumberOf(this, kLastPageId);
        // The first page is corrected before the last is compared with it, so 0 to 0 becomes 1 to
        // 1, and 5 to 2 becomes 5 to 5. The document's real page count is not checked here.
        if (first < 1) first = 1;
        if (last < first) last = first;
        m_choice->firstPage = first;
        m_choice->lastPage = last;
    }
    return true;
}

bool RunPrintDialogWindow(LWindow* parent, const char* const* destinations, int count, char* destination260,
                          LPrintChoice* choice) {
    // A dialog with nothing to choose would print nowhere and close without a word.
    if (count <= 0) {
        LMessageBoxOK(parent ? parent->GetViewHandle() : 0, kNoPrinterText, kNoPrinterTitle);
        return false;
    }
    LPrintDialog dialog(destinations, count, destination260, choice);
    LDialogGenData desc;
    desc.Init("プリント", 480, 195, MakeControls, false);
    g_current = &dialog;
    bool ok = dialog.DoModal(parent ? parent->GetViewHandle() : 0, desc);
    // Cleared before the dialog goes out of scope, so Current never returns a dead pointer.
    g_current = nullptr;
    return ok;
}
