#pragma once
// "userprop": adds or edits one web account (administrators only). No password ever goes
// into the page; an existing account keeps its password when both password fields are
// left empty. Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"
#include "framework/web/LWebListTable.h"

enum : int {
    kUserNameId = 101,
    kUserEmailId = 102,
    kUserPasswordId = 103,
    kUserRetypeId = 104,
    kUserEnabledId = 200,
    kUserAdministratorId = 301,
    kUserUserId = 302,
    kUserViewOnlyId = 303,
    kUserFirstBusinessId = 400,
};

class LUserPropPage : public LWebRecordEditorPage {
public:
    explicit LUserPropPage(LWebRequest& request);
    bool CheckAccess() override;
    bool SubmitPermitted() override { return true; }
    void WriteHead() override { LWebPage::WriteHead(); }
    void Load() override;
    void Build() override;
    bool Submit() override;
    // One check box per business; profiles and privileges of the edited account (null
    // for a new one).
    void WriteBusinessTable(const char* profiles, int privileges);

    LWebListTable businessTable;
};

// "userdelete": deletes a web account after confirmation (administrators only).
void WebHandleUserDelete(LWebRequest& request);
