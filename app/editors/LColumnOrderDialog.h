#pragma once
// The order of the seven item columns, edited row by row with 上に移動 and 下に移動; OK
// writes it into the caller's array (the grid's column order). Main thread.
#include "framework/gui/LDialog.h"

class LProfile;

enum : int {
    kColumnOrderListId = 105,
    kColumnOrderUpId = 107,
    kColumnOrderDownId = 108,
    kColumnOrderSelectionCommand = 7000,
};

class LColumnOrderDialog : public LDialog {
public:
    LColumnOrderDialog(LProfile* business, int* target, int count);

    bool Run(LViewHandle ownerView);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    static LColumnOrderDialog* Current();

    LProfile* profile;
    int order[8] = {};
    int* target;
    int count;

private:
    void FillRows();
    void Swap(int row, int other);
};
