#include "app/render/InvoiceRenderHtml.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringSchedule.h"
#include "app/render/DocumentRows.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LDate.h"
#include "framework/core/LPath.h"
#include "framework/core/LTextEscape.h"
#include "framework/store/LRecordTable.h"

namespace {

using Text = LStringLongTemplate<char>;

constexpr const char* kCellOpen =
    "<td style=\"border-left: none; border-right: 1px solid; border-top: none; border-bottom: none; "
    "padding-left: 6px; padding-right: 6px; font-size: 12px;\"";
constexpr const char* kHeadCell =
    "<td align=\"right\" style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; "
    "border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px;\">";
constexpr const char* kMark = "<p align=\"center\" style=\"font-size: 26px; font-weight: bold; color: red; margin: 0px;\">";

void Esc(Text& out, const char* text, bool breaks = false) { LHtmlAppendEscapedText(out, text, breaks); }

void EscOrSpace(Text& out, const char* text) {
    if (text && *text) Esc(out, text);
    else out.Append("&nbsp;");
}

void Get(const LRecord& record, const char* name, const char* fallback, char* out260) {
    record.GetString(name, fallback, out260);
}

void Colour(char* out, const LRGBColor& c) {
    snprintf(out, 16, "#%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8);
}

// Custom field n (1-based) of the "Top" or "Bottom" place; false when both are empty.
bool ReadCustomField(const LRecord& doc, const char* place, int n, char* name260, char* value260) {
    char key[64];
    snprintf(key, sizeof key, "CustomFields%sName%d", place, n);
    Get(doc, key, "", name260);
    snprintf(key, sizeof key, "CustomFields%sValue%d", place, n);
    Get(doc, key, "", value260);
    return *name260 || *value260;
}

struct Titles {
    char title[260], salesperson[260], number[260], date[260], billing[260], shipping[260], qty[260], code[260],
        description[260], price[260], discount[260], taxName[260], taxRate[260], taxAmount[260], lineTotal[260],
        subtotal[260], total[260], due[260], shippingCosts[260], balance[260], paid[260];
    void Read(const LRecord& s) {
        Get(s, "Title", "請求書", title);
        Get(s, "SalespersonTitle", "営業担当者：", salesperson);
        Get(s, "InvoiceNoTitle", "請求書番号：", number);
        Get(s, "InvoiceDateTitle", "日付：", date);
        Get(s, "BillingAddressTitle", "請求先：", billing);
        Get(s, "ShippingAddressTitle", "送付先：", shipping);
        Get(s, "QuantityColumnTitle", "数量", qty);
        Get(s, "ItemcodeColumnTitle", "品目コード", code);
        Get(s, "DescriptionColumnTitle", "品名", description);
        Get(s, "UnitPriceColumnTitle", "単価", price);
        Get(s, "DiscountColumnTitle", "割引", discount);
        Get(s, "SalesTaxNameColumnTitle", "税金", taxName);
        Get(s, "SalesTaxRateColumnTitle", "税金%", taxRate);
        Get(s, "SalesTaxAmountColumnTitle", "消費税", taxAmount);
        Get(s, "TotalColumnTitle", "合計", lineTotal);
        Get(s, "SubtotalTitle", "小計", subtotal);
        Get(s, "TotalTitle", "合計", total);
        Get(s, "DueDateTitle", "支払い期日：", due);
        Get(s, "ShippingCostsTitle", "送料", shippingCosts);
        Get(s, "BalanceTitle", "残高", balance);
        Get(s, "PaidTitle", "入金済み", paid);
    }
};

struct Columns {
    bool taxRate, taxName, taxAmount, discount, code, separate;
};

void ReadColours(LProfile& profile, char* name, char* title, char* other) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    TemplateRecord style;
    misc.OpenRecord(style, "InvoiceStyle");
    TemplateLoadColors(style);
    TemplateTextAttributes a, b, c;
    if (style.GetBool("UseGlobalTextAttributes", 0)) {
        TemplateReadGlobalText(style, a);
        b = a;
        c = a;
    } else {
        TemplateReadCompanyNameText(style, a);
        TemplateReadInvoiceTitleText(style, b);
        TemplateReadOtherText(style, c);
    }
    Colour(name, a.color);
    Colour(title, b.color);
    Colour(other, c.color);
}

// The tax-rate cell of a line with a code.
void LineTaxRateText(LProfile& profile, LDocumentRecord& invoice, int line, bool separate, char* out260) {
    invoice.GetItemVATPercentage(line, out260);
    if (*out260) return;
    double r1 = 0, r2 = 0;
    bool compound = false;
    DocumentGetItemTaxRate(invoice.record, line, r1, r2, compound);
    constexpr double kEpsilon = 2.220446049250313e-16;
    bool has1 = std::fabs(r1) > kEpsilon, has2 = std::fabs(r2) > kEpsilon;
    char a[260], b[260];
    if (has1 && has2) {
        if (separate) {
            char full[260];
            FormatPercent(profile, full, r1);
            snprintf(a, sizeof a, "%s", full);
            FormatPercent(profile, full, r2);
            snprintf(b, sizeof b, "%s", full);
            // Two texts of at most 119 bytes and ", " fit the 260 bytes.
            size_t n = strlen(a), m = strlen(b);
            memcpy(out260, a, n);
            memcpy(out260 + n, ", ", 2);
            memcpy(out260 + n + 2, b, m + 1);
        } else {
            FormatPercent(profile, out260, r1 + r2 + (compound ? r1 * r2 / 100 : 0));
        }
    } else if (has1 || has2) {
        FormatPercent(profile, out260, has1 ? r1 : r2);
    }
}

void WriteItemRows(LProfile& profile, LDocumentRecord& invoice, const Columns& col, const LRecord& options,
                   const char* colourText, Text& html, Text& text) {
    const LCurrencyFormat& format = profile.currencyFormat;
    int count = invoice.GetItemCount();
    for (int i = 0; i < count; i++) {
        char code[260], qty[260] = "", price[260] = "", cell[260];
        invoice.GetItemCode(i, code);
        bool hasCode = code[0] != 0;
        double quantity = invoice.GetItemQty(i);
        if (quantity != 0 || hasCode) FormatNumberGrouped(format, qty, quantity);
        html.Append("<tr><td style=\"border-left: 1px solid; border-right: 1px solid; border-top: none; "
                    "border-bottom: none; padding-left: 6px; padding-right: 6px; font-size: 12px;\" align=\"right\">"
                    "<font color=");
        html.Append(colourText);
        html.Append(">");
        Esc(html, qty);
        html.Append("</font></td>");
        html.Append(kCellOpen);
        html.Append(" >");
        text.Append(qty);
        text.Append("\t");
        if (col.code) {
            html.AppendFormat("<font color=%s>", colourText);
            Esc(html, code);
            html.Append("</font></td>");
            html.Append(kCellOpen);
            html.Append(">");
            text.Append(code);
            text.Append("\t");
        }
        Text description;
        invoice.GetItemDescription(i, description);
        int digits = invoice.GetItemUnitValueDigits(i);
        if (digits < 0) digits = format.currencyDecimals;
        int64_t unitValue = invoice.GetItemUnitValue(i);
        if (unitValue != 0 || hasCode) {
            FormatMoney(format, unitValue, price, "", digits, false, true, true);
            strncat(price, " ", sizeof price - strlen(price) - 1);
        }
        html.AppendFormat("<font color=%s>", colourText);
        Esc(html, description.GetText(), true);
        html.AppendFormat("</font></td>%s align=\"right\"><font color=%s>", kCellOpen, colourText);
        Esc(html, price);
        html.AppendFormat("</font></td>%s", kCellOpen);
        text.Append(price);
        text.Append("\t");
        auto cellOut = [&](const char* value, bool spaceWhenEmpty) {
            html.AppendFormat(" align=\"right\"><font color=%s>", colourText);
            if (spaceWhenEmpty) EscOrSpace(html, value);
            else Esc(html, value);
            html.AppendFormat("</font></td>%s", kCellOpen);
            text.Append(value);
            text.Append("\t");
        };
        if (col.discount) {
            cell[0] = 0;
            double discount = invoice.GetItemDiscount(i);
            if (discount != 0 || hasCode) FormatPercent(format, cell, discount);
            cellOut(cell, true);
        }
        if (col.taxRate) {
            cell[0] = 0;
            if (hasCode) LineTaxRateText(profile, invoice, i, col.separate, cell);
            cellOut(cell, false);
        } else if (col.taxName) {
            cell[0] = 0;
            if (hasCode) {
                if (col.separate) invoice.GetItemCombinedTaxName(i, cell);
                else invoice.GetItemTaxName(i, cell);
                if (!cell[0] || strcmp(cell, kTaxNameDefault) == 0) invoice.GetDefaultTaxName(cell);
            }
            cellOut(cell, false);
        }
        if (col.taxAmount) {
            cell[0] = 0;
            if (hasCode) {
                int64_t amount = invoice.GetItemVATAmount(i);
                format.FormatAmount(amount, cell, "", options.GetBool("UseParenthesesForNegative", 0) && amount < 0);
            }
            cellOut(cell, false);
        }
        int power = DocumentLinePower(invoice.record, i, format.currencyDecimals);
        int64_t amount = DocumentGetLineAmount(invoice.record, i, !col.discount, power);
        cell[0] = 0;
        if (amount != 0 || hasCode) {
            format.FormatAmount(amount, cell, "", false);
            strncat(cell, " ", sizeof cell - strlen(cell) - 1);
        }
        html.AppendFormat(" align=\"right\"><font color=%s>", colourText);
        EscOrSpace(html, cell);
        html.Append("</font></td></tr>\r\n");
        text.Append(cell);
        text.Append("\r\n");
        text.Append(description.GetText());
        text.Append("\r\n\r\n");
    }
}

}  // namespace

void InvoiceRenderHtml(LProfile& profile, const char* invoiceId, const char* messageHtml, Text& html, Text& text,
                       bool withLogo) {
    html.Empty();
    text.Empty();
    html.Append("<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options, settings, company;
    misc.OpenRecord(options, "Options");
    LInvoiceRecord invoice;
    if (!invoiceId || !*invoiceId || !ProfileFindInvoice(profile, invoice, invoiceId)) return;
    const LRecord& doc = invoice.record;
    const LCurrencyFormat& format = profile.currencyFormat;

    Columns col{};
    col.taxRate = options.GetBool("DisplayTaxRateColumn", 0) && options.GetBool("DisplayRowTaxPercentage", 1);
    col.taxName = options.GetBool("DisplayTaxRateColumn", 0) && options.GetBool("DisplayRowTaxName", 0);
    col.taxAmount = options.GetBool("DisplayRowTaxAmount", 0);
    col.discount = DocumentHasDiscountRows(invoice);

    misc.OpenRecord(settings, "Invoice");
    Titles t;
    t.Read(settings);
    col.code = settings.GetBool("ShowItemCode", 1);
    col.separate = settings.GetBool("DisplayCombinedTaxSeparately", 1);
    bool hideLabels = settings.GetBool("HideBillShipLabels", 0);

    char date[260], dateText[260], dueText[260] = "", orderNumber[260], salesPerson[260], tracking[260],
        shipBy[260], customerPo[260];
    Get(doc, "Date", "", dateText);
    FormatPrintedDate(options, dateText, date);
    int terms = doc.GetInt("PaymentTerms", 2);
    if (terms >= 2) {
        char dueDate[260];
        LDateToText(InvoiceGetDueDate(doc), dueDate);
        FormatPrintedDate(options, dueDate, dueText);
    }
    Get(doc, "OrderNumber", "", orderNumber);
    Get(doc, "SalesPerson", "", salesPerson);
    Get(doc, "TrackingRef", "", tracking);
    Get(doc, "ShipBy", "", shipBy);
    Get(doc, "CustomerPO", "", customerPo);
    Text customer, address, shippingAddress, notes;
    doc.GetLongString("Customer", "", customer);
    doc.GetLongString("Address", "", address);
    doc.GetLongString("ShippingAddress", "", shippingAddress);
    doc.GetLongString("Notes", "", notes);

    misc.OpenRecord(company, "Company");
    TemplateFixLogoPath(company);
    Text companyName, companyNumber, companyAddress, contact;
    company.GetLongString("Name", "", companyName);
    company.GetLongString("Number", "", companyNumber);
    company.GetLongString("Address", "", companyAddress);
    company.GetLongString("Contact", "", contact);
    char logo[260];
    Get(company, "LogoJpeg", "", logo);

    text.AppendFormat("%s\r\n%s\r\n%s\r\n%s\r\n\r\n%s\r\n%s %s\r\n%s %s\r\n%s %s", companyName.GetText(),
                      companyNumber.GetText(), companyAddress.GetText(), contact.GetText(), t.title, t.date, date,
                      t.number, invoiceId, t.salesperson, salesPerson);
    if (*dueText) text.AppendFormat("\r\n%s %s", t.due, dueText);
    text.Append("\r\n\r\n");
    if (!hideLabels) text.AppendFormat("%s\r\n", t.billing);
    text.AppendFormat("%s\r\n%s\r\n\r\n", customer.GetText(), address.GetText());

    char cName[16], cTitle[16], cText[16];
    ReadColours(profile, cName, cTitle, cText);

    // At most one mark: overdue, else paid, else copy.
    time_t due = strncmp(invoiceId, "RCR", 3) == 0 ? InvoiceGetNextRecurrence(invoice) : InvoiceGetDueDate(doc);
    int status = InvoiceGetPaymentStatus(invoice, profile);
    if (settings.GetBool("OverdueWatermark", 1) && time(nullptr) > due && terms != 1 && status != kPaymentPaid)
        html.AppendFormat("%s支払期限超過</p>", kMark);
    else if (settings.GetBool("PaidWatermark", 1) && status == kPaymentPaid)
        html.AppendFormat("%s入金済み</p>", kMark);
    else if (settings.GetBool("CopyWatermark", 0) && doc.GetBool("InvoiceWasPrinted", 0))
        html.AppendFormat("%sコピー</p>", kMark);

    html.Append("<table border=\"0\" width=\"100%\" cellpadding=\"10\" cellspacing=\"0\"><tr><td width=\"100%\">"
                "<table border=\"0\" width=\"100%\"><tr><td width=\"65%\"><table border=\"0\"><tr>"
                "<td valign=\"top\" nowrap=\"nowrap\" style=\"font-size: 12px;\">");
    int columns = 2;
    if (*logo && withLogo && FileExists(logo)) {
        html.Append("<img src=\"invoicelogo\" border=\"0\" height=\"75\" alt=\"\"></td>"
                    "<td valign=\"top\" nowrap=\"nowrap\" style=\"font-size: 12px;\">");
        columns = 3;
    }
    html.AppendFormat("<font color=%s><b>", cName);
    Esc(html, companyName.GetText());
    html.AppendFormat("</b></font><br><font color=%s>", cText);
    if (!companyNumber.IsEmpty()) {
        Esc(html, companyNumber.GetText());
        html.Append("<br>");
    }
    Esc(html, companyAddress.GetText(), true);
    html.Append("<br>");
    Esc(html, contact.GetText(), true);
    html.Append("</font>");
    html.AppendFormat("</td></tr></table>\r\n</td><td><table border=\"0\"><tr><td colspan=\"2\" align=\"right\">\r\n"
                      "<p style=\"font-size: 20px; font-weight: bold; color: %s\">",
                      cTitle);
    Esc(html, t.title);
    html.Append("</p></td></tr>");

    // Labels and values of the header fields, in one order.
    struct Field {
        const char* label;
        const char* value;
    };
    Field fields[6];
    int fieldCount = 0;
    if (*orderNumber) fields[fieldCount++] = {"注文番号：", orderNumber};
    if (*dueText && settings.GetBool("PrintDueDate", 1)) fields[fieldCount++] = {t.due, dueText};
    if (*salesPerson && settings.GetBool("PrintSalesperson", 1)) fields[fieldCount++] = {t.salesperson, salesPerson};
    if (*shipBy) fields[fieldCount++] = {"発送方法：", shipBy};
    if (*tracking) fields[fieldCount++] = {"トラッキング番号：", tracking};
    if (*customerPo) fields[fieldCount++] = {"注文番号：", customerPo};
    int topCount = doc.GetInt("CustomFieldsTopCount", 0);
    for (int pass = 0; pass < 2; pass++) {
        html.AppendFormat("%s<td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: 14px; color: %s\">",
                          pass == 0 ? "<tr>" : "</td>", cText);
        Esc(html, pass == 0 ? t.date : date);
        html.Append("<br><b>");
        Esc(html, pass == 0 ? t.number : invoiceId);
        html.Append("</b>");
        for (int f = 0; f < fieldCount; f++) {
            html.Append("<br>");
            Esc(html, pass == 0 ? fields[f].label : fields[f].value);
        }
        for (int n = 1; n <= topCount; n++) {
            char name[260], value[260];
            if (!ReadCustomField(doc, "Top", n, name, value)) continue;
            html.Append("<br>");
            EscOrSpace(html, pass == 0 ? name : value);
        }
    }

    html.AppendFormat("</td></tr></table></td></tr><tr><td colspan=\"%d\"><table width=\"100%%\" border=\"0\" "
                      "cellpadding=\"0\" cellspacing=\"0\"><tr><td width=\"50%%\"><table border=\"1\" "
                      "cellpadding=\"0\" cellspacing=\"0\" style=\"border: none;\"><tr>",
                      columns);
    constexpr const char* kAddressCell =
        "<td nowrap=\"nowrap\" style=\"border: none; font-size: 12px;\"><p style=\"line-height: 14px; margin: 0px; "
        "color: %s\">";
    html.AppendFormat(kAddressCell, cText);
    if (!hideLabels) {
        html.Append("<b>");
        Esc(html, t.billing);
        html.Append("</b><br>");
    }
    html.Append("<b>");
    Esc(html, customer.GetText());
    html.Append("</b><br>");
    Esc(html, address.GetText(), true);
    html.Append("</p></td><td width=\"100%\" style=\"border: none;\"></td></tr></table></td><td width=\"50%\">"
                "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border: none;\"><tr>");
    html.AppendFormat(kAddressCell, cText);
    if (!hideLabels && !shippingAddress.IsEmpty()) {
        html.Append("<b>");
        Esc(html, t.shipping);
        html.Append("</b><br>");
    }
    Esc(html, shippingAddress.GetText(), true);
    html.Append("</p></td><td width=\"100%\" style=\"border: none;\"></td></tr></table>");

    if (settings.GetBool("StampsEnabled", 0)) {
        html.Append("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border: none;\"><tr><td>");
        static const char* const kPlaces[3] = {"left", "middle", "right"};
        static const char* const kSwitches[3] = {"LeftStampEnabled", "MiddleStampEnabled", "RightStampEnabled"};
        static const char* const kPaths[3] = {"LeftStampPath", "MiddleStampPath", "RightStampPath"};
        for (int p = 0; p < 3; p++) {
            if (p) html.Append("</td><td>");
            if (!settings.GetBool(kSwitches[p], 0)) {
                html.Append("<td height=\"47\" width=\"47\" nowrap=\"nowrap\"></td>");
                continue;
            }
            if (p == 0) TemplateFixLeftStampPath(settings);
            if (p == 1) TemplateFixMiddleStampPath(settings);
            if (p == 2) TemplateFixRightStampPath(settings);
            char path[260];
            Get(settings, kPaths[p], "", path);
            if (*path && FileExists(path))
                html.AppendFormat("<table bordercolor=\"black\" border=\"1\" cellspacing=\"0\"><td height=\"47\" "
                                  "width=\"47\"><img src=\"invoicestamp?place=%s\" border=\"0\" height=\"43\" "
                                  "width=\"43\" alt=\"\"></td></table>",
                                  kPlaces[p]);
            else
                html.Append("<table bordercolor=\"black\" border=\"1\" cellspacing=\"0\"><tr><td height=\"47\" "
                            "width=\"47\" nowrap=\"nowrap\"></td></tr></table>");
        }
        html.Append("</td></tr></table>");
    }
    html.Append("</td></tr></table>\r\n</td></tr></table>\r\n</td></tr><tr><td width=\"100%\">\r\n");

    // Item table.
    html.Append("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" style=\"border: none;\">\r\n"
                "<tr><td align=\"right\" style=\"border-left: 1px solid; border-right: 1px solid; border-top: 1px "
                "solid; border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px;\">");
    Esc(html, t.qty);
    html.Append("</td>");
    constexpr const char* kLeftHead =
        "<td align=\"left\" style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; "
        "border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px;\">";
    if (col.code) {
        html.Append(kLeftHead);
        Esc(html, t.code);
        html.Append("</td>");
    }
    html.Append(kLeftHead);
    Esc(html, t.description);
    html.Append("</td>");
    auto head = [&](const char* caption) {
        html.Append(kHeadCell);
        Esc(html, caption);
        html.Append("</td>");
    };
    head(t.price);
    if (col.discount) head(t.discount);
    if (col.taxRate) head(t.taxRate);
    else if (col.taxName) head(t.taxName);
    if (col.taxAmount) head(t.taxAmount);
    head(t.lineTotal);
    html.Append("</tr>\r\n");
    WriteItemRows(profile, invoice, col, options, cText, html, text);

    // Totals.
    html.Append("<tr>");
    int spacers = 1 + col.code + col.discount + (col.taxRate || col.taxName) + col.taxAmount;
    for (int i = 0; i < spacers; i++)
        html.Append("<td style=\"border-left: none; border-right: none; border-top: 1px solid; border-bottom: "
                    "none;\">&nbsp;</td>");
    constexpr const char* kSumCell =
        "<td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; border-right: 1px solid; border-top: 1px "
        "solid; border-bottom: 1px solid; padding: 6px;font-size: 12px;\">";
    html.AppendFormat("<td style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; border-bottom: "
                      "none;\">&nbsp;</td>%s",
                      kSumCell);
    int64_t shippingCosts = doc.GetInt64("ShippingCosts", 0);
    bool showSubtotal = shippingCosts != 0 || InvoiceHasTaxRowToShow(invoice, &profile);
    int64_t total = doc.GetInt64("Total", 0);
    int64_t paid = DocumentGetAmountPaid(profile, invoiceId);
    bool isPaid = status == kPaymentPaid;
    int taxCount = col.separate ? doc.GetInt("TaxAmountCount", 3) : doc.GetInt("TaxAmountCountCombined", 3);
    struct Row {
        Text label;
        char amount[260];
        bool bold;
    };
    Row rows[40];
    int rowCount = 0;
    auto addRow = [&](const char* label, int64_t amount, bool bold) {
        if (rowCount >= 40) return;
        rows[rowCount].label.SetText(label);
        format.FormatAmount(amount, rows[rowCount].amount, "", false);
        rows[rowCount].bold = bold;
        rowCount++;
    };
    if (showSubtotal) addRow(t.subtotal, InvoiceGetSubtotal(doc), false);
    if (shippingCosts != 0) addRow(t.shippingCosts, shippingCosts, false);
    for (int j = 1; j <= taxCount && j <= 30; j++) {
        char key[64], name[260];
        snprintf(key, sizeof key, col.separate ? "TaxAmount%d" : "TaxAmountCombined%d", j);
        int64_t amount = doc.GetInt64(key, 0);
        if (amount == 0) continue;
        snprintf(key, sizeof key, col.separate ? "TaxAmountName%d" : "TaxAmountNameCombined%d", j);
        Get(doc, key, "", name);
        addRow(name, amount, false);
    }
    addRow(t.total, total, true);
    int plainRows = rowCount;
    addRow(isPaid ? t.paid : t.balance, isPaid ? paid : total - paid, true);

    for (int side = 0; side < 2; side++) {
        if (side == 1)
            html.Append("</p></td><td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; border-right: "
                        "1px solid; border-top: 1px solid; border-bottom: 1px solid; padding: 6px; font-size: "
                        "12px;\">");
        html.AppendFormat("<p style=\"line-height: 18px; color: %s\">", cText);
        for (int r = 0; r < rowCount; r++) {
            const char* value = side == 0 ? rows[r].label.GetText() : rows[r].amount;
            if (rows[r].bold) html.Append("<b>");
            Esc(html, value);
            if (rows[r].bold) html.Append("</b>");
            if (r + 1 < rowCount) html.Append("<br>");
        }
    }
    html.Append("</p></td></tr></table><br></td></tr></table>");
    for (int r = 0; r < plainRows; r++) text.AppendFormat("%s: %s\r\n", rows[r].label.GetText(), rows[r].amount);
    text.AppendFormat("%s: ", rows[plainRows].label.GetText());

    html.AppendFormat("<p style=\"color: %s\">", cText);
    if (!notes.IsEmpty()) {
        Text placed;
        placed.SetText(notes.GetText());
        ApplyInvoiceCommentPlaceholders(&profile, doc, placed);
        html.Append("<br>");
        Esc(html, placed.GetText(), true);
        html.Append("<br>");
    }
    html.Append("<br><b>");
    html.Append(messageHtml ? messageHtml : "");
    html.Append("</b><br><br>");
    int bottomCount = doc.GetInt("CustomFieldsBottomCount", 0);
    for (int n = 1; n <= bottomCount; n++) {
        char name[260], value[260];
        if (!ReadCustomField(doc, "Bottom", n, name, value)) continue;
        html.Append("<br><b>");
        EscOrSpace(html, name);
        html.Append("</b> ");
        EscOrSpace(html, value);
        html.Append("<br>");
    }
    if (settings.GetBool("RemittanceSlip", 0)) {
        char today[260], todayText[260], balance[260];
        LDateToText(time(nullptr), todayText);
        FormatPrintedDate(options, todayText, today);
        format.FormatAmount(total - paid, balance, "", false);
        html.Append("<br><table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" style=\"border-left: "
                    "none; border-right: none; border-top: 1px solid; border-bottom: 1px solid;\"><tr><td "
                    "style=\"border: none;\">\r\n<table border=\"0\" width=\"100%\"><tr><td colspan=\"2\" "
                    "align=\"center\"><p align=\"center\" style=\"font-size: 12px; font-weight: bold; font-size: "
                    "12px; margin: 0px;\">切り離してお支払いと一緒にご送付ください</p>\r\n<p align=\"center\" "
                    "style=\"font-size: 12px; font-weight: bold; margin: 0px;\">送金伝票</p></td></tr>\r\n<tr><td "
                    "width=\"20%\" nowrap=\"nowrap\" style=\"font-size: 12px;\"><p style=\"line-height: 18px\">");
        Esc(html, t.number);
        html.Append("<br>お客様名：<br>日付：<br>同封金額：</p></td>\r\n<td nowrap=\"nowrap\" style=\"font-size: "
                    "12px;\"><p style=\"line-height: 18px\">");
        Esc(html, invoiceId);
        html.Append("<br>");
        Esc(html, customer.GetText());
        html.Append("<br>");
        Esc(html, today);
        html.Append("<br>");
        Esc(html, balance);
        html.Append("</p></td></tr></table></td></tr></table>\r\n");
    }
    html.Append("</body></html>");

    Text message;
    const char* m = messageHtml ? messageHtml : "";
    while (*m) {
        if (strncmp(m, "<br>", 4) == 0) {
            message.AppendChar('\r');
            m += 4;
        } else {
            message.AppendChar(*m++);
        }
    }
    text.Append(rows[plainRows].amount);
    text.Append("\r\n\r\n");
    text.Append(message.GetText());
}
