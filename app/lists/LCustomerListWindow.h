#pragma once
// The customers of the business, filtered by group and by whether dormant ones show:
// add, edit (the customer sheet), delete, the sales person and group changed in their
// cells, balances recalculated for the selected customers, find, and new documents for
// the selected customer. In select mode a pick returns the customer's name. Main thread.
#include <string>
#include <vector>

#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LListWindow.h"

class LProfile;

// The windows the list opens for one customer that live with other issues' editors; an
// empty entry disables its command. Each gets the customer's name and answers true when
// it recorded something.
struct LCustomerListOpeners {
    bool (*newQuote)(LViewHandle owner, LProfile& business, const char* customer) = nullptr;
    bool (*newOrder)(LViewHandle owner, LProfile& business, const char* customer) = nullptr;
    bool (*newInvoice)(LViewHandle owner, LProfile& business, const char* customer) = nullptr;
    bool (*newPayment)(LViewHandle owner, LProfile& business, const char* customer) = nullptr;
    // The customer group list (manage mode).
    void (*manageGroups)(LViewHandle owner, LProfile& business) = nullptr;
    // The imports from a CSV file (4022), another business (4023) and the address book
    // (4024); true when the list is to reload.
    bool (*csvImport)(LViewHandle owner, LProfile& business) = nullptr;
    bool (*importFromBusiness)(LViewHandle owner, LProfile& business) = nullptr;
    bool (*importAddressBook)(LViewHandle owner, LProfile& business) = nullptr;
};
LCustomerListOpeners& CustomerListOpeners();

// The choices the outputs ask of the desktop that tests answer: a folder (path260 out)
// and the target of a CSV file (path260: the start folder in, the chosen file out).
struct LCustomerOutputSeams {
    bool (*chooseFolder)(LViewHandle owner, const char* text, const char* startFolder, char* path260) = nullptr;
    bool (*chooseCsvPath)(LViewHandle owner, const char* title, char* path260) = nullptr;
};
LCustomerOutputSeams& CustomerOutputSeams();

class LPopupMenu;
struct ReportTable;

class LCustomerListWindow : public LListWindow, public LListViewExtColumnHandler {
public:
    enum : int {
        kListId = 101,
        kGroupLabelId = 111,
        kGroupFilterId = 112,
        kShowDormantId = 121,
        kCommandNew = 1001,
        kCommandDelete = 1002,
        kCommandEdit = 1003,
        kCommandDoubleClick = 1004,
        kCommandPick = 1005,
        kCommandChangeSalesPerson = 1006,
        kCommandChangeGroup = 1007,
        kCommandNewInvoice = 1011,
        kCommandPayment = 1012,
        kCommandNewQuote = 1025,
        kCommandNewOrder = 1026,
        kCommandGroupChanged = 1031,
        kCommandManageGroups = 4001,
        kCommandFind = 4050,
        kCommandFindNext = 4051,
        kCommandRecalculate = 4060,
        kCommandStatement = 1013,
        kCommandStatementMenu = 1014,
        kCommandPrintStatement = 2001,
        kCommandPreviewStatement = 2002,
        kCommandEmailStatement = 2003,
        kCommandFaxStatement = 2004,
        kCommandSaveStatement = 2005,
        kCommandReportPreview = 2006,
        kCommandReportPrint = 2007,
        kCommandReportEmail = 2008,
        kCommandReportFax = 2009,
        kCommandReportPdf = 2010,
        kCommandReportCsv = 2011,
        kCommandReportSaveMenu = 2012,
        kCommandLabelPreview = 2014,
        kCommandLabelPrint = 2015,
        kCommandLabelEmail = 2016,
        kCommandLabelFax = 2017,
        kCommandLabelPdf = 2018,
        kCommandEmailCustomer = 3001,
        kCommandMailMerge = 4021,
        kCommandEnvelopePrint = 5001,
        kCommandEnvelopePreview = 5002,
        kCommandEnvelopePdf = 5005,
    };
    enum : int { kColumnName, kColumnBalance, kColumnDue, kColumnLastInvoice, kColumnSalesPerson, kColumnGroup, kColumnPhone };

    LCustomerListWindow(LProfile& business, bool selectMode);
    ~LCustomerListWindow() override;

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnLayout(int width, int height) override;
    void FillList() override;
    void OnTimer(int id) override;
    // The drop-down cells of the sales person and group columns.
    void OnFillList(int listId, int column, int row) override;
    void OnItemChosen(int listId, int row, int column, int index, const char* title) override;
    void FillDropDown(int column);
    void CellEdited(int row, int column, const char* text);

    // "全て", then every group; the last choice selected again.
    void FillGroupPullDown();
    // Fills, then selects the row of name.
    void FillListSelecting(const char* name);
    // The customer report's rows: the listed customers in the list's order, every column
    // as shown but the group.
    void Generate(ReportTable& table);

    LListColumnSorter sorter;
    LProfile& profile;
    bool selectMode;
    bool ready = false;
    char selectedCustomerId[260] = {};

private:
    void NewOrEdit(bool edit);
    void DeleteSelected();
    void Recalculate();
    // The sales person or group of every selected customer.
    void ChangeSelected(int column);
    void OpenDocument(int command);
    void ShowMenu();
    bool SelectedName(char (&name)[260]) const;

    // The outputs (CustomerListOutputs.cpp). True when id is one of theirs.
    bool OnOutputCommand(int id);
    // The three output submenus at the end of the list mode's context menu.
    void AddContextSubmenus(LPopupMenu& menu) override;
    // The selected customers' names in the list's order.
    std::vector<std::string> SelectedNames() const;
    void StatementCommand(int id);
    void EnvelopeCommand(int id);
    void LabelCommand(int id);
    void ReportCommand(int id);
    void EmailCustomer();
    void ExportMailMerge();
    void ShowOutputMenu(int id);
};

// The customer list in select mode for the document editors: the picked customer's name
// (260 bytes); false when none was picked.
bool PickCustomer(LViewHandle owner, LProfile& business, char* name260);
