#pragma once
// The layout page ("レイアウト"): paper size, page margins and the fixed address
// positions for window envelopes, all in "Misc"/"Options". Main thread.
#include "app/settings/LOptionsPage.h"

enum : int {
    kLayoutPaperId = 10001,
    kLayoutMarginTopBottomId = 10004,
    kLayoutMarginSidesId = 10006,
    kLayoutAddressSwitchId = 10009,
    kLayoutBillingTopId = 10012,
    kLayoutBillingLeftId = 10014,
    kLayoutShippingTopId = 10017,
    kLayoutShippingLeftId = 10019,
    kLayoutCompanySwitchId = 10022,
    kLayoutCompanyTopId = 10024,
    kLayoutCompanyLeftId = 10026,
    kLayoutPreviewId = 10028,
};

void LayoutInvoiceLayoutPage(LWindow* window, int x, int y, int withButtons);

class LInvoiceLayoutOptionsPage : public LOptionsPage {
public:
    using LOptionsPage::LOptionsPage;
    void OnInit() override;
    // Sides, then top and bottom, then the positions: what was stored before a
    // refused value stays stored.
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void ShowLengthsIn(int oldUnits) override;

private:
    void EnableSwitched();
    bool ReadLength(int id, double& inches);
};
