#pragma once
// One line of a document entered or changed: quantity, item code, description, tax,
// unit price and discount. The code field lists the catalogue's codes; a typed or
// picked code fills description, tax and price from its item; a stocked item shows its
// stock and reorder point; 118 saves the changed description, tax and price back into
// the catalogue, unless another editor changed the item meanwhile. Main thread.
#include <cstdint>
#include <functional>

#include "app/editors/TypedFields.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LDialog.h"

class LProfile;
class LRecord;

enum : int {
    kEntryQuantityId = 101,
    kEntryQuantityLabelId = 102,
    kEntryCodeId = 103,
    kEntryCodeLabelId = 104,
    kEntryItemListId = 105,
    kEntryItemEditId = 106,
    kEntryDescriptionId = 107,
    kEntryDescriptionLabelId = 108,
    kEntryTaxId = 109,
    kEntryTaxLabelId = 110,
    kEntryPriceId = 111,
    kEntryPriceLabelId = 112,
    kEntryDiscountId = 113,
    kEntryDiscountLabelId = 114,
    kEntryStockLabelId = 115,
    kEntryReorderLabelId = 116,
    kEntrySaveItemId = 118,
};

// Icons of the item list and item edit buttons (tools/draw_icons.cpp).
constexpr int kItemListIcon = 385;
constexpr int kItemEditIcon = 375;
// The longest item code, in bytes.
constexpr size_t kItemCodeMaxBytes = 100;

class LItemEntryDialog : public LDialog, public LTimerMap, private LTimerReceiver {
public:
    LItemEntryDialog(LProfile* business, bool hideDiscount);
    ~LItemEntryDialog() override;

    // Runs the dialog over the window of ownerView; true for OK.
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnTimer(int id) override;

    // The dialog being run (null when none), for tests that answer it.
    static LItemEntryDialog* Current();

    bool isNew = true;
    bool priceFocusArmed = false;
    char priceTextAtFocus[260] = {};
    double quantity = 1;
    char itemCode[260] = {};
    LStringLongTemplate<char> description;
    int taxChoice = 0;
    int64_t unitValue = 0;
    // The decimals of unitValue (-1: the currency's); a price finer than the currency is
    // shown and read back with its own decimals, never rounded.
    int unitValueDigits = -1;
    char unitPriceText[260] = {};
    double discount = 0;
    bool createItems = true;
    LProfile* profile;
    bool hideDiscount;
    bool hideTax = false;
    bool codeListFilled = false;
    // The stock label shows the reorder point reached (it is red).
    bool stockLabelWarning = false;
    // Set by the grid: whether its lines stay within range with this line as read
    // (quantity, unit price in units of 10^-digits, discount); false with the message.
    std::function<bool(double, int64_t, int, double, char*)> lineInRange;

    // The fields were last filled from an item because its code was typed (all
    // instances share it).
    static bool codeFilledByTyping;

private:
    void FillCodeList();
    void FillFromItem(bool typed);
    void SetStockLabels(const LRecord& item);
    void UpdateSaveCheckBox();
    void ReformatPrice();
    void PickItem();
    int SelectedTaxData();
    int PriceDigits() const;
    // The item as the fields were filled from it (its digest), so that a save notices
    // another editor's change.
    char m_itemDigest[33] = {};
    bool m_itemLoaded = false;
    LTypedFields m_typed;
};

// The catalogue's item of code (table "Items"); false when there is none.
bool ReadCatalogueItem(LProfile& business, const char* code, LRecord& item);
