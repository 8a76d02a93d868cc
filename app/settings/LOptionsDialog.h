#pragma once
// The Options dialog's frame over the preferences dialog: OK saves ("保存"), and the
// pages' requests for a sample document (2000 to 2007) are served here once every
// page built so far accepts its values. Main thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LPreferencesDialog.h"

class LProfile;

enum : int {
    kOptionsSampleInvoice = 2000,
    kOptionsSampleCreditNote = 2002,
    kOptionsSamplePackingSlip = 2003,
    kOptionsSampleOrder = 2004,
    kOptionsSampleQuote = 2005,
    kOptionsSamplePaymentReceipt = 2006,
    kOptionsSampleStatement = 2007,
    // Sent by the regional page with the chosen unit of length (0 mm, 1 in) as detail.
    kOptionsLengthUnit = 2010,
    // Posted once the data folders were made private while the dialog stands.
    kOptionsRefillRefusedPages = 2011,
};

class LOptionsDialog : public LPreferencesDialog {
public:
    explicit LOptionsDialog(LProfile* business = nullptr) : LPreferencesDialog("EmbeddedSheet"), business(business) {}

    void OnInit() override;
    void OnDestroy() override;
    void OnCommand(int id, int extraDetail) override;
    // Every built page's OnOK but those built while a folder was refused, which are
    // not saved (the user is told which); as ValidateAllPages otherwise.
    bool OnOK() override;
    // The unit chosen but not saved goes back to the stored one.
    bool OnCancel() override;

    // Every built page's OnOK in page order; the first refusing page becomes current
    // and the later ones are not asked. A page built while a folder was refused is not
    // asked: nothing it shows is written.
    bool ValidateAllPages();
    // The pages built while a folder was refused are built again from the records (the
    // current one at once, the others when next shown).
    void RefillRefusedPages();
    // The logo page, when built, shows the stored logo again (a sample's preview can
    // change it).
    void RefreshLogoPage();
    // The business shows lengths in units (0 mm, 1 in) from now on, in memory only: the
    // regional page stores it with the dialog's OK. Built pages convert what they show
    // once, so a length is never read in a unit it was not typed in.
    void ChangeLengthUnit(int units);

    LProfile* business;  // not owned

private:
    // Shows page index (below 0: the one chosen in the list), watching the record store:
    // a page built while it refused a folder is marked so.
    void SwitchWatched(int index);
    bool AskPages(LStringLongTemplate<char>* skipped);

    bool m_sampleRunning = false;
    // Why the pages marked were refused (the folder and the way out).
    LStringLongTemplate<char> m_refusedWhy;
};

// What a sample command runs over the dialog's view once the pages accepted; the
// preview side installs it. Null (the default): nothing is shown. Answers whether the
// logo page should be refreshed.
using OptionsSampleRunner = bool (*)(LProfile* business, LViewHandle owner, int command);
void OptionsSetSampleRunner(OptionsSampleRunner runner);
