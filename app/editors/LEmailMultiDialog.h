#pragma once
// Where the messages of several documents go: all to one typed address list, or each
// to its customer's own address, skipping or asking for a customer without one. The
// caller reads the answer after OK. Main thread.
#include "framework/gui/LDialog.h"

class LEmailMultiDialog : public LDialog {
public:
    enum : int {
        kGroupId = 101,
        kAllToOneId = 102,
        kAddressId = 103,
        kToCustomersId = 104,
        kMissingGroupId = 105,
        kPromptId = 106,
        kSkipId = 107,
    };
    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    // "複数にメールを送信", 480 x 267; true for OK.
    bool Run(LViewHandle parent);

    bool allToOne = false;
    char address[260] = {};
    bool toCustomers = false;
    bool promptWhenMissing = false;
    bool skipWhenMissing = false;

private:
    void EnableChoices();
};

void CreateEmailMultiControls(LWindow* window, int x, int y, int withButtons);
