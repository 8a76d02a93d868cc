#pragma once
// "chooseprofile": the business the session works in, among those its account may open;
// the choice is remembered as the account's "LastUsedProfiles". Connection thread only.
#include "framework/web/LWebDialog.h"

constexpr int kChooseProfileBusinessId = 104;

class LChooseProfilePage : public LWebDialog {
public:
    explicit LChooseProfilePage(LWebRequest& request);
    bool CheckAccess() override;
    void Build() override;
    bool Submit() override;
};
