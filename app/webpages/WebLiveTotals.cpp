/*
 * Works out the totals under a document editor from the posted rows and sends them back as
 * name=value pairs. WebHandlePdlTaxSelChange checks the login, opens the session's business, reads
 * the choices and stores the column setting where that is allowed. WebRecalculateItems then builds
 * an invoice in memory and fills an LLiveTotals, which WebFormatLiveTotalsReply turns into the
 * body. The tax choice, shipping and rows must all be in the document before the totals are
 * computed, because the computation reads them from there.
 */
#include "app/webpages/WebLiveTotals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

std::string Money(const LCurrencyFormat& format, int64_t amount) {
    char text[kShortTextSize];
    format.FormatAmount(amount, text, "", false);
    return text;
}

// The row's name of its tax choice, as its drop-down shows it.
void ChoiceName(const LRecord& tax, int taxCount, int choice, char* out260) {
    // The order of the tests matters: without taxes even a posted choice of 2 gives kTaxNameNone,
    // so the lookup by index runs only when there is at least one tax and the choice is 1 or more.
    if (taxCount < 1) {
        strcpy(out260, kTaxNameNone);
    } else if (choice <= 0) {
        strcpy(out260, "デフォルト");
    } else {
        GetTaxShownNameByIndex(tax, choice, out260);
    }
}

// Only the login check's answer is ever written through it.
class LLoginCheck : public LWebPage {
public:
    explicit LLoginCheck(LWebRequest& request) : LWebPage(request, "") {}
    void Build() override {}
};

}  // namespace

void WebRecalculateItems(LWebRequest& request, LProfile& business, int taxChoice, int64_t shipping,
                         int shippingTax, bool showDiscounts, LLiveTotals& out) {
    LRecord tax, storedOptions, invoiceSettings;
    WebReadMiscRecord(business, "Tax", tax);
    WebReadMiscRecord(business, "Options", storedOptions);
    WebReadMiscRecord(business, "Invoice", invoiceSettings);
    // An unbound copy: the posted column choice counts here and is never saved from here.
    LRecord options;
    options.CopyValuesFrom(storedOptions);
    // Only switching the column on is forced. When showDiscounts is false the stored setting
    // stands.
    if (showDiscounts) options.SetInt("DontShowDiscountColumn", 0);
    int taxCount = tax.GetInt("TaxSystem", 0);

    LPostedItems items;
    int count = atoi(request.GetParam("itemcount"));
    const char* fixed = request.GetParam("iDiscountFixed");
    // The posted number counts from 1: "3" gives row 2. A missing value gives -3, as does a posted
    // "-2", and neither can equal a row index.
    int discountRow = *fixed ? atoi(fixed) - 1 : -3;
    char name[64];
    // A count that is negative or not a number gives no rows, and the fixed limit bounds the work
    // a large count can ask for.
    for (int i = 0; i < count && i < 10000; i++) {
        LPostedItemRow row;
        row.tableRow = i;
        snprintf(name, sizeof name, "Qty%d", i);
        row.quantity = request.GetParam(name);
        snprintf(name, sizeof name, "UnitValue%d", i);
        row.unitValue = request.GetParam(name);
        snprintf(name, sizeof name, "Discount%d", i);
        row.discount = request.GetParam(name);
        snprintf(name, sizeof name, "TaxIndex%d", i);
        ChoiceName(tax, taxCount, atoi(request.GetParam(name)), row.taxName);
        if (i == discountRow) {
            // The size before push_back is the index this row is about to get.
            items.discountRow = static_cast<int>(items.rows.size());
            row.code = kWebDiscountCode;
        }
        items.rows.push_back(row);
    }

    // The document as recording would store it, kept in memory only: the page records
    // today's rates unless it shows a document's old ones.
    LInvoiceRecord document;
    // This comes before the rows are stored because it returns the default entry that
    // WebStoreItemRows needs.
    int defaultEntry = WebSetDocumentTaxChoice(tax, document, taxChoice);
    document.record.SetString("UseOldTaxRates", strcmp(request.GetParam("oldrate"), "true") == 0 ? "1" : "0");
    document.record.SetInt64("ShippingCosts", shipping);
    DocumentSetShippingTax(tax, shippingTax, document.record);
    const LCurrencyFormat& format = business.currencyFormat;
    WebStoreItemRows(items, document, tax, options, format, defaultEntry, nullptr);
    // Zero-rated taxes at 0 are not listed under the web table.
    LEditorTotals totals;
    // The local options are passed and not storedOptions, so that the posted column choice reaches
    // the computation.
    DocumentComputeEditorTotals(options, tax, invoiceSettings, format.currencyDecimals, document.record, false, totals);
    out.taxLines.clear();
    for (const LEditorTaxRow& row : totals.taxes) out.taxLines.push_back(std::string(row.name) + ":" + Money(format, row.amount));
    out.total = totals.total;
    out.totalText = Money(format, totals.total);
    out.totalLine = "合計：" + out.totalText;
    out.subtotalLine = "小計：" + Money(format, totals.subtotal);
    out.shippingLine = shipping != 0 ? "送料：" + Money(format, shipping) : std::string();
    int64_t discount = 0;
    // The amount comes from the document's own line, not from the posted text. A negative index
    // means there is no such line, and the discount stays 0.
    int line = document.GetFixedPercentageDiscountItem();
    if (line >= 0) discount = document.GetItemUnitValue(line);
    out.fixedDiscountText = Money(format, discount);
}

void WebFormatLiveTotalsReply(const LLiveTotals& totals, int64_t shipping, std::string& out) {
    out = " ";
    // "taxcount" is repeated after each tax, so the last one holds the full count: two taxes give
    // "&tax1=…&taxcount=1&tax2=…&taxcount=2". Without taxes neither name appears.
    for (size_t i = 0; i < totals.taxLines.size(); i++) {
        out += "&tax" + std::to_string(i + 1) + "=" + totals.taxLines[i];
        out += "&taxcount=" + std::to_string(i + 1);
    }
    out += "&textt=" + totals.totalLine;
    out += "&textst=" + totals.subtotalLine;
    out += "&total=" + totals.totalText;
    if (shipping != 0) out += "&textsc=" + totals.shippingLine;
    out += "&fixeddisc=" + totals.fixedDiscountText;
}

void WebHandlePdlTaxSelChange(LWebRequest& request) {
    {
        // The block ends the check page's life before the real reply begins. On refusal the
        // check's own answer is flushed and nothing more may be sent.
        LLoginCheck check(request);
        if (!WebCheckLogin(check)) {
            check.Flush();
            return;
        }
    }
    LProfile business;
    WebOpenSessionBusiness(request, business);
    int taxChoice = atoi(request.GetParam("cbtax"));
    // The amount is read in the business's currency format, so the business has to be open by now.
    int64_t shipping = business.currencyFormat.ParseAmount(request.GetParam("sc"));
    int shippingTax = atoi(request.GetParam("cbshtax"));
    // The name is negative, so the text "false" means the column is shown. Other texts, or none,
    // leave showDiscounts off.
    bool showDiscounts = strcmp(request.GetParam("bDontShowDiscountColumn"), "false") == 0;
    // The column setting is the only thing this reply stores: only a form's own post
    // from an account that may change the business stores it.
    if (showDiscounts && LWebSubmitAllowed(request) && !WebIsViewOnly(request)) {
        // The totals below do not depend on this write, because showDiscounts is passed on
        // directly. An account that may not store still sees its discounts counted.
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord options;
        misc.OpenOrCreateRecord(options, "Options");
        options.SetString("DontShowDiscountColumn", "0");
        misc.WriteRecord(options);
    }
    LLiveTotals totals;
    WebRecalculateItems(request, business, taxChoice, shipping, shippingTax, showDiscounts, totals);
    std::string body;
    WebFormatLiveTotalsReply(totals, shipping, body);
    if (LWebBeginAjaxReply(request, true)) LWebSendBytes(request, body.data(), body.size(), kWebBodySendTimeoutMs);
}
