/*
 * Writes the line-item table of a document editor as HTML and puts values into its controls.
 * WebEditorWriteItemTable drives the output: the head, then the cells of each row, then the
 * closing tags and the hidden row count. A row owns a block of control ids starting at its base,
 * with quantity, code, description, unit value, discount, tax and total at offsets 0 to 6.
 * WebEditorWriteItemRow sets page values under those same offsets and writes no HTML; the text
 * cells read them back as they are written, so the values have to be set before the table is
 * written.
 */
#include "app/webpages/WebEditorItemTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyPercent.h"
#include "app/records/TaxSettings.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorWriters.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebDialog.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

bool IsPhone(LWebDialog& page) { return LWebIsMobileBrowser(page.request.GetHeader("User-Agent")); }

bool IsViewOnly(LWebDialog& page) { return WebSessionPrivileges(page.request) == kWebPrivilegeViewOnly; }

// The catalogue's codes and descriptions, in table order.
void CatalogueOptions(const LProfile& business, std::vector<std::string>& codes,
                      std::vector<std::string>& descriptions) {
    // Each record adds one entry to both lists, an empty description included, so the same index
    // in codes and descriptions means the same item. The loop ends when Next leaves item unbound,
    // and the enumerator is then released by hand, so an early return added to the loop would have
    // to release it too.
    LRecordTable catalogue;
    catalogue.OpenFolder(business.dataFolder, "Items");
    LRecord item;
    LRecordEnumerator* walk = catalogue.EnumerateRecords(item);
    while (item.IsBound()) {
        LStringLongTemplate<char> description;
        item.GetLongString("Description", "", description);
        codes.push_back(item.GetId());
        descriptions.push_back(description.GetText());
        walk->Next(item);
    }
    walk->DeleteThis();
}

// The result points into the strings of texts and ends with a null entry that marks the end of the
// list. It is usable only while texts lives unchanged: adding a string could move the others and
// leave the pointers dangling.
std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> out;
    for (const std::string& text : texts) out.push_back(text.c_str());
    out.push_back(nullptr);
    return out;
}

// Only the value goes through the escaping %H. align and attributes are inserted as they stand, so
// callers pass fixed markup. A hidden cell still contains its input, so the browser posts the
// value back.
void TextCell(LWebDialog& page, const char* align, bool hidden, int id, int size, const char* attributes) {
    page.Printf("<td align=%s valign=middle class=hltd%s><input id=%d name=%d type=text value=\"%H\" size=%d %s></td>",
                align, hidden ? " style=display:none;" : "", id, id, page.GetValue(id), size, attributes);
}

// The choices are the default entry, present only when at least one tax exists, then kTaxNameNone,
// then the taxes numbered from 1. With TaxSystem 2 that makes four choices; with 0 only
// kTaxNameNone is left.
void TaxCell(LWebDialog& page, const LRecord& tax, int id, bool hidden, bool readOnly) {
    std::vector<std::string> names;
    int taxCount = tax.GetInt("TaxSystem", 0);
    if (taxCount >= 1) names.push_back("デフォルト");
    names.push_back(kTaxNameNone);
    for (int n = 1; n <= taxCount; n++) {
        char name[kShortTextSize];
        TaxEntryDistinctName(tax, n, name);
        names.push_back(name);
    }
    // At least 7 em, and as wide as the longest tax name: "消費税(10%)" in a box of 7 em
    // lost its closing bracket.
    WebWriteItemCell(page, "center", id, Pointers(names).data(),
                     readOnly ? "style=\"min-width:7em\" disabled"
                              : "style=\"min-width:7em\" onchange=\"generateRequestTax();\" "
                                "onblur=\"generateRequestTax();\"",
                     -1, false, hidden);
}

// cell is used as a format string and must hold exactly one %H for the title. Its literal percent
// signs are therefore doubled, unlike those in text given to page.Write.
void HeadCell(LWebDialog& page, const LRecord& settings, const char* key, const char* fallback, const char* cell) {
    char title[kShortTextSize];
    settings.GetString(key, fallback, title);
    page.Printf(cell, title);
}

}  // namespace

// Leaves the head's tr open; WebEditorWriteItemTable closes it, either with the first row or with
// the placeholder for an empty table.
int WebEditorWriteItemTableHead(LWebDialog& page, LProfile& business, bool hideDiscount, bool readOnly) {
    bool phone = IsPhone(page);
    LRecord settings;
    WebReadMiscRecord(business, "Invoice", settings);
    page.Write("<table align=center width=\"100%\" cellpadding=2 cellspacing=0 class=hltbl><tr style=\"height: 25px\" "
               "class=hlhtr>");
    HeadCell(page, settings, "QuantityColumnTitle", "数量",
             phone ? "<td align=center class=hlhtd><b>&nbsp;%H&nbsp;</b></td>"
                   : "<td width=\"20%%\" align=center class=hlhtd><b>&nbsp;%H&nbsp;</b></td>");
    HeadCell(page, settings, "ItemcodeColumnTitle", "品目コード",
             "<td width=\"20%%\" align=center class=hlhtd><b>&nbsp;%H&nbsp;</b></td>");
    HeadCell(page, settings, "DescriptionColumnTitle", "品名",
             "<td width=\"25%%\" align=left class=hlhtd><b>&nbsp;%H&nbsp;</b></td>");
    if (phone)
        page.Write("<td width=\"30%\" align=right class=hlhtd><b>&nbsp;価格&nbsp;</b></td>");
    else
        HeadCell(page, settings, "UnitPriceColumnTitle", "単価",
                 "<td width=\"30%%\" align=right class=hlhtd><b>&nbsp;%H&nbsp;</b></td>");
    HeadCell(page, settings, "DiscountColumnTitle", "割引",
             hideDiscount ? "<td width=\"30%%\" align=right class=hlhtd style='display:none'><b>&nbsp;%H&nbsp;</b></td>"
                          : "<td width=\"30%%\" align=right class=hlhtd><b>&nbsp;%H&nbsp;</b></td>");
    // The phone head has no tax title because the rows hide their tax cell on a phone.
    if (phone) {
        page.Write("<td align=center class=hlhtd><b>&nbsp;合計&nbsp;</b></td>");
    } else {
        HeadCell(page, settings, "SalesTaxNameColumnTitle", "税金",
                 "<td width=\"20%%\" align=center class=hlhtd><b>&nbsp;%H&nbsp;</b></td>");
        HeadCell(page, settings, "TotalColumnTitle", "合計",
                 "<td width=\"20%%\" align=center class=hlhtd><b>&nbsp;%H&nbsp;</b></td>");
    }
    // Six stands for quantity, code, description, unit value, tax and total; the discount makes
    // seven. A discount cell with display:none takes up no column, so it is not counted. An
    // editable table with the discount comes to 7 + 1 = 8.
    int columns = hideDiscount ? 6 : 7;
    if (!readOnly && !IsViewOnly(page)) {
        page.Printf("<td width=\"2%%\" align=center class=hlhtd><b>&nbsp;%s&nbsp;</b></td>", phone ? "" : "削除");
        columns++;
    }
    return columns;
}

// A description is read whole while it is typed; the script's new rows use the same width.
constexpr int kDescriptionWidthEm = 20;

// Writes the cells of one row without any tr tags, which are the caller's job. The tax record is
// read again for each row, and so is the whole catalogue when the row is editable.
void WebEditorWriteItemRows(LWebDialog& page, LProfile& business, int base, bool hideDiscount, bool readOnly) {
    bool phone = IsPhone(page);
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    // The read-only form keeps all seven ids in the same order but offers no catalogue choices, so
    // it returns before the catalogue is walked.
    if (readOnly) {
        TextCell(page, "center", false, base, 5, "readonly");
        TextCell(page, "center", false, base + 1, 15, "readonly");
        TextCell(page, "left", false, base + 2, 15, "readonly");
        TextCell(page, "right", false, base + 3, 10, "readonly");
        TextCell(page, "right", hideDiscount, base + 4, 10, "readonly");
        TaxCell(page, tax, base + 5, phone, true);
        TextCell(page, "right", false, base + 6, 10, "readonly");
        return;
    }
    std::vector<std::string> codes, descriptions;
    CatalogueOptions(business, codes, descriptions);
    TextCell(page, "center", false, base, phone ? 3 : 5, "onblur=\"doQtyChange(this);\"");
    WebWriteItemCell(page, "center", base + 1, Pointers(codes).data(),
                     "onchange=\"doItemChange(this);\" onblur=\"doItemChange(this);\" "
                     "oninput=\"qvcomboItemMatchesShow(this);\" autocomplete=\"off\"",
                     phone ? 5 : 8, true, false);
    WebWriteItemCell(page, "center", base + 2, Pointers(descriptions).data(),
                     "onchange=\"doItemChangeDescr(this);\" onblur=\"doItemChangeDescr(this);\" "
                     "oninput=\"qvcomboItemDescriptionMatchesShow(this);\" autocomplete=\"off\"",
                     phone ? 5 : kDescriptionWidthEm, true, false);
    TextCell(page, "right", false, base + 3, phone ? 8 : 10, "onblur=\"doUnitValueChange(this);\"");
    // Hiding the discount does not drop it: the control keeps its id and value, so saving from a
    // phone still posts the discount.
    TextCell(page, "right", phone || hideDiscount, base + 4, 10, "onblur=\"doUnitValueChange(this);\"");
    TaxCell(page, tax, base + 5, phone, false);
    TextCell(page, "right", false, base + 6, phone ? 8 : 10, "readonly");
    page.Write("<td align=center valign=middle class=hltd><img height=16 width=16 src='trash.gif' alt='品目を削除' "
               "title='品目を削除' border=0 onclick='doDeleteRow(this);'></td>");
}

// Each row starts by closing the tr before it, the head's included, and the final write closes the
// last one. The tags balance only if the head and the row writer leave their tr alone.
void WebEditorWriteItemTable(LWebDialog& page, LProfile& business, int rowCount, bool hideDiscount, bool readOnly) {
    page.BeginRow(kWebNoControl, true, 0);
    int columns = WebEditorWriteItemTableHead(page, business, hideDiscount, readOnly);
    for (int r = 0; r < rowCount; r++) {
        page.Write(r % 2 == 0 ? "</tr><tr class=tr1>" : "</tr><tr class=tr0>");
        WebEditorWriteItemRows(page, business, kWebItemRowBase + kWebItemRowIds * r, hideDiscount, readOnly);
    }
    if (rowCount == 0)
        page.Printf("</tr><tr height=20><td colspan=%d align=center class=hltd>まだ何も入力されていません</td>", columns);
    page.Write("</tr></table>");
    page.EndRow();
    // WebReadPostedItemRows reads this field to learn how many rows to take from the posted page.
    page.AddHiddenIntField("iRowLength", rowCount);
}

void WebEditorWriteItemRow(LWebDialog& page, LProfile& business, const char* code, const char* description,
                           const char* taxName, const char* unitValueText, double quantity, double discount,
                           int base, bool noDiscount) {
    const LCurrencyFormat& format = business.currencyFormat;
    char text[kShortTextSize] = "";
    // A zero quantity is left blank only on a line without a code; a coded line shows its zero.
    if (quantity != 0 || *code) FormatNumberGrouped(format, text, quantity);
    page.SetValue(base, text);
    int digits = 0;
    int64_t unit = ParseMoney(format, unitValueText, digits);
    double applied = noDiscount ? 0 : discount;
    // digits is set by ParseMoney, and only its excess over the currency's own decimals is passed
    // on as power. With 2 currency decimals, digits 4 gives 2, while digits 2 or 0 gives 0.
    int power = digits > format.currencyDecimals ? digits - format.currencyDecimals : 0;
    page.SetValue(base + 1, code);
    page.SetValue(base + 2, description);
    // The unit value is shown as its original text, not reformatted, and is blank when it parses
    // to zero or the quantity is not positive.
    page.SetValue(base + 3, unit != 0 && quantity > 0 ? unitValueText : "");
    // The control shows the stored discount even when noDiscount keeps it out of the line total: a
    // discount of 10 is displayed, but the total is worked out with 0.
    FormatPercent(format, text, discount);
    page.SetValue(base + 4, text);
    // One byte more than a short text, so the leading dollar sign does not cost a name of full
    // length its last byte.
    char select[kShortTextSize + 1];
    snprintf(select, sizeof select, "$%s", taxName);
    page.SetValue(base + 5, select);
    format.FormatAmount(LineAmountOf(unit, quantity, applied, power), text, "", false);
    page.SetValue(base + 6, text);
}
