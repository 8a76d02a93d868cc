#pragma once
// The Options dialog: every settings page of one business in a fixed order, whose index
// callers pass to open the page that concerns them. Main thread.
#include "framework/gui/LWindow.h"

class LProfile;

// Indices callers pass.
enum : int {
    kOptionsCompanyPage = 0,
    kOptionsLogoPage = 1,
    kOptionsRegionalPage = 2,
    kOptionsCurrencyPage = 3,
    kOptionsTaxPage = 4,
    kOptionsInventoryPage = 5,
    kOptionsLayoutPage = 6,
    kOptionsInvoicePage = 7,
    kOptionsHeaderBlocksPage = 8,
    kOptionsCustomizePage = 9,
    kOptionsInvoiceTitlesPage = 10,
    kOptionsTemplatePage = 11,
    kOptionsQuotePage = 12,
    kOptionsOrderPage = 13,
    kOptionsCreditNotePage = 14,
    kOptionsPackingSlipPage = 15,
    kOptionsDeliveryStatementPage = 16,
    kOptionsReceiptPage = 17,
    kOptionsStatementPage = 18,
    kOptionsWebAccessPage = 19,
    kOptionsDeviceSyncPage = 20,
    kOptionsEmailPage = 21,
    kOptionsOtherPage = 22,
    kOptionsPageCount = 23,
};

// Runs the dialog over owner's window on the page of that index (page 0 for an index
// out of the table); true when it ended with "保存". What pages stored before a cancel
// (for a sample or an earlier refused save) stays stored.
bool OpenOptionsDialog(LProfile* business, LViewHandle owner, int pageIndex);
