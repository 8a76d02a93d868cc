#pragma once
// The dialogs "複数の会社" and "複数の通貨": switch the open business, add one (the quick
// start for a company, the currency format for a currency business) and delete one.
// Every row keeps its folder, so each step acts on exactly the business chosen. Main
// thread.
#include <cstdint>

#include "app/records/BusinessList.h"
#include "framework/gui/LDialog.h"

class LProfile;

enum : int {
    kBusinessListId = 103,
    kBusinessAddId = 106,
    kBusinessDeleteId = 107,
    kCurrencyChangeId = 107,
    kCurrencyDeleteId = 108,
    kBusinessSelectionChanged = 1002,
    kCurrencyDoubleClick = 1001,
};

void LayoutMultipleBusinessDialog(LWindow* window, int x, int y, int withButtons);
void LayoutMultipleCurrenciesDialog(LWindow* window, int x, int y, int withButtons);

class LMultipleBusinessDialog : public LDialog {
public:
    explicit LMultipleBusinessDialog(LProfile* business) : m_business(business) {}
    ~LMultipleBusinessDialog() override;
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void UpdateControls() override;
    void OnHelp() override;
    void FillList();

    static LMultipleBusinessDialog* Current();

private:
    void AddBusiness();
    void DeleteBusiness();
    // The business of the selected row; -1 when none.
    int64_t SelectedBusiness() const;

    LProfile* m_business;
    LBusinessList m_list;
};

class LMultipleCurrenciesDialog : public LDialog {
public:
    explicit LMultipleCurrenciesDialog(LProfile* business) : m_business(business) {}
    ~LMultipleCurrenciesDialog() override;
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void UpdateControls() override;
    void OnHelp() override;
    void FillList();

    static LMultipleCurrenciesDialog* Current();

private:
    void AddCurrency();
    void ChangeCurrency();
    void DeleteCurrency();
    int64_t SelectedMember() const;

    LProfile* m_business;
    LBusinessList m_family;
};

// The dialogs over the main window; true when the open business changed.
bool RunMultipleBusinessesDialog(LProfile& business, LViewHandle ownerView);
bool RunMultipleCurrenciesDialog(LProfile& business, LViewHandle ownerView);
