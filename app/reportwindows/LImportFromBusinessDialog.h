#pragma once
// Copying items or customers from another business ("他の会社から品目をインポート",
// "他の会社から取引先をインポート") and taking customers from the address book
// ("アカウントを選択する"). The dialogs collect the ticked ids; the copying itself is
// app/reports' and runs under a progress window. Main thread.
#include <string>
#include <vector>

#include "app/editors/SharedDialogLayouts.h"
#include "app/records/BusinessList.h"
#include "app/reports/BusinessImports.h"
#include "framework/gui/LDialog.h"
#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LListViewSorter.h"

class LProfile;

enum : int {
    kImportBusinessListId = 104,
    kImportRecordListId = 107,
    kImportBusinessChanged = 1001,
};

void LayoutImportFromBusinessDialog(LWindow* window, int x, int y, int withButtons);

// The common part of the two business imports: the other businesses above, their
// records (ticked) below.
class LImportFromBusinessDialog : public LDialog {
public:
    ~LImportFromBusinessDialog() override;
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    // The folder of the chosen business ("" when none) and the ticked ids.
    std::string ChosenFolder() const;
    std::vector<std::string> TickedIds() const;

    static LImportFromBusinessDialog* Current();
    bool IsItems() const { return m_items; }

    // Both lists sort by their headers; prices and quantities as numbers.
    LListViewSorter businessSorter;
    LListColumnSorter recordSorter;

protected:
    LImportFromBusinessDialog(LProfile* business, bool items) : m_business(business), m_items(items) {}
    void FillRecords();

    LProfile* m_business;
    bool m_items;
    LBusinessList m_others;
};

class LItemImportFromBusinessDialog : public LImportFromBusinessDialog {
public:
    explicit LItemImportFromBusinessDialog(LProfile* business) : LImportFromBusinessDialog(business, true) {}
    bool OnOK() override;
};

class LCustomerImportFromBusinessDialog : public LImportFromBusinessDialog {
public:
    explicit LCustomerImportFromBusinessDialog(LProfile* business) : LImportFromBusinessDialog(business, false) {}
    bool OnOK() override;
};

class LAddressBookImportDialog : public LDialog {
public:
    // source: the vCard file or folder the people are read from.
    LAddressBookImportDialog(LProfile* business, const char* source) : m_business(business), m_source(source) {}
    ~LAddressBookImportDialog() override;
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    static LAddressBookImportDialog* Current();

private:
    LProfile* m_business;
    std::string m_source;
    std::vector<LAddressBookRow> m_rows;
};

// The list windows' import commands; true when something may have been imported (the
// list then reloads). The business imports do nothing without another business.
bool RunItemImportFromBusiness(LViewHandle owner, LProfile& business);
bool RunCustomerImportFromBusiness(LViewHandle owner, LProfile& business);
// Asks for the vCard file or folder first (starting where the last import read), then
// lists its people.
bool RunAddressBookImport(LViewHandle owner, LProfile& business);
