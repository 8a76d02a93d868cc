#pragma once
// Creates a sales person, or renames one: the new name reaches every document and
// customer that named the old one (exact names), and the record moves only once they
// all did. Main thread.
#include "framework/gui/LDialog.h"

class LProfile;

enum : int {
    kSalesPersonBoxId = 101,
    kSalesPersonNameId = 102,
    kSalesPersonLabelId = 103,
};

class LSalesPersonDialog : public LDialog {
public:
    LSalesPersonDialog(LProfile* business, char* name) : business(business), name(name) {}

    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnHelp() override;
    void OnCommand(int id, int extraDetail) override;

    LProfile* business;
    // The caller's 260 bytes: in the name to edit ("" to create), out the stored name.
    char* name;
};

void SalesPersonDialogLayout(LWindow* window, int x, int y, int withButtons);
// Runs the dialog over parent; true for OK with name holding the stored name.
bool ShowSalesPersonDialog(LWindow& parent, LProfile& business, char* name);
