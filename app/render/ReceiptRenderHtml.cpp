/*
 * Builds the body of a receipt e-mail as HTML and as plain text in one pass. Settings, column
 * choices and colours are read first, because the table head, the item rows and the totals row
 * must agree on which columns exist. The payment's invoice list is then walked once; each invoice
 * found writes its rows and adds its figures to one shared sum, and the totals come from that sum
 * after the last invoice. Table cells are often opened in one place and closed in another, so the
 * pieces must be appended in the order they stand.
 */
#include "app/render/ReceiptRenderHtml.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "app/records/BusinessFormat.h"
#include "app/records/Countries.h"
#include "app/records/CashSales.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/records/TaxSettings.h"
#include "app/render/DocumentRows.h"
#include "app/render/HtmlDocumentParts.h"
#include "app/render/ReceiptDetails.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LDate.h"
#include "framework/core/LTextEscape.h"
#include "framework/core/LUtf.h"
#include "framework/store/LRecordTable.h"

namespace {

using Text = LStringLongTemplate<char>;

// A format string whose one %s takes the header colour; the font and the cell are left open for
// the caller to close.
constexpr const char* kHeadCell =
    "<td align=\"right\" style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; border-bottom: "
    "1px solid; padding: 6px; font-weight: bold; font-size: 12px;\"><font color=%s>";
// The tag has no closing bracket, so whoever writes the cell's content can first add an align
// attribute or just end the tag.
constexpr const char* kRowCell =
    "<td style=\"border-left: none; border-right: 1px solid; border-top: none; border-bottom: none; padding-left: "
    "6px; padding-right: 6px; font-size: 12px;\"";
constexpr const char* kReceived = "預り額";

void Esc(Text& out, const char* text, bool breaks = false) { LHtmlAppendEscapedText(out, text, breaks); }

// Only the upper byte of each channel is used: red 0xFFFF, green 0x8000 and blue 0 give #FF8000.
// The 16 is the buffer size a caller must provide.
void Colour(char* out, const LRGBColor& c) { snprintf(out, 16, "#%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8); }

// Each field holds a ready #RRGGBB string for a style or font colour. Colour is told it has 16
// bytes, so the arrays must not be made shorter.
struct Colours {
    char company[16], title[16], header[16], text[16];
};

// Takes the four colours from the business's InvoiceStyle record. With UseGlobalTextAttributes on,
// one set of attributes serves all four; otherwise each is read by itself.
void ReadColours(LProfile& profile, Colours& out) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    TemplateRecord style;
    misc.OpenRecord(style, "InvoiceStyle");
    TemplateLoadColors(style);
    TemplateTextAttributes a, b, c, d;
    if (style.GetBool("UseGlobalTextAttributes", 0)) {
        TemplateReadGlobalText(style, a);
        b = c = d = a;
    } else {
        TemplateReadCompanyNameText(style, a);
        TemplateReadInvoiceTitleText(style, b);
        TemplateReadHeaderText(style, c);
        TemplateReadOtherText(style, d);
    }
    Colour(out.company, a.color);
    Colour(out.title, b.color);
    Colour(out.header, c.color);
    Colour(out.text, d.color);
}

// A cell of the item table: the value escaped in the text colour, the next cell opened.
void Cell(Text& html, const char* colour, const char* value, bool spaceWhenEmpty) {
    // Expects a row cell whose tag is still open and leaves the next one in the same state. The
    // cells of a row therefore chain, and the last one must be written without Cell.
    html.AppendFormat(" align=\"right\"><font color=%s>", colour);
    if (spaceWhenEmpty && !*value) html.Append("&nbsp");
    else Esc(html, value);
    html.AppendFormat("</font></td>%s", kRowCell);
}

// Running totals over the invoices of one payment, filled by WriteInvoiceRows and read by the
// totals row.
struct Sums {
    int64_t total = 0, subtotal = 0, shipping = 0;
    std::map<std::string, int64_t> taxes;  // by name, in byte order
};

// Appends one table row and one text block per item of the invoice, then adds the invoice's own
// totals to sums. The cells must follow the order of the table head: quantity, description, price,
// the optional columns, line amount. An invoice without items adds no rows but still counts in the
// totals.
void WriteInvoiceRows(LProfile& profile, LInvoiceRecord& invoice, const char* number, const LHtmlItemColumns& col,
                      const LRecord& options, const LRecord& tax, const char* colour, bool outsideUsHk, Text& html,
                      Text& text, Sums& sums) {
    const LCurrencyFormat& format = profile.currencyFormat;
    int count = invoice.GetItemCount();
    for (int i = 0; i < count; i++) {
        // The first line names its invoice. The whole is cut to 259 bytes before escaping,
        // so a cut never splits a character or the markup of a line break.
        Text raw, prefix;
        invoice.GetItemDescription(i, raw);
        if (i == 0) prefix.AppendFormat("請求書番号： %s \r\n <br> ", number);
        char cut[260];
        // With a prefix of 40 bytes the room is 260 - 40 = 220. A prefix of 259 or more leaves 1,
        // which keeps the unsigned subtraction from wrapping below zero.
        size_t room = prefix.GetLength() < 259 ? 260 - prefix.GetLength() : 1;
        LTextCopyUtf8(cut, raw.GetText(), room);
        char qty[260], price[260] = "", cell[260];
        FormatNumberGrouped(format, qty, invoice.GetItemQty(i));
        int digits = invoice.GetItemUnitValueDigits(i);
        // A negative value falls back to the currency's own number of decimals.
        if (digits < 0) digits = format.currencyDecimals;
        int64_t unitValue = invoice.GetItemUnitValue(i);
        // A unit price of zero leaves the price cell blank rather than printing 0.
        if (unitValue != 0) FormatMoney(profile, unitValue, price, "", digits, false, true, true);
        html.AppendFormat("<tr><td style=\"border-left: 1px solid; border-right: 1px solid; border-top: none; "
                          "border-bottom: none; padding-left: 6px; padding-right: 6px; font-size: 12px;\" "
                          "align=\"right\"><font color=%s>",
                          colour);
        Esc(html, qty);
        html.AppendFormat("</font></td>%s ><font color=%s>", kRowCell, colour);
        if (i == 0) {
            Esc(html, "請求書番号： ");
            Esc(html, number);
            html.Append(" \r\n <br> ");
        }
        Esc(html, cut, true);
        html.AppendFormat("</font></td>%s", kRowCell);
        Cell(html, colour, price, false);
        text.AppendFormat("%s\t%s\t", qty, price);
        if (col.discount) {
            double discount = invoice.GetItemDiscount(i);
            cell[0] = 0;
            if (discount != 0) FormatPercent(profile, cell, discount);
            Cell(html, colour, cell, true);
            text.AppendFormat("%s\t", cell);
        }
        // Rate and name share one column; the caller never sets both flags.
        if (col.taxRate || col.taxName) {
            cell[0] = 0;
            if (col.taxRate) {
                HtmlLineTaxRateText(profile, invoice, i, col.separate, cell);
            } else {
                if (col.separate) invoice.GetItemTaxName(i, cell);
                else invoice.GetItemCombinedTaxName(i, cell);
                // An item with no tax name, or with the default marker, shows the invoice's
                // default tax name.
                if (!cell[0] || strcmp(cell, kTaxNameDefault) == 0) invoice.GetDefaultTaxName(cell);
            }
            Cell(html, colour, cell, false);
            text.AppendFormat("%s\t", cell);
        }
        if (col.taxAmount) {
            int64_t amount = ItemRowTaxAmount(invoice, i);
            format.FormatAmount(amount, cell, "", options.GetBool("UseParenthesesForNegative", 0) && amount < 0);
            Cell(html, colour, cell, false);
            text.AppendFormat("%s\t", cell);
        }
        int power = DocumentLinePower(invoice.record, i, format.currencyDecimals);
        // The third argument is true when the discount column is hidden, so the line amount
        // follows the same choice as the column.
        int64_t amount = DocumentGetLineAmount(invoice.record, i, !col.discount, power);
        format.FormatAmount(amount, cell, "", false);
        html.AppendFormat(" align=\"right\"><font color=%s>", colour);
        Esc(html, cell);
        html.Append("</font></td></tr>\r\n");
        text.AppendFormat("%s\r\n%s%s\r\n\r\n", cell, i == 0 ? prefix.GetText() : "", cut);
    }
    const LRecord& doc = invoice.record;
    sums.total += doc.GetInt64("Total", 0);
    sums.subtotal += InvoiceGetSubtotal(invoice);
    sums.shipping += doc.GetInt64("ShippingCosts", 0);
    // The record has two sets of tax keys, separate and combined, and the invoice setting picks
    // one. Keys are numbered from 1, as TaxAmount1 and TaxAmount2, and three rows are tried when
    // the count is missing.
    const char* amountKey = col.separate ? "TaxAmount%d" : "TaxAmountCombined%d";
    const char* nameKey = col.separate ? "TaxAmountName%d" : "TaxAmountNameCombined%d";
    int rows = doc.GetInt(col.separate ? "TaxAmountCount" : "TaxAmountCountCombined", 3);
    for (int r = 1; r <= rows; r++) {
        char key[64], name[260], itemTax[260];
        snprintf(key, sizeof key, amountKey, r);
        int64_t amount = doc.GetInt64(key, 0);
        snprintf(key, sizeof key, nameKey, r);
        doc.GetString(key, "", name);
        if (amount == 0) {
            snprintf(key, sizeof key, "Item%dTaxName", r);
            doc.GetString(key, "", itemTax);
            if (!outsideUsHk || !TaxIsZeroRate(tax, itemTax)) continue;
        }
        // Indexing creates a missing entry at 0, so a zero row that gets this far still appears in
        // the totals. One name on two invoices makes one line: 300 and 200 give 500.
        sums.taxes[name] += amount;
    }
}

}  // namespace

// The text version ends with the totals; the message and the remittance slip go into the HTML
// only.
void ReceiptRenderHtml(LProfile& profile, const char* paymentId, const char* messageHtml, Text& html, Text& text,
                       bool) {
    html.Empty();
    text.Empty();
    html.Append("<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    LRecord payment;
    if (!paymentId || !*paymentId || !payments.OpenRecord(payment, paymentId)) return;
    const LCurrencyFormat& format = profile.currencyFormat;

    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options, receipt, invoiceSettings, tax;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(receipt, "Receipt");
    misc.OpenRecord(invoiceSettings, "Invoice");
    misc.OpenRecord(tax, "Tax");
    char title[260], numberTitle[260], dateTitle[260];
    receipt.GetString("Title", "領収書", title);
    receipt.GetString("ReceiptNoTitle", "領収書番号：", numberTitle);
    receipt.GetString("ReceiptDateTitle", "日付：", dateTitle);
    LHtmlDocumentTitles t;
    t.Read(invoiceSettings);
    char shippingTitle[260];
    invoiceSettings.GetString("ShippingCostsTitle", "送料", shippingTitle);

    LHtmlItemColumns col{};
    // Line discounts the business does not apply are neither shown nor taken off.
    col.discount = !options.GetBool("DontShowDiscountColumn", 1) && PaymentAnyInvoiceHasDiscount(profile, payment);
    // DisplayTaxRateColumn is the master switch for both. With it on and nothing else set,
    // DisplayRowTaxPercentage defaults to 1 and the rate is shown; the name needs the percentage
    // turned off and DisplayRowTaxName turned on.
    col.taxRate = options.GetBool("DisplayTaxRateColumn", 0) && options.GetBool("DisplayRowTaxPercentage", 1);
    col.taxName = !col.taxRate && options.GetBool("DisplayTaxRateColumn", 0) && options.GetBool("DisplayRowTaxName", 0);
    col.taxAmount = options.GetBool("DisplayRowTaxAmount", 0);
    // Decides both the item tax column and which set of tax rows is summed, so the two agree.
    col.separate = invoiceSettings.GetBool("DisplayCombinedTaxSeparately", 1);

    char dateText[260], date[260], method[260], customer[260], amount[260];
    payment.GetString("Date", "", dateText);
    FormatPrintedDate(options, dateText, date);
    payment.GetString("PaymentMethod", "", method);
    ReceiptAddressee(payment, customer);
    int64_t paid = payment.GetInt64("Amount", 0);
    format.FormatAmount(paid, amount, "", false);
    Text address;
    {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord c;
        // Without a customer record the address stays empty and only the name is printed.
        if (*customer && customers.OpenRecord(c, customer))
            RecordGetFullAddress(c, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
    }
    LHtmlCompany company;
    company.Read(profile);
    Colours colours;
    ReadColours(profile, colours);

    text.AppendFormat("%s\r\n%s\r\n%s\r\n%s\r\n\r\n%s\r\n%s %s\r\n%s %s", company.name.GetText(),
                      company.number.GetText(), company.address.GetText(), company.contact.GetText(), title, dateTitle,
                      date, numberTitle, paymentId);
    if (*method) text.AppendFormat("\r\n%s %s", "入金方法：", method);
    if (*amount) text.AppendFormat("\r\n%s %s", "入金額：", amount);
    text.Append("\r\n\r\n");
    text.AppendFormat("%s\r\n%s\r\n\r\n", customer, address.GetText());

    // Append takes its text as it is, so 100% has one sign; pieces that go through AppendFormat
    // have to write 100%%.
    html.Append("<table border=\"0\" width=\"100%\" cellpadding=\"10\" cellspacing=\"0\" align=\"center\"><tr><td "
                "width=\"100%\"><table border=\"0\" width=\"100%\"><tr><td width=\"65%\"><table border=\"0\"><tr><td "
                "valign=\"top\" nowrap=\"nowrap\" style=\"font-size: 12px;\">");
    html.AppendFormat("<font color=%s><b>", colours.company);
    Esc(html, company.name.GetText());
    html.AppendFormat("</b></font><br><font color=%s>", colours.text);
    if (!company.number.IsEmpty()) {
        Esc(html, company.number.GetText());
        html.Append("<br>");
    }
    Esc(html, company.address.GetText(), true);
    html.Append("<br>");
    Esc(html, company.contact.GetText(), true);
    html.Append("</font>");
    html.AppendFormat("</td></tr></table>\r\n</td><td><table border=\"0\" align=\"right\"><tr><td colspan=\"2\" "
                      "align=\"left\">\r\n<p style=\"font-size: 20px; font-weight: bold; color: %s\">",
                      colours.title);
    Esc(html, title);
    html.AppendFormat("</p></td></tr><tr><td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: 14px; color: "
                      "%s\">",
                      colours.text);
    Esc(html, dateTitle);
    html.Append("<br><b>");
    Esc(html, numberTitle);
    html.Append("</b>");
    // Labels stand in this cell and values in the next, lined up only by their breaks, so the
    // tests for method and amount must be the same, and in the same order, in both.
    if (*method) html.Append("<br>入金方法：");
    if (*amount) html.Append("<br>入金額：");
    html.AppendFormat("</td><td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: 14px; color: %s\">",
                      colours.text);
    Esc(html, date);
    html.Append("<br><b>");
    Esc(html, paymentId);
    html.Append("</b>");
    if (*method) {
        html.Append("<br>");
        Esc(html, method);
    }
    if (*amount) {
        html.Append("<br>");
        Esc(html, amount);
    }
    html.Append("</td></tr></table></td></tr><tr><td colspan=\"2\"><table width=\"100%\" border=\"0\" "
                "cellpadding=\"0\" cellspacing=\"0\"><tr><td width=\"50%\"><table border=\"1\" cellpadding=\"0\" "
                "cellspacing=\"0\" style=\"border: none;\"><tr>");
    html.AppendFormat("<td nowrap=\"nowrap\" style=\"border: none; font-size: 12px;\"><p style=\"line-height: 14px; "
                      "margin: 0px; color: %s\"><b>",
                      colours.text);
    Esc(html, customer);
    html.Append("</b><br>");
    Esc(html, address.GetText(), true);
    html.Append("</p></td><td width=\"100%\" style=\"border: none;\"></td></tr></table></td><td width=\"50%\">"
                "</td></tr></table>\r\n</td></tr></table>\r\n</td></tr><tr><td width=\"100%\">\r\n");

    // The item table's head.
    html.AppendFormat("<br><table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%%\" style=\"border: "
                      "none;\">\r\n<tr><td align=\"right\" style=\"border-left: 1px solid; border-right: 1px solid; "
                      "border-top: 1px solid; border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: "
                      "12px;\"><font color=%s>",
                      colours.header);
    Esc(html, t.qty);
    html.AppendFormat("</font></td><td align=\"left\" style=\"border-left: none; border-right: 1px solid; border-top: "
                      "1px solid; border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px;\"><font "
                      "color=%s>",
                      colours.header);
    Esc(html, t.description);
    html.Append("</font></td>");
    // Adds one right-aligned head cell. The calls below fix the column order that WriteInvoiceRows
    // follows.
    auto head = [&](const char* label) {
        html.AppendFormat(kHeadCell, colours.header);
        Esc(html, label);
        html.Append("</font></td>");
    };
    head(t.price);
    if (col.discount) head(t.discount);
    if (col.taxRate) head(t.taxRate);
    else if (col.taxName) head(t.taxName);
    if (col.taxAmount) head(t.taxAmount);
    head(t.lineTotal);
    html.Append("</tr>\r\n");

    Sums sums;
    bool outsideUsHk = LocaleCountryOutsideUsHk();
    Text ids, amounts;
    PaymentPeekInvoiceLists(payment, ids, amounts, profile);
    const char* p = ids.GetText();
    // Walks the comma-separated ids. For "12,15" the first round copies 12 and moves p on by 3,
    // past the comma; the second copies 15 and moves it by 2 to the terminator.
    while (*p) {
        const char* comma = strchr(p, ',');
        size_t n = comma ? size_t(comma - p) : strlen(p);
        char number[260];
        snprintf(number, sizeof number, "%.*s", int(n < 259 ? n : 259), p);
        // Moves on before the skip below, or an invoice that is not found would keep the loop on
        // the same id for ever.
        p += n + (comma ? 1 : 0);
        LInvoiceRecord invoice;
        if (!*number || !ProfileFindInvoice(profile, invoice, number)) continue;
        WriteInvoiceRows(profile, invoice, number, col, options, tax, colours.text, outsideUsHk, html, text, sums);
    }

    // The totals row.
    int optional = col.discount + (col.taxRate || col.taxName) + col.taxAmount;
    html.Append("<tr>");
    // The head has 4 columns plus the optional ones, and this row must have as many: 1 + optional
    // blanks here, then one more blank, the labels and the values. With discount and tax rate
    // shown that is 3 + 1 + 2 = 6.
    for (int i = 0; i < 1 + optional; i++)
        html.Append("<td style=\"border-left: none; border-right: none; border-top: 1px solid; border-bottom: none;\">"
                    "&nbsp;</td>");
    html.Append("<td style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; border-bottom: none;\">"
                "&nbsp;</td><td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; border-right: 1px solid; "
                "border-top: 1px solid; border-bottom: 1px solid; padding: 6px;font-size: 12px;\">");
    html.AppendFormat("<p style=\"line-height: 18px; color: %s\">", colours.text);
    // A subtotal is shown only when shipping or a tax line stands between it and the total.
    bool subtotalLine = sums.shipping != 0 || !sums.taxes.empty();
    auto label = [&](const char* name, bool bold) {
        html.Append(bold ? "<b>" : "");
        Esc(html, name);
        html.Append(bold ? "</b>" : "");
    };
    // The labels and the values fill two cells side by side and match only line by line, so each
    // condition and loop here is repeated for the values below in the same order.
    if (subtotalLine) {
        label(t.subtotal, false);
        html.Append("<br>");
    }
    if (sums.shipping != 0) {
        label(shippingTitle, false);
        html.Append("<br>");
    }
    for (const auto& row : sums.taxes) {
        label(row.first.c_str(), false);
        html.Append("<br>");
    }
    label(t.total, true);
    html.Append("<br>");
    label(kReceived, true);
    int64_t cash = 0, change = 0;
    // When the payment has cash figures, the received line shows the cash and a change line
    // follows: for cash 5000 and change 500 it shows 5000, not the payment's Amount.
    bool cashRows = PaymentCashAndChange(payment, cash, change);
    if (cashRows) {
        html.Append("<br>");
        label(kChangeTitle, true);
    }
    html.AppendFormat("</p></td><td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; border-right: 1px "
                      "solid; border-top: 1px solid; border-bottom: 1px solid; padding: 6px; font-size: 12px;\"><p "
                      "style=\"line-height: 18px; color: %s\">",
                      colours.text);
    char value[260];
    // Writes one amount to both versions: the HTML gets only the figure, as its label is in the
    // other cell, while the text gets name and figure on one line.
    auto sum = [&](const char* name, int64_t v, bool bold) {
        format.FormatAmount(v, value, "", false);
        html.AppendFormat(bold ? "<b>%s</b>" : "%s", value);
        text.AppendFormat("%s: %s\r\n", name, value);
    };
    if (subtotalLine) {
        sum(t.subtotal, sums.subtotal, false);
        html.Append("<br>");
    }
    if (sums.shipping != 0) {
        sum(shippingTitle, sums.shipping, false);
        html.Append("<br>");
    }
    for (const auto& row : sums.taxes) {
        sum(row.first.c_str(), row.second, false);
        html.Append("<br>");
    }
    sum(t.total, sums.total, true);
    html.Append("<br>");
    sum(kReceived, cashRows ? cash : paid, true);
    if (cashRows) {
        html.Append("<br>");
        sum(kChangeTitle, change, true);
    }
    html.Append("</p></td></tr></table><br></td></tr></table>");

    html.AppendFormat("<p style=\"color: %s\"><p style=\"color: %s\"><br><b>", colours.text, colours.text);
    html.Append(messageHtml ? messageHtml : "");
    html.Append("</b><br><br>");

    if (invoiceSettings.GetBool("RemittanceSlip", 0)) {
        char today[260], todayText[260];
        // The slip carries the day it is rendered, not the payment's date. The time is turned into
        // date text first because FormatPrintedDate works from text.
        LDateToText(time(nullptr), todayText);
        FormatPrintedDate(options, todayText, today);
        html.Append("<table width=\"100%\" style=\"border-left: none; border-right: none; border-top: 1px solid; "
                    "border-bottom: 1px solid;\"><tr><td><table width=\"100%\" border=\"0\"><tr><td colspan=\"2\" "
                    "align=\"center\" style=\"font-size: 12px;\"><b>切り離してお支払いと一緒にご送付ください</b><br>"
                    "<b>送金伝票</b></td></tr>");
        const char* labels[4] = {numberTitle, "お客様名：", "日付：", "同封金額："};
        const char* values[4] = {paymentId, customer, today, amount};
        for (int i = 0; i < 4; i++) {
            html.Append("<tr><td width=\"20%\" style=\"font-size: 12px;\">");
            Esc(html, labels[i]);
            html.Append("</td><td style=\"font-size: 12px;\">");
            Esc(html, values[i]);
            html.Append("</td></tr>");
        }
        html.Append("</table></td></tr></table>");
    }
    html.Append("</body></html>");
}
