#include "app/settings/LOptionsDialog.h"

#include <cstring>

#include "app/records/LProfile.h"
#include "app/settings/LOptionsPage.h"
#include "framework/core/LLog.h"
#include "framework/gui/LWindowCommands.h"

namespace {
OptionsSampleRunner g_sampleRunner = nullptr;
}  // namespace

void OptionsSetSampleRunner(OptionsSampleRunner runner) { g_sampleRunner = runner; }

void LOptionsDialog::OnInit() {
    LPreferencesDialog::OnInit();
    // Each page stores what it shows: the button says so.
    SetButtonText(kCommandOK, "保存");
}

bool LOptionsDialog::ValidateAllPages() { return LPreferencesDialog::OnOK(); }

void LOptionsDialog::RefreshLogoPage() {
    for (LPreferencesPage* page : m_pages)
        // Every page of this dialog is an Options page.
        if (page->initialised && strcmp(page->name, "会社ロゴ") == 0) static_cast<LOptionsPage*>(page)->ShowStoredAgain();
}

void LOptionsDialog::ChangeLengthUnit(int units) {
    if (!business || units == business->measurementUnits) return;
    int old = business->measurementUnits;
    business->measurementUnits = units;
    for (LPreferencesPage* page : m_pages)
        if (page->initialised) static_cast<LOptionsPage*>(page)->ShowLengthsIn(old);
}

bool LOptionsDialog::OnCancel() {
    bool answer = LPreferencesDialog::OnCancel();
    if (business) LoadRegionalOptions(*business);
    return answer;
}

void LOptionsDialog::OnCommand(int id, int extraDetail) {
    if (id == kOptionsLengthUnit) {
        ChangeLengthUnit(extraDetail);
        return;
    }
    if (id < kOptionsSampleInvoice || id > kOptionsSampleStatement || id == kOptionsSampleInvoice + 1) {
        LPreferencesDialog::OnCommand(id, extraDetail);
        return;
    }
    // A sample steps its draft counter back when it ends: a second one started from
    // inside the first's preview would step them back out of order.
    if (m_sampleRunning || !ValidateAllPages()) return;
    m_sampleRunning = true;
    bool refresh = false;
    if (g_sampleRunner) refresh = g_sampleRunner(business, GetViewHandle(), id);
    else LLogFormat("No preview exists yet for the sample of command %d", id);
    m_sampleRunning = false;
    bool logoKinds = id == kOptionsSampleInvoice || id == kOptionsSampleCreditNote || id == kOptionsSampleOrder ||
                     id == kOptionsSampleQuote;
    if (refresh || logoKinds) RefreshLogoPage();
}
