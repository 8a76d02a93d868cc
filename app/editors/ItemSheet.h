#pragma once
// The item sheet "品目": the item page (code, description, price, tax) and the stock page
// ("在庫"), both over the caller's code buffer; checks and the save are the records'
// item rules, which the web item page shares. Main thread.
#include "app/editors/TypedFields.h"
#include "framework/gui/LPropertyPage.h"

class LProfile;

enum : int {
    kItemCodeId = 14601,
    kItemCodeLabelId = 14602,
    kItemDescriptionId = 14603,
    kItemDescriptionLabelId = 14604,
    kItemPriceId = 14605,
    kItemPriceLabelId = 14606,
    kItemTaxId = 14607,
    kItemTaxLabelId = 14608,
    kItemManageId = 15601,
    kItemQuantityId = 15602,
    kItemIdealId = 15604,
    kItemWarnId = 15606,
};

void ItemPageLayout(LWindow* window, int x, int y, int withButtons);
void ItemInventoryPageLayout(LWindow* window, int x, int y, int withButtons);

class LItemPage : public LPropertyPage {
public:
    LItemPage(LProfile* business, char* itemCode);
    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    LProfile* business;
    char* itemCode;
    // The item as loaded, so that OK stores nothing over another editor's change.
    char loadedDigest[33] = {};
    bool loaded = false;

private:
    LTypedFields m_typed;
};

class LItemInventoryPage : public LPropertyPage {
public:
    LItemInventoryPage(LProfile* business, char* itemCode);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    LProfile* business;
    char* itemCode;
    char quantityAtLoad[260] = {};

private:
    LTypedFields m_typed;
};

// Runs the sheet over parent; true for OK with code (260 bytes, in/out) holding the
// stored code.
bool ShowItemDialog(LViewHandle parent, LProfile& business, char* code);
