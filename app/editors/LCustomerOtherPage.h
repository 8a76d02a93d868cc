#pragma once
// The sheet's page "その他": shipping address, delivery method, tax exemption, payment
// terms, sales person, notes and group. It saves only when it was shown, after the
// customer page stored the record under its final name. Main thread.
#include "app/editors/TypedFields.h"
#include "framework/gui/LPropertyPage.h"

struct LCustomerSheetState;
struct LDialogGenData;

enum : int {
    kCustomerShipAddressId = 10602,
    kCustomerMethodId = 10604,
    kCustomerTaxExemptId = 10606,
    kCustomerTermsId = 10608,
    kCustomerTermsDaysId = 10610,
    kCustomerSalesPersonId = 10612,
    kCustomerNotesId = 10614,
    kCustomerGroupId = 10616,
    kCustomerGroupButtonId = 10618,
};

class LCustomerOtherPage : public LPropertyPage {
public:
    explicit LCustomerOtherPage(LCustomerSheetState& state);
    static void Describe(LDialogGenData& description);

    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnPageActivate() override;
    void OnPageDeactivate() override;

    // The group combo: "デフォルト" first unless a group of that name exists, then the
    // groups as the store lists them.
    void RefillCustomerGroupCombo();
    // The group list in select mode; the chosen group shows in the combo.
    void ChooseCustomerGroup();
    // The days typed (full-width digits too): false after refusing them at their field
    // when they do not read or lie outside 1..365 while the field is in use; the stored
    // or default days (within the range) while the field is not.
    bool TermsDays(int& days);

private:
    LCustomerSheetState& m_state;
    LTypedFields m_typed;
};
