#pragma once
// The quote and order pages ("見積書", "注文書"): titles, numbering and comments of
// "Misc"/"Quote" and "Misc"/"Order"; the quote page also the follow-up e-mails the
// automated thread sends and the expected conversion the quote list shows. Main thread.
#include "app/settings/DocumentOptionsPage.h"

enum : int {
    kQuoteTitleChooserId = 10004,
    kQuoteTitleInputId = 10006,
    kQuotePrefixId = 10009,
    kQuoteNumberId = 10012,
    kQuoteNotesId = 10015,
    kQuoteFooterId = 10023,
    kQuotePreviewId = 10030,
    kQuoteFollowUpId = 10032,
    kQuoteFollowUpDaysId = 10034,
    kQuoteFollowUpLabelId = 10035,
    kQuoteFollowUpUnitId = 10036,
    kQuoteFollowUpExpiryId = 10037,
    kQuoteFollowUpMessageId = 10040,
    kQuoteConversionId = 10043,
    kQuoteConversionRateId = 10045,
    kQuoteConversionTimeId = 10048,
};

void LayoutQuotePage(LWindow* window, int x, int y, int withButtons);
void LayoutOrderPage(LWindow* window, int x, int y, int withButtons);

class LQuoteOptionsPage : public LDocumentOptionsPage {
public:
    explicit LQuoteOptionsPage(LProfile* business);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
};

class LOrderOptionsPage : public LDocumentOptionsPage {
public:
    explicit LOrderOptionsPage(LProfile* business);
    void OnInit() override;
    bool OnOK() override;
};
