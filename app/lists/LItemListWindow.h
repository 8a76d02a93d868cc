#pragma once
// The items of the business: a live search over code and name, add and edit (the item
// sheet), delete (refused for an item a recurring invoice uses), the tax set straight in
// a drop-down cell, and find. In select mode a pick returns the item's code. No summary
// line: the status bar keeps the banner. Main thread.
#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LListWindow.h"

class LProfile;

// The windows the list opens that live above the lists (imports, the inventory report);
// an empty entry disables its command. The imports answer true when the list is to reload.
struct LItemListOpeners {
    bool (*csvImport)(LViewHandle owner, LProfile& business) = nullptr;           // command 4022
    bool (*importFromBusiness)(LViewHandle owner, LProfile& business) = nullptr;  // command 4023
    void (*inventoryReport)(LWindow* owner, LProfile* business) = nullptr;        // command 4024
};
LItemListOpeners& ItemListOpeners();

class LItemListWindow : public LListWindow, public LListViewExtColumnHandler {
public:
    enum : int {
        kListId = 101,
        kSearchLabelId = 102,
        kSearchId = 103,
        kClearId = 104,
        kCommandNew = 1001,
        kCommandDelete = 1002,
        kCommandEdit = 1003,
        kCommandDoubleClick = 1004,
        kCommandPick = 1005,
        kCommandSearchChanged = 1023,
        kCommandFind = 2005,
        kCommandFindNext = 2006,
        kCommandCsvImport = 4022,
        kCommandImportFromBusiness = 4023,
        kCommandReport = 4024,
    };
    enum : int { kColumnCode, kColumnName, kColumnTax, kColumnPrice, kColumnQuantity, kColumnLastUsed };

    LItemListWindow(LProfile& business, bool selectMode);
    ~LItemListWindow() override;

    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnLayout(int width, int height) override;
    void FillList() override;
    // Fills, then selects the row of code.
    void FillListSelecting(const char* code);
    // The tax cells' drop-down and choice; a pull-down cell opens with (list, column, row).
    void OnFillList(int listId, int column, int row) override;
    void OnItemChosen(int listId, int row, int column, int index, const char* title) override;
    void FillTaxDropDown();
    void OnTaxChosen(int row, int index);
    // Select mode: the code of the first selected row into selectedItemCode.
    bool TakeItemSelection();

    LListColumnSorter sorter;
    LProfile& profile;
    bool selectMode;
    bool ready = false;
    char selectedItemCode[260] = {};

private:
    void NewOrEdit(bool edit);
    void DeleteSelected();
    void ShowMenu();
};

// The item list in select mode over owner; true with the picked code in code260.
bool PickItem(LViewHandle owner, LProfile& business, char* code260);
// The main window's item list (opener 1306).
void RunItemList(LWindow& owner, LProfile& business);
