/*
 * Reads and writes the invoice's printed titles and the text attributes of the business's style.
 * Titles live in the "Invoice" record and are handled by index through one table of keys and
 * defaults; the text groups live in "InvoiceStyle" and go through parallel reader and writer
 * tables. Reading a style works on an unbound copy, while writing opens the stored record, loads
 * its colours, stores the groups and saves only if something changed. A style named as the custom
 * template has the same groups written to the shared template as well.
 */
#include "app/settings/InvoiceTitles.h"

#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/CustomTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The position of an entry is also its index in InvoiceTitles::text, so the two must stay in step.
// The keys are what is stored: a renamed key makes titles saved earlier read as defaults. The two
// totals share the default "合計" but have separate keys, TotalColumnTitle and TotalTitle.
const InvoiceTitleEntry kTitles[kInvoiceTitleCount] = {
    {"請求書の名称", "Title", "請求書"},
    {"請求日の名称", "InvoiceDateTitle", "日付："},
    {"請求書番号の名称", "InvoiceNoTitle", "請求書番号："},
    {"支払い期限の名称", "DueDateTitle", "支払い期日："},
    {"請求先住所の名称", "BillingAddressTitle", "請求先："},
    {"送付先住所の名称", "ShippingAddressTitle", "送付先："},
    {"営業担当者欄の名称", "SalespersonTitle", "営業担当者："},
    {"数量欄の名称", "QuantityColumnTitle", "数量"},
    {"品目コード欄の名称", "ItemcodeColumnTitle", "品目コード"},
    {"品名欄の名称", "DescriptionColumnTitle", "品名"},
    {"単価欄の名称", "UnitPriceColumnTitle", "単価"},
    {"割引欄の名称", "DiscountColumnTitle", "割引"},
    {"消費税率欄の名称", "SalesTaxRateColumnTitle", "税金%"},
    {"消費税額欄の名称", "SalesTaxAmountColumnTitle", "消費税"},
    {"消費税名の名称", "SalesTaxNameColumnTitle", "税金"},
    {"総計欄の名称", "TotalColumnTitle", "合計"},
    {"送料の名称", "ShippingCostsTitle", "送料"},
    {"発送方法の名称", "ShipByColumnTitle", "発送方法："},
    {"トラッキング番号の名称", "TrackingRefColumnTitle", "配送伝票番号："},
    {"取引先の注文番号の名称", "CustomerPONumColumnTitle", "取引先参照番号："},
    {"注文番号の名称", "OrderNumColumnTitle", "注文番号："},
    {"小計欄の名称", "SubtotalTitle", "小計"},
    {"合計欄の名称", "TotalTitle", "合計"},
    {"入金済みの名称", "PaidTitle", "入金済み"},
    {"残高欄の名称", "BalanceTitle", "残高"},
};

using Reader = void (*)(const TemplateRecord&, TemplateTextAttributes&);
using Writer = void (*)(TemplateRecord&, const TemplateTextAttributes&);
// Indexed by InvoiceTextGroup, so the order must follow that enum, here and in kWriters; a swapped
// entry would read one group's attributes into another.
const Reader kReaders[kTextGroupCount] = {TemplateReadGlobalText, TemplateReadInvoiceTitleText,
                                          TemplateReadCompanyNameText, TemplateReadHeaderText, TemplateReadOtherText};
const Writer kWriters[kTextGroupCount] = {TemplateWriteGlobalText, TemplateWriteInvoiceTitleText,
                                          TemplateWriteCompanyNameText, TemplateWriteHeaderText,
                                          TemplateWriteOtherText};

// Used for both the style and the custom template, so that the two receive identical groups.
void StoreGroups(TemplateRecord& record, const InvoiceTextGroups& in) {
    record.SetString("UseGlobalTextAttributes", in.useGlobal ? "1" : "0");
    for (int g = 0; g < kTextGroupCount; g++) kWriters[g](record, in.group[g]);
}

}  // namespace

const InvoiceTitleEntry* InvoiceTitleTable() { return kTitles; }

// An index out of range is ignored, and null text stores an empty title.
void InvoiceTitleSet(InvoiceTitles& titles, int n, const char* text) {
    if (n < 0 || n >= kInvoiceTitleCount) return;
    LTextCopyUtf8(titles.text[n], text ? text : "", sizeof titles.text[n]);
}

void InvoiceTitlesRead(const LProfile* business, InvoiceTitles& out) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord invoice;
    bool open = misc.OpenRecord(invoice, "Invoice");
    for (int n = 0; n < kInvoiceTitleCount; n++) {
        if (open) invoice.GetString(kTitles[n].key, kTitles[n].defaultText, out.text[n]);
        else InvoiceTitleSet(out, n, kTitles[n].defaultText);
    }
}

bool InvoiceTitlesWrite(const LProfile* business, const InvoiceTitles& in) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord invoice;
    misc.OpenOrCreateRecord(invoice, "Invoice");
    for (int n = 0; n < kInvoiceTitleCount; n++) {
        char stored[260];
        // An emptied title is stored empty: the default would bring the old text back.
        if (invoice.HasValue(kTitles[n].key)) invoice.GetString(kTitles[n].key, "", stored);
        else stored[0] = 0;
        // The missing key has to be tested on its own. If a title was never stored and the user
        // empties it, stored and new text are both "", strcmp gives 0, and without this test
        // nothing would be written and the default would return at the next read.
        if (!invoice.HasValue(kTitles[n].key) || strcmp(stored, in.text[n]) != 0)
            invoice.SetString(kTitles[n].key, in.text[n]);
    }
    // With no title changed the record is not written, and that counts as success.
    return !invoice.IsDirty() || misc.WriteRecord(invoice);
}

void InvoiceStyleLoadColors(TemplateRecord& style) {
    // A style without a colour table would take over every value of the default
    // template: a bound one starts its table with the first colour written instead.
    if (style.IsBound() && !style.HasValue("Colors") && !style.HasValue("Color1Red")) return;
    TemplateLoadColors(style);
}

// With no stored style, out keeps the values it came with and only the colours are loaded, so
// callers should pass a fresh record.
void InvoiceStyleRead(const LProfile* business, TemplateRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord stored;
    // An unbound copy: what reading adopts is never written back.
    if (misc.OpenRecord(stored, "InvoiceStyle")) out.CopyValuesFrom(stored);
    TemplateLoadColors(out);
}

void InvoiceTextGroupsRead(const LProfile* business, InvoiceTextGroups& out) {
    TemplateRecord style;
    InvoiceStyleRead(business, style);
    out.useGlobal = style.GetInt("UseGlobalTextAttributes", 0) != 0;
    for (int g = 0; g < kTextGroupCount; g++) kReaders[g](style, out.group[g]);
}

bool InvoiceTextGroupsWrite(const LProfile* business, const InvoiceTextGroups& in) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    TemplateRecord style;
    misc.OpenOrCreateRecord(style, "InvoiceStyle");
    InvoiceStyleLoadColors(style);
    char name[260];
    // A style without a name reads as the default template, so the shared custom template is left
    // alone.
    style.GetString("Name", kDefaultTemplateName, name);
    StoreGroups(style, in);
    bool ok = !style.IsDirty() || misc.WriteRecord(style);
    if (strcmp(name, kCustomTemplateName) != 0) return ok;
    LRecordTable templates;
    OpenTemplatesTable(templates);
    TemplateRecord custom;
    // The style has already been saved at this point; false here means only that the template
    // could not be opened.
    if (!templates.OpenRecord(custom, kCustomTemplateName)) return false;
    InvoiceStyleLoadColors(custom);
    StoreGroups(custom, in);
    // The template's write stands before ok, so it is tried even if saving the style failed; the
    // result is true only when both succeeded.
    return (!custom.IsDirty() || templates.WriteRecord(custom)) && ok;
}
