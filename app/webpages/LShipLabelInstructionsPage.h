#pragma once
// "shiplabelinstructions": the instructions printed on an invoice's shipping label,
// kept in the session for the label's download. Connection thread only.
#include "framework/web/LWebDialog.h"

class LShipLabelInstructionsPage : public LWebDialog {
public:
    explicit LShipLabelInstructionsPage(LWebRequest& request);
    bool CheckAccess() override;
    void Build() override;
    bool Submit() override;
};
