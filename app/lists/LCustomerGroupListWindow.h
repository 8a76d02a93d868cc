#pragma once
// The customer groups of the business: add, rename (moving the customers of the group
// when asked), delete the unused ones, find; in select mode a pick returns the group.
// Main thread.
#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LListWindow.h"

class LProfile;

class LCustomerGroupListWindow : public LListWindow {
public:
    enum : int {
        kListId = 101,
        kCommandAdd = 1001,
        kCommandDelete = 1002,
        kCommandRename = 1003,
        kCommandDoubleClick = 1004,
        kCommandPick = 1005,
        kCommandFind = 1006,
        kCommandFindNext = 1007,
    };

    LCustomerGroupListWindow(LProfile& business, bool selectMode);

    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void FillList() override { CustomerGroupListFill(); }

    void CustomerGroupListFill(const char* select = nullptr);
    void CustomerGroupAdd();
    void CustomerGroupRename();
    void CustomerGroupDelete();
    void CustomerGroupFind();
    void CustomerGroupFindNext();

    LListColumnSorter sorter;
    LProfile& profile;
    bool selectMode;
    char chosenGroup[260] = {};
};

// Runs the list over owner: manage mode, or select mode answering the chosen group.
bool PickCustomerGroup(LViewHandle owner, LProfile& business, char* group260);
void ManageCustomerGroups(LViewHandle owner, LProfile& business);
