#pragma once
// The tax-rate dialog ("税金"): the name and either the rate of a single tax or the two
// single taxes a combined one charges. "保存" stores the entry at once; a refusal is a
// tip at its control, which gets the focus back, with nothing stored; a rate is also
// checked as its field is left. A rename is carried into every recorded
// document under a progress window. Main thread.
#include "framework/gui/LDialog.h"

class LProfile;

enum : int {
    kTaxNameId = 103,
    kTaxSingleId = 106,
    kTaxRateId = 107,
    kTaxCombinedId = 108,
    kTaxFirstId = 110,
    kTaxSecondId = 112,
    kTaxCompoundId = 114,
    kTaxZeroRateId = 115,
};

void LayoutTaxRateDialog(LWindow* window, int x, int y, int withButtons);

class LTaxRateDialog : public LDialog {
public:
    // entry: the entry edited, 0 for a new one.
    LTaxRateDialog(int entry, LProfile* business) : m_entry(entry), m_business(business) {}
    ~LTaxRateDialog() override;

    // True when the entry was stored.
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void UpdateControls() override;
    void OnHelp() override;

    // The dialog being run (null when none), for tests that answer it.
    static LTaxRateDialog* Current();

private:
    // The rate field was left: a rate that does not read is refused there at once.
    void OnRateLeft();

    char m_formerName[260] = {};
    // The rate text last checked when the field was left: left again unchanged, it is
    // not refused a second time.
    char m_rateLeft[260] = {};
    int m_entry;
    LProfile* m_business;
};

// Renames the tax in every recorded document under the progress window "税金名を変更";
// true when every record was done. entry: the renamed entry (see LTaxRenameArgs).
bool RunTaxRename(LViewHandle parentView, LProfile& business, const char* oldName, const char* newName,
                  int entry = 0);
