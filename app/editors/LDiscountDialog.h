#pragma once
// How the user discounts a document: a fixed amount off the whole, one percentage off
// the whole (the fixed-percentage line, which follows the other lines), or a percentage
// per line (the discount column shown). LItemGrid::ApplyDiscount runs it and carries
// the choice out; the choice is remembered as Misc/Invoice "DiscountType". Main thread.
#include <cstdint>

#include "app/editors/TypedFields.h"
#include "framework/gui/LDialog.h"

class LProfile;

enum : int {
    kDiscountFixedAmountId = 101,
    kDiscountAmountId = 103,
    kDiscountAmountLabelId = 104,
    kDiscountSameRateId = 105,
    kDiscountPercentId = 107,
    kDiscountPercentLabelId = 109,
    kDiscountPerLineId = 110,
};

class LDiscountDialog : public LDialog {
public:
    LDiscountDialog(LProfile* business, const char* documentType);

    bool Run(LViewHandle ownerView);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    static LDiscountDialog* Current();

    LProfile* profile;
    int64_t amount = 0;
    double percent = 0;
    int mode = 0;
    const char* documentType;

private:
    LTypedFields m_typed;
};
