#pragma once
// The packing slip and delivery statement pages ("梱包明細書", "納品書"): one title and
// the two comments of "Misc"/"PackingSlip" and "Misc"/"DeliveryStatement"; only the
// packing slip has a sample. Main thread.
#include "app/settings/DocumentOptionsPage.h"

enum : int {
    kSlipTitleId = 10002,
    kSlipNotesId = 10005,
    kSlipFooterId = 10013,
    kSlipPreviewId = 10020,
};

void LayoutPackingSlipPage(LWindow* window, int x, int y, int withButtons);
void LayoutDeliveryStatementPage(LWindow* window, int x, int y, int withButtons);

// Both pages: what differs is the record, its default title and the preview.
class LSlipOptionsPage : public LDocumentOptionsPage {
public:
    LSlipOptionsPage(LProfile* business, const char* recordId, const char* defaultTitle, int sampleCommand);
    void OnInit() override;
    bool OnOK() override;

private:
    const char* m_defaultTitle;
};

class LPackingSlipOptionsPage : public LSlipOptionsPage {
public:
    explicit LPackingSlipOptionsPage(LProfile* business);
};

class LDeliveryStatementOptionsPage : public LSlipOptionsPage {
public:
    explicit LDeliveryStatementOptionsPage(LProfile* business);
};
