/*
 * Runs a modal form that creates or changes one tax entry in the "Tax" record of the business's
 * "Misc" folder, then carries a changed name into the recorded documents. OnInit fills the
 * controls from the record; OnOK opens the record afresh, passes the form to TaxStoreEntry and
 * writes the record only when that accepts it. The rename comes after the write and starts from
 * the name OnInit kept in m_formerName. An entry number below 1 stands for a new tax.
 */
#include "app/settings/LTaxRateDialog.h"

#include <cstdio>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/DataRewrites.h"
#include "app/records/LProfile.h"
#include "app/records/TaxEntries.h"
#include "app/records/TaxSettings.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LFocusLater.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The innermost dialog inside Run, not owned.
LTaxRateDialog* g_current = nullptr;
// Registered by OnInit as the rate field's end-edit command and routed to OnRateLeft by OnCommand,
// so it must differ from the control ids.
constexpr int kRateLeftCommand = 2001;

// Both objects belong to the caller, because OnOK needs the table again to write the record. In a
// record just created, "TaxSystem" reads as its default 0, which means no entries.
void OpenTax(const LProfile& business, LRecordTable& misc, LRecord& tax) {
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenOrCreateRecord(tax, "Tax");
}

class LTaxRenameTask : public LProgressTask {
public:
    LTaxRenameTask(LProfile& business, const char* oldName, const char* newName, int entry)
        : LProgressTask("税金名を変更") {
        // The profile is borrowed and must outlive the task. The names are copied, and snprintf
        // cuts one that does not fit its array.
        args.profile = &business;
        args.entry = entry;
        snprintf(args.oldName, sizeof args.oldName, "%s", oldName);
        snprintf(args.newName, sizeof args.newName, "%s", newName);
    }
    int Run() override {
        SetStatusText("税金名を変更", 0);
        BeginIndeterminateProgress();
        // A stop before the work begins returns 1, since 0 would read as success in RunTaxRename.
        if (IsStopRequested()) return 1;
        return RenameTaxEverywhere(*this, args);
    }
    LTaxRenameArgs args;
};

}  // namespace

// A result of 0 is not enough: a requested stop also counts as unfinished.
bool RunTaxRename(LViewHandle parentView, LProfile& business, const char* oldName, const char* newName, int entry) {
    LTaxRenameTask task(business, oldName, newName, entry);
    return task.Execute(parentView) == 0 && !task.IsStopRequested();
}

// Run's dialog is 480 wide, so with x = 0 the rows end at 18 + 444 = 462 and leave the same margin
// of 18 on the right.
void LayoutTaxRateDialog(LWindow* window, int x, int y, int withButtons) {
    LStaticTextStyle style;
    LEditFlags flags;
    window->CreateRadioButtonGroup();
    window->CreateStaticTextAtRect(104, "税金名：", style, x + 18, y + 16, 214, 21);
    window->CreateTextInputAtRect(kTaxNameId, flags, x + 240, y + 14, 222);
    window->CreateRadioButton(kTaxSingleId, "単一税率(%)：", x + 18, y + 46, 219, 21);
    window->CreateTextInputAtRect(kTaxRateId, flags, x + 243, y + 46, 219);
    window->CreateRadioButton(kTaxCombinedId, "複合税率：", x + 18, y + 78, 444, 21);
    window->CreateStaticTextAtRect(111, "税率1：", style, x + 42, y + 106, 221, 21);
    window->CreatePullDownListAtRect(kTaxFirstId, x + 264, y + 104, 198, 21);
    window->CreateStaticTextAtRect(113, "税率2：", style, x + 42, y + 136, 221, 21);
    window->CreatePullDownListAtRect(kTaxSecondId, x + 264, y + 134, 198, 21);
    window->CreateCheckBox(kTaxCompoundId, "税率1の後に税率2を適用する複利計算", x + 42, y + 164, 420, 21);
    window->CreateCheckBox(kTaxZeroRateId, "ゼロパーセント（0％）を表示する", x + 18, y + 200, 444, 21);
    window->CreateSeparator(9501, x + 18, y + 226, 444);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 242);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 242, 100, 21);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + 362, y + 242, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

// Keeps Current from handing out a destroyed dialog.
LTaxRateDialog::~LTaxRateDialog() {
    if (g_current == this) g_current = nullptr;
}

LTaxRateDialog* LTaxRateDialog::Current() { return g_current; }

// Returns false without showing anything when there is no business. The previous dialog is put
// back afterwards, so Current is right again for an outer dialog when an inner one closes.
bool LTaxRateDialog::Run(LViewHandle ownerView) {
    if (!m_business) return false;
    LDialogGenData desc;
    desc.Init("税金", 480, 279, LayoutTaxRateDialog, false);
    LTaxRateDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

void LTaxRateDialog::OnInit() {
    LRecordTable misc;
    LRecord tax;
    OpenTax(*m_business, misc, tax);
    int count = tax.GetInt("TaxSystem", 0);
    char name[260], combined[260];
    // A combined tax needs two other entries. A new one can use both of 2 existing entries, while
    // editing one of 2 leaves a single candidate, so editing needs 3.
    bool combinedPossible = m_entry < 1 ? count >= 2 : count >= 3;
    if (combinedPossible) {
        for (int i = 1; i <= count; i++) {
            GetTaxCombined(tax, i, combined);
            // The edited entry and combined entries are left out, so a combined tax is built from
            // single taxes other than itself.
            if (i == m_entry || combined[0]) continue;
            GetTaxName(tax, i, name);
            // Each item carries its entry number because skipped entries shift the positions: if
            // entry 1 is combined, entry 2 sits at position 0. OnOK reads the number back.
            for (int id : {kTaxFirstId, kTaxSecondId})
                SetPullDownItemData(id, AddPullDownItem(id, name), i);
        }
    } else {
        // UpdateControls sets the lists and the check box again but does not touch the radio
        // button, which therefore stays disabled.
        for (int id : {kTaxCombinedId, kTaxFirstId, kTaxSecondId, kTaxCompoundId}) EnableControl(id, false);
    }
    if (m_entry < 1) {
        SetCheck(kTaxZeroRateId, 1);
        SetCheck(kTaxSingleId, 1);
        SetControlText(kTaxNameId, "消費税");
    } else {
        GetTaxName(tax, m_entry, name);
        SetControlText(kTaxNameId, name);
        // Stays empty for a new entry, which is how OnOK knows there is nothing to rename.
        snprintf(m_formerName, sizeof m_formerName, "%s", name);
        GetTaxCombined(tax, m_entry, combined);
        TaxCombinedParts parts;
        // Combined text that cannot be split falls through to the single-rate branch.
        if (combined[0] && SplitCombinedTaxText(combined, parts)) {
            SetCheck(kTaxCombinedId, 1);
            SelectPullDownItemByTitle(kTaxFirstId, parts.first);
            SelectPullDownItemByTitle(kTaxSecondId, parts.second);
            SetCheck(kTaxCompoundId, parts.compound ? 1 : 0);
        } else {
            SetCheck(kTaxSingleId, 1);
            double rate = 0, second = 0;
            bool compound = false;
            GetTaxRate(tax, m_entry, rate, second, compound);
            char text[260];
            FormatPercent(*m_business, text, rate);
            SetControlText(kTaxRateId, text);
            char key[64];
            // The flag is stored per entry number, such as "ZeroRate3" for entry 3; a missing key
            // reads as off.
            snprintf(key, sizeof key, "ZeroRate%d", m_entry);
            SetCheck(kTaxZeroRateId, tax.GetBool(key, 0) ? 1 : 0);
        }
    }
    SetEndEditCommand(kTaxRateId, kRateLeftCommand);
    SetButtonText(kCommandOK, "保存");
    SetButtonText(kCommandCancel, "戻る");
    // Must follow the checks above, because the enabled state is derived from the radio buttons.
    UpdateControls();
}

// Choosing the combined tax clears the zero-rate box; going back to a single rate enables the box
// but does not restore its tick.
void LTaxRateDialog::UpdateControls() {
    bool combined = GetCheck(kTaxCombinedId);
    EnableControl(kTaxFirstId, combined);
    EnableControl(kTaxSecondId, combined);
    EnableControl(kTaxCompoundId, combined);
    EnableControl(kTaxRateId, !combined);
    if (combined) SetCheck(kTaxZeroRateId, 0);
    EnableControl(kTaxZeroRateId, !combined);
}

void LTaxRateDialog::OnCommand(int id, int extraDetail) {
    if (id == kTaxSingleId || id == kTaxCombinedId) {
        UpdateControls();
        return;
    }
    if (id == kRateLeftCommand) {
        OnRateLeft();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

bool LTaxRateDialog::OnOK() {
    TaxEntryForm form;
    GetControlText(kTaxNameId, form.name);
    form.combined = GetCheck(kTaxCombinedId);
    GetControlText(kTaxRateId, form.rateText);
    form.compound = GetCheck(kTaxCompoundId);
    form.showZeroRate = GetCheck(kTaxZeroRateId);
    LRecordTable misc;
    LRecord tax;
    OpenTax(*m_business, misc, tax);
    // The names from the entries themselves: a list shows a long name shortened.
    form.firstChoice = GetPullDownSelection(kTaxFirstId);
    form.secondChoice = GetPullDownSelection(kTaxSecondId);
    // A negative position means nothing is chosen, and the name then stays as the form started it.
    if (form.firstChoice >= 0) GetTaxName(tax, int(GetPullDownItemData(kTaxFirstId, form.firstChoice)), form.firstName);
    if (form.secondChoice >= 0)
        GetTaxName(tax, int(GetPullDownItemData(kTaxSecondId, form.secondChoice)), form.secondName);
    int stored = 0;
    TaxEntryField field = TaxEntryField::kNone;
    const char* message = nullptr;
    if (!TaxStoreEntry(tax, form, m_entry, m_formerName, m_business->currencyFormat.decimalSeparator, stored, field,
                       message)) {
        // A refusal that names no particular field is shown at the name.
        int control = field == TaxEntryField::kRate     ? kTaxRateId
                      : field == TaxEntryField::kFirst  ? kTaxFirstId
                      : field == TaxEntryField::kSecond ? kTaxSecondId
                                                        : kTaxNameId;
        ShowBubbleTip(control, message);
        SetDefaultControl(control);
        return false;
    }
    if (!misc.WriteRecord(tax)) {
        MessageBox("税率を保存できませんでした。", "エラー");
        return false;
    }
    // Read back from the record, so that the comparison uses the name as stored rather than as
    // typed.
    char name[260];
    GetTaxName(tax, stored, name);
    // The result is not examined: the entry is already written, so the dialog reports success even
    // when the rename is stopped. The comparison is exact, so a change of letter case also counts
    // as a rename.
    if (m_formerName[0] && strcmp(m_formerName, name) != 0)
        RunTaxRename(GetViewHandle(), *m_business, m_formerName, name, stored);
    return true;
}

void LTaxRateDialog::OnRateLeft() {
    if (GetCheck(kTaxCombinedId)) return;
    char text[260];
    GetControlText(kTaxRateId, text);
    if (strcmp(text, m_rateLeft) == 0) return;
    // Remembered before the check, so the same refused text does not hold the focus again. The
    // buffer starts empty, so leaving a field that was empty from the start is not refused here.
    snprintf(m_rateLeft, sizeof m_rateLeft, "%s", text);
    double rate = 0;
    const char* refusal = TaxRateRefusal(TaxReadRateText(text, m_business->currencyFormat.decimalSeparator, rate));
    if (!refusal) return;
    ShowBubbleTip(kTaxRateId, refusal);
    // The focus is moving away right now: it comes back once that move is done.
    FocusControlLater(*this, kTaxRateId);
}

void LTaxRateDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "taxrate"); }
