#pragma once
// "itemprop": shows, adds and edits one item of the catalogue. Every check runs before
// anything is stored; a save over someone else's change stores nothing. Connection
// thread only.
#include "app/webpages/LWebRecordEditorPage.h"

enum : int {
    kItemCodeId = 101,
    kItemDescriptionId = 102,
    kItemPriceId = 103,
    kItemTaxId = 201,
    kItemManageId = 301,
    kItemQuantityId = 302,
    kItemIdealId = 303,
    kItemWarnId = 304,
};


class LItemPropPage : public LWebRecordEditorPage {
public:
    explicit LItemPropPage(LWebRequest& request);
    void Load() override;
    void Build() override;
    bool Submit() override;
    void WriteControlScripts() override;

    int privileges = 0;
};
