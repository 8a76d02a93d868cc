/*
 * Drives the settings dialog: it builds pages as they are shown, saves them and runs sample
 * documents. A page that was filled while records could not be read is marked filledWhileRefused
 * and left out of saving, so its substitute values do not overwrite the stored ones. When the
 * folders are looked at again, a posted command tears such pages down and lets them be built
 * afresh. Only initialised pages take part in saving, unit changes and refreshes.
 */
#include "app/settings/LOptionsDialog.h"

#include <cstring>
#include <vector>

#include "app/records/LProfile.h"
#include "app/settings/BusinessFoldersOffer.h"
#include "app/settings/LOptionsPage.h"
#include "app/settings/OptionsPageTable.h"
#include "framework/core/LLog.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/store/LRecordRefusals.h"

namespace {
// While this is null, a sample command saves the pages and only writes a log line.
OptionsSampleRunner g_sampleRunner = nullptr;

// The folders were looked at again while the dialog stands (the web access page's offer):
// its pages are built again once the offer's own command has returned.
void FoldersLookedAt(void* context) {
    static_cast<LOptionsDialog*>(context)->PostCommand(kOptionsRefillRefusedPages);
}
}  // namespace

void OptionsSetSampleRunner(OptionsSampleRunner runner) { g_sampleRunner = runner; }

void LOptionsDialog::OnInit() {
    LPreferencesDialog::OnInit();
    // Each page stores what it shows: the button says so.
    SetButtonText(kCommandOK, "保存");
    BusinessFoldersAddWatcher(FoldersLookedAt, this);
}

void LOptionsDialog::OnDestroy() {
    // Must name the same function and context as OnInit did, or the watcher would be left calling
    // a dialog that is gone.
    BusinessFoldersRemoveWatcher(FoldersLookedAt, this);
    LPreferencesDialog::OnDestroy();
}

// A negative index follows the list's selection; any other switches to that page.
void LOptionsDialog::SwitchWatched(int index) {
    // Taken before the switch, so that afterwards the pages built by it can be told apart. A page
    // filled earlier, when reading worked, is not marked. The refusal scope has to be open before
    // the pages read their records.
    std::vector<bool> built;
    for (LPreferencesPage* page : m_pages) built.push_back(page->initialised);
    LRecordRefusalScope refusals;
    if (index < 0) LPreferencesDialog::OnCommand(kListSelectionChanged, 0);
    else SwitchTo(index);
    if (!refusals.Refused()) return;
    refusals.Explain(m_refusedWhy);
    for (size_t k = 0; k < m_pages.size(); k++)
        if (!built[k] && m_pages[k]->initialised) static_cast<LOptionsPage*>(m_pages[k])->filledWhileRefused = true;
}

void LOptionsDialog::RefillRefusedPages() {
    // A label that names a stored setting (the tax page's) follows it, as in a dialog
    // opened now.
    for (int index = 0; index < GetPageCount(); index++) {
        char label[260];
        OptionsPageLabel(business, index, label);
        RenamePage(index, label);
    }
    bool current = false;
    for (LPreferencesPage* page : m_pages) {
        auto* options = static_cast<LOptionsPage*>(page);
        if (!page->initialised || !options->filledWhileRefused) continue;
        // Destroyed pages are built again when next shown. Only the current one is rebuilt at
        // once, through SwitchWatched, which marks it again if reading is still refused.
        page->Destroy();
        page->initialised = false;
        options->filledWhileRefused = false;
        current = current || page->pageIndex == m_currentPage;
    }
    if (current) SwitchWatched(m_currentPage);
}

// Stores page by page and stops at the first refusal, bringing that page to the front; the pages
// before it have already been stored. Marked pages are passed over, and their names are joined in
// skipped as "「A」、「B」" when the caller wants them.
bool LOptionsDialog::AskPages(LStringLongTemplate<char>* skipped) {
    for (LPreferencesPage* page : m_pages) {
        if (!page->initialised) continue;
        if (static_cast<LOptionsPage*>(page)->filledWhileRefused) {
            if (skipped) skipped->AppendFormat("%s「%s」", skipped->GetLength() ? "、" : "", page->name);
            continue;
        }
        if (page->OnOK()) continue;
        SelectTreeViewItem(kPageList, page->listItem);
        OnCommand(kListSelectionChanged, 0);
        return false;
    }
    return true;
}

// Used before a sample; marked pages are passed over without a message.
bool LOptionsDialog::ValidateAllPages() { return AskPages(nullptr); }

bool LOptionsDialog::OnOK() {
    LStringLongTemplate<char> skipped;
    if (!AskPages(&skipped)) return false;
    if (skipped.GetLength()) {
        LStringLongTemplate<char> text;
        text.Format("データのフォルダを読めなかった間に開いたページ%sは、保存されている値を表示していないため、"
                    "保存しませんでした。\n\n%s",
                    skipped.GetText(), m_refusedWhy.GetText());
        // Shown once the other pages are stored; the dialog still closes.
        MessageBox(text.GetText(), "環境設定");
    }
    return true;
}

void LOptionsDialog::RefreshLogoPage() {
    for (LPreferencesPage* page : m_pages)
        // Every page of this dialog is an Options page.
        if (page->initialised && strcmp(page->name, "会社ロゴ") == 0) static_cast<LOptionsPage*>(page)->ShowStoredAgain();
}

void LOptionsDialog::ChangeLengthUnit(int units) {
    if (!business || units == business->measurementUnits) return;
    int old = business->measurementUnits;
    // Set before the pages are told, because they show lengths in the business's unit and receive
    // the old one as an argument.
    business->measurementUnits = units;
    for (LPreferencesPage* page : m_pages)
        if (page->initialised) static_cast<LOptionsPage*>(page)->ShowLengthsIn(old);
}

bool LOptionsDialog::OnCancel() {
    bool answer = LPreferencesDialog::OnCancel();
    // ChangeLengthUnit alters the business in memory at once, so cancelling loads its regional
    // options again.
    if (business) LoadRegionalOptions(*business);
    return answer;
}

void LOptionsDialog::OnCommand(int id, int extraDetail) {
    if (id == kListSelectionChanged) {
        SwitchWatched(-1);
        return;
    }
    if (id == kOptionsRefillRefusedPages) {
        RefillRefusedPages();
        return;
    }
    if (id == kOptionsLengthUnit) {
        ChangeLengthUnit(extraDetail);
        return;
    }
    // The sample ids run from kOptionsSampleInvoice to kOptionsSampleStatement, both included; the
    // id right after the first is no sample and goes to the base.
    if (id < kOptionsSampleInvoice || id > kOptionsSampleStatement || id == kOptionsSampleInvoice + 1) {
        LPreferencesDialog::OnCommand(id, extraDetail);
        return;
    }
    // A sample steps its draft counter back when it ends: a second one started from
    // inside the first's preview would step them back out of order.
    if (m_sampleRunning || !ValidateAllPages()) return;
    // The pages are stored by now, so the sample can read the settings as shown. The flag stays
    // set until the runner returns.
    m_sampleRunning = true;
    bool refresh = false;
    if (g_sampleRunner) refresh = g_sampleRunner(business, GetViewHandle(), id);
    else LLogFormat("No preview exists yet for the sample of command %d", id);
    m_sampleRunning = false;
    // These four kinds refresh the logo page whatever the runner answers; the others do so only
    // when it returns true.
    bool logoKinds = id == kOptionsSampleInvoice || id == kOptionsSampleCreditNote || id == kOptionsSampleOrder ||
                     id == kOptionsSampleQuote;
    if (refresh || logoKinds) RefreshLogoPage();
}
