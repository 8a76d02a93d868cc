#include "app/settings/OptionsPageTable.h"

#include "app/records/LProfile.h"
#include "app/settings/LCompanyOptionsPage.h"
#include "app/settings/LCreditNoteOptionsPage.h"
#include "app/settings/LCurrencyOptionsPage.h"
#include "app/settings/InventoryLinkPage.h"
#include "app/settings/LDeviceSyncOptionsPage.h"
#include "app/settings/LEmailSettingsPage.h"
#include "app/settings/LHeaderBlocksOptionsPage.h"
#include "app/settings/LInvoiceContentOptionsPage.h"
#include "app/settings/LInvoiceLayoutOptionsPage.h"
#include "app/settings/LInvoiceTitlesOptionsPage.h"
#include "app/settings/LLogoOptionsPage.h"
#include "app/settings/LOptionsPage.h"
#include "app/settings/LOtherOptionsPage.h"
#include "app/settings/LPackingSlipOptionsPage.h"
#include "app/settings/LQuoteOptionsPage.h"
#include "app/settings/LReceiptOptionsPage.h"
#include "app/settings/LRegionalOptionsPage.h"
#include "app/settings/LStatementOptionsPage.h"
#include "app/settings/LTaxOptionsPage.h"
#include "app/settings/LTemplateChoiceOptionsPage.h"
#include "app/settings/LTemplateCustomizeOptionsPage.h"
#include "app/settings/OptionsDialog.h"
#include "app/settings/SettingsPageLayouts.h"
#include "app/settings/WebAccessOptionsPage.h"
#include "app/sync/LCloudStorageClient.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr int kStandInLabelId = 10000;
// Ids of a page's own controls: a stand-in disables every one its layout made.
constexpr int kPageControlFirst = 10000, kPageControlLast = 10200;

// The layout of last resort, for a row that names none. The label is 644 wide, which leaves 18 on
// each side of a 680 page.
void LayoutStandInPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    window->CreateStaticTextAtRect(kStandInLabelId, "", style, x + 18, y + 16, 644, 21);
}

// Shows what the page will hold and stores nothing, so opening it costs no setting.
class LOptionsStandInPage : public LOptionsPage {
public:
    using LOptionsPage::LOptionsPage;
    void OnInit() override {
        LOptionsPage::OnInit();
        SetControlText(kStandInLabelId, name);
        // Both ends are included, so 201 ids are tried whether or not the layout made a control
        // for each. A page control numbered outside the range would stay enabled.
        for (int id = kPageControlFirst; id <= kPageControlLast; id++) EnableControl(id, false);
    }
    bool OnOK() override { return true; }
};

// Gives every page class a plain function of the same signature, so that the table can hold
// function pointers. The new page belongs to the caller, through a pointer to its base class.
template <class Page>
std::unique_ptr<LOptionsPage> Make(LProfile* business) {
    return std::make_unique<Page>(business);
}

// Without a cloud provider the page stays a stand-in.
std::unique_ptr<LOptionsPage> MakeDeviceSyncPage(LProfile* business) {
    if (!LCloudSyncIsSupported()) return nullptr;
    return std::make_unique<LDeviceSyncOptionsPage>(business);
}

// A row's position is its page index and must agree with the constants in OptionsDialog.h. A
// parent has to stand before its children, because OpenOptionsDialog looks it up among the pages
// already made: row 9 names 7. A row with a null label takes the business's tax label, and rows 19
// and 21 give a help article instead of a topic. If kOptionsPageCount grows without a new row, the
// code still compiles and the last entry is all zeros, which makes it a child of page 0.
const OptionsPageEntry kPages[kOptionsPageCount] = {
    {0, "ビジネス", -1, "company", 0, 680, 250, LayoutCompanyPage, Make<LCompanyOptionsPage>},
    {1, "会社ロゴ", 0, "logo", 0, 680, 124, LayoutLogoPage, Make<LLogoOptionsPage>},
    {2, "地域", -1, "regional", 0, 680, 168, LayoutRegionalPage, Make<LRegionalOptionsPage>},
    {3, "通貨", 2, "currency", 0, 680, 138, LayoutCurrencyPage, Make<LCurrencyOptionsPage>},
    {4, nullptr, -1, "tax", 0, 680, 494, LayoutTaxPage, Make<LTaxOptionsPage>},
    {5, "在庫", -1, "linksync", 0, 680, 330, LayoutInventoryPage, Make<InventoryLinkPage>},
    {6, "レイアウト", -1, "invoicelayout", 0, 680, 480, LayoutInvoiceLayoutPage, Make<LInvoiceLayoutOptionsPage>},
    {7, "請求書", -1, "invoicecontent", 0, 680, 1030, LayoutInvoiceContentPage, Make<LInvoiceContentOptionsPage>},
    {8, "環境設定", 7, "invoiceoption", 0, 680, 258, LayoutHeaderBlocksPage, Make<LHeaderBlocksOptionsPage>},
    {9, "カスタム化", 7, "invoicecustomize", 0, 680, 508, LayoutTemplateCustomizePage,
     Make<LTemplateCustomizeOptionsPage>},
    {10, "名称", 7, "invoicetext", 0, 680, 410, LayoutInvoiceTitlesPage, Make<LInvoiceTitlesOptionsPage>},
    {11, "テンプレート", 7, "invoicestyle", 0, 680, 837, LayoutTemplateChoicePage, Make<LTemplateChoiceOptionsPage>},
    {12, "見積書", -1, "quote", 0, 680, 761, LayoutQuotePage, Make<LQuoteOptionsPage>},
    {13, "注文書", -1, "order", 0, 680, 478, LayoutOrderPage, Make<LOrderOptionsPage>},
    {14, "貸方票", -1, "creditnoteoptions", 0, 680, 507, LayoutCreditNotePage, Make<LCreditNoteOptionsPage>},
    {15, "梱包明細書", -1, "packingslip", 0, 680, 368, LayoutPackingSlipPage, Make<LPackingSlipOptionsPage>},
    {16, "納品書", -1, "deliverystatementpage", 0, 680, 336, LayoutDeliveryStatementPage,
     Make<LDeliveryStatementOptionsPage>},
    {17, "領収書", -1, "receipt", 0, 680, 725, LayoutReceiptPage, Make<LReceiptOptionsPage>},
    {18, "明細書", -1, "statement", 0, 680, 593, LayoutStatementPage, Make<LStatementOptionsPage>},
    {19, "Webアクセス", -1, nullptr, 10233, 640, 703, LayoutWebAccessPage, Make<WebAccessOptionsPage>},
    {20, "デバイスを同期", -1, "syncdevice", 0, 680, 236, LayoutDeviceSyncPage, MakeDeviceSyncPage},
    {21, "電子メール", -1, nullptr, 10018, 680, 388, LayoutEmailSendingPage, Make<LEmailSettingsPage>},
    {22, "その他", -1, "other", 0, 680, 416, LayoutOtherPage, Make<LOtherOptionsPage>},
};

}  // namespace

const OptionsPageEntry* OptionsPageTable() { return kPages; }

// The buffer must hold 260 bytes. An index outside the table gives an empty label.
void OptionsPageLabel(const LProfile* business, int index, char* out260) {
    if (index < 0 || index >= kOptionsPageCount) {
        out260[0] = 0;
        return;
    }
    if (kPages[index].label) {
        LTextCopyUtf8(out260, kPages[index].label, 260);
        return;
    }
    // Emptied first, so that a null business, a missing "Options" record and an unset label all
    // reach the "税率" fallback at the end.
    out260[0] = 0;
    if (business) {
        LRecordTable misc;
        misc.OpenFolder(business->dataFolder, "Misc");
        LRecord options;
        if (misc.OpenRecord(options, "Options")) options.GetString("SalesTaxLabel", "", out260);
    }
    if (!out260[0]) LTextCopyUtf8(out260, "税率", 260);
}

// The result is null only for an index outside the table; for a valid one a page is always
// returned, which OpenOptionsDialog relies on when it uses the pointer untested.
std::unique_ptr<LOptionsPage> MakeOptionsPage(LProfile* business, int index) {
    if (index < 0 || index >= kOptionsPageCount) return nullptr;
    const OptionsPageEntry& entry = kPages[index];
    std::unique_ptr<LOptionsPage> page = entry.make ? entry.make(business) : nullptr;
    if (!page) page = std::make_unique<LOptionsStandInPage>(business);
    page->helpTopic = entry.helpTopic;
    page->helpArticle = entry.helpArticle;
    return page;
}

// For an index outside the table the description is left untouched.
void OptionsPageDescription(int index, LDialogGenData& description) {
    if (index < 0 || index >= kOptionsPageCount) return;
    const OptionsPageEntry& entry = kPages[index];
    // A stand-in shows its page's layout, disabled, where one exists.
    description.Init("", entry.width, entry.height, entry.layout ? entry.layout : LayoutStandInPage, true);
}
