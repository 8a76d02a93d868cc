#pragma once
// The tax page ("税率"): the business's tax list with add, edit, delete and reset, the
// tax new items get, and how taxes show on documents. The list's changes are stored at
// once by the dialog, delete and reset; the options below it on "保存". Main thread.
#include <string>
#include <vector>

#include "app/records/TaxDeletion.h"
#include "app/settings/LOptionsPage.h"
#include "framework/gui/LListViewSorter.h"

enum : int {
    kTaxListId = 10002,
    kTaxAddId = 10004,
    kTaxEditId = 10005,
    kTaxDeleteId = 10006,
    kTaxResetId = 10007,
    kTaxDefaultId = 10009,
    kTaxInclusiveId = 10011,
    kTaxDefaultExemptId = 10012,
    kTaxCombinedSeparatelyId = 10013,
    kTaxRateColumnId = 10014,
    kTaxShowPercentageId = 10016,
    kTaxShowNameId = 10018,
    kTaxAmountColumnId = 10019,
    kTaxSharedNameNoticeId = 10020,
    kTaxListSelectionCommand = 12429,
    kTaxRefillDefaultCommand = 1001,
};

void LayoutTaxPage(LWindow* window, int x, int y, int withButtons);

class LTaxOptionsPage : public LOptionsPage {
public:
    using LOptionsPage::LOptionsPage;

    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    // Finishes a delete that was stopped before every record followed it.
    void OnPageShown() override;

    void FillTaxList();
    void FillDefaultRateChoice();
    void DeleteTaxRates();
    void ResetTaxRates();
    // Asks, then takes each of names off the recorded documents and renames it "なし"
    // wherever documents still name it.
    void RemoveFromRecordedDocuments(const std::vector<std::string>& names, TaxRemoval why);

    // The page while it is built (null when none), for tests that work it.
    static LTaxOptionsPage* Current();
    ~LTaxOptionsPage() override;

private:
    void AddEntry();
    void EditEntry();

    LListViewSorter m_sorter;
};

// Asks for a country and gives the business that country's taxes; true when confirmed.
bool RunTaxCountryWizard(LProfile& business, LViewHandle parentView);
