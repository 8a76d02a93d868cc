#pragma once
// The customer groups of the business: add, rename (moving the customers of the group
// when asked), delete the unused ones, find; in select mode a pick returns the group.
// Main thread.
#include "app/lists/LNameListWindow.h"

class LCustomerGroupListWindow : public LNameListWindow {
public:
    enum : int {
        kCommandAdd = 1001,
        kCommandDelete = 1002,
        kCommandRename = 1003,
        kCommandPick = 1005,
    };

    LCustomerGroupListWindow(LProfile& business, bool selectMode);

    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;

    void CustomerGroupAdd();
    void CustomerGroupRename();
    void CustomerGroupDelete();

    char chosenGroup[260] = {};
};

// Runs the list over owner: manage mode, or select mode answering the chosen group.
bool PickCustomerGroup(LViewHandle owner, LProfile& business, char* group260);
void ManageCustomerGroups(LViewHandle owner, LProfile& business);
