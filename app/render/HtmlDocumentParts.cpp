/*
 * Builds the HTML page of a printed document by appending fragments to one string, optionally
 * writing the item lines as tab-separated text alongside. A plain document goes through
 * HtmlPlainDocumentOpen, which loads the record, settings, column choice and titles, then
 * HtmlPlainDocumentWriteHead, then HtmlPlainDocumentWriteBody. The pieces are not self-contained:
 * one leaves table cells open and the next closes them, so their order is fixed. The same
 * LHtmlItemColumns must reach the heading, item rows and totals, because each of them derives its
 * cell count from it.
 */
#include "app/render/HtmlDocumentParts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "app/render/DamagedDocumentPage.h"
#include "app/render/DocumentRows.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LPath.h"
#include "framework/core/LTextEscape.h"
#include "framework/store/LRecordTable.h"

namespace {

using Text = LStringLongTemplate<char>;

// Left without its closing bracket so that each user can add an align attribute, or nothing,
// before writing ">".
constexpr const char* kCellOpen =
    "<td style=\"border-left: none; border-right: 1px solid; border-top: none; border-bottom: none; "
    "padding-left: 6px; padding-right: 6px; font-size: 12px;\"";
// A browser breaks "-¥70,595,432,022" after its sign when the table is narrow: an amount
// keeps to one line and the description wraps instead.
constexpr const char* kAmountAlign = " align=\"right\" nowrap=\"nowrap\"";
// Unlike kCellOpen this tag is complete, so the caption can follow it directly.
constexpr const char* kHeadCell =
    "<td align=\"right\" style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; "
    "border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px;\">";

// With breaks set, the line breaks of multi-line values such as addresses, notes and descriptions
// are kept; single-line values leave it off.
void Esc(Text& out, const char* text, bool breaks = false) { LHtmlAppendEscapedText(out, text, breaks); }

// A null or empty value becomes a non-breaking space, so the table cell is never left without
// content.
void EscOrSpace(Text& out, const char* text) {
    if (text && *text) Esc(out, text);
    else out.Append("&nbsp;");
}

// out260 must have room for 260 bytes, the size of the local buffers passed here; a missing value
// yields the fallback.
void Get(const LRecord& record, const char* name, const char* fallback, char* out260) {
    record.GetString(name, fallback, out260);
}

// A null colour writes no tag at all. FontClose must get the same colour, or the opening and
// closing tags no longer pair up.
void FontOpen(Text& html, const char* colour) {
    if (colour) html.AppendFormat("<font color=%s>", colour);
}

void FontClose(Text& html, const char* colour) {
    if (colour) html.Append("</font>");
}

// The style's colour part ("; color: #RRGGBB"), nothing without a colour.
void StyleColour(Text& html, const char* colour) {
    if (colour) html.AppendFormat("; color: %s", colour);
}

// Writes one field and its separator to the text copy. A null text means only HTML is wanted, so
// callers need no check of their own. The value goes in unescaped, as this copy is not markup.
void Plain(Text* text, const char* value, const char* end) {
    if (!text) return;
    text->Append(value);
    text->Append(end);
}

// The tax-rate cell of a line with a code.
void LineTaxRateText(LProfile& profile, LDocumentRecord& invoice, int line, bool separate, char* out260) {
    // A percentage text that the line itself yields wins; the rates are worked out only when it is
    // empty. If both rates are then zero, out260 stays empty and the cell shows nothing.
    invoice.GetItemVATPercentage(line, out260);
    if (*out260) return;
    double r1 = 0, r2 = 0;
    bool compound = false;
    DocumentGetItemTaxRate(invoice.record, line, r1, r2, compound);
    // Rates closer to zero than this count as absent, so a line with a single tax shows one
    // percentage instead of a pair with a zero.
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
            // Joined by hand as first rate, comma and space, second rate; the last copy takes m +
            // 1 bytes to bring the terminating zero along.
            memcpy(out260, a, n);
            memcpy(out260 + n, ", ", 2);
            memcpy(out260 + n + 2, b, m + 1);
        } else {
            // A compound second tax is also charged on the first: rates 5 and 10 give 5 + 10 + 5 *
            // 10 / 100 = 15.5, while without compounding they give 15.
            FormatPercent(profile, out260, r1 + r2 + (compound ? r1 * r2 / 100 : 0));
        }
    } else if (has1 || has2) {
        FormatPercent(profile, out260, has1 ? r1 : r2);
    }
}

// One row per tax share (under the percentage discount line, after the lines for the
// shipping): its caption as the description, the tax's percent or name and its share
// in the tax column, the other cells empty.
void WriteTaxShareRows(LProfile& profile, const std::vector<TaxShareRow>& shares, const LHtmlItemColumns& col,
                       const LRecord& options, const char* colourText, Text& html, Text* text) {
    // Parentheses are requested only for shares below zero, and only when the option is on;
    // positive shares print the same either way.
    bool parentheses = options.GetBool("UseParenthesesForNegative", 0);
    for (const TaxShareRow& share : shares) {
        char amount[260];
        profile.currencyFormat.FormatAmount(share.amount, amount, "", parentheses && share.amount < 0);
        html.Append("<tr><td style=\"border-left: 1px solid; border-right: 1px solid; border-top: none; "
                    "border-bottom: none; padding-left: 6px; padding-right: 6px; font-size: 12px;\">&nbsp;</td>");
        Plain(text, "", "\t");
        // Writes a whole cell, opening and closing it, unlike cellOut in WriteItemRows, which
        // leaves the next cell open.
        auto cell = [&](const char* value, const char* align) {
            html.AppendFormat("%s%s>", kCellOpen, align);
            FontOpen(html, colourText);
            EscOrSpace(html, value);
            FontClose(html, colourText);
            html.Append("</td>");
        };
        // From here the cells must follow the column order of the item table: code, description,
        // unit price, discount, tax rate or name, tax amount, line total. A cell left out would
        // shift the rest of the row under the wrong headings.
        if (col.code) {
            cell("", "");
            Plain(text, "", "\t");
        }
        cell(share.caption, "");
        cell("", " align=\"right\"");
        Plain(text, "", "\t");
        if (col.discount) cell("", " align=\"right\"");
        if (col.taxRate) cell(share.rate, " align=\"right\"");
        else if (col.taxName) cell(share.name, " align=\"right\"");
        // Written without testing col.taxAmount, because both calls to this function are made only
        // when that column is shown.
        cell(amount, kAmountAlign);
        cell("", " align=\"right\"");
        html.Append("</tr>\r\n");
        // The text copy repeats the item row layout: the fields of the row separated by tabs, then
        // the caption on a line of its own where an item has its description, then an empty line.
        if (col.discount) Plain(text, "", "\t");
        if (col.taxRate) Plain(text, share.rate, "\t");
        else if (col.taxName) Plain(text, share.name, "\t");
        Plain(text, amount, "\t");
        Plain(text, "", "\r\n");
        Plain(text, share.caption, "\r\n\r\n");
    }
}

// Writes each document line as one table row and, if text is given, as a tabbed line followed by
// the description. Cells are chained: after the quantity, each step closes its cell and opens the
// next with kCellOpen, whose tag the following step completes. A new column must keep that
// handover intact.
void WriteItemRows(LProfile& profile, LDocumentRecord& invoice, const LHtmlItemColumns& col, const LRecord& options,
                   const char* colourText, Text& html, Text* text) {
    const LCurrencyFormat& format = profile.currencyFormat;
    int count = invoice.GetItemCount();
    int fixedLine = invoice.GetFixedPercentageDiscountItem();
    for (int i = 0; i < count; i++) {
        char code[260], qty[260] = "", price[260] = "", cell[260];
        invoice.GetItemCode(i, code);
        bool hasCode = code[0] != 0;
        double quantity = invoice.GetItemQty(i);
        // A line with neither code nor quantity leaves this cell blank, so a pure text line does
        // not print a zero. The price and amount below follow the same rule.
        if (quantity != 0 || hasCode) FormatNumberGrouped(format, qty, quantity);
        html.Append("<tr><td style=\"border-left: 1px solid; border-right: 1px solid; border-top: none; "
                    "border-bottom: none; padding-left: 6px; padding-right: 6px; font-size: 12px;\" align=\"right\">");
        FontOpen(html, colourText);
        Esc(html, qty);
        FontClose(html, colourText);
        html.Append("</td>");
        // Opens the cell after the quantity. It takes the code when that column is shown, in which
        // case a further cell is opened for the description; otherwise the description goes
        // straight into it.
        html.Append(kCellOpen);
        html.Append(" >");
        Plain(text, qty, "\t");
        if (col.code) {
            FontOpen(html, colourText);
            Esc(html, code);
            FontClose(html, colourText);
            html.Append("</td>");
            html.Append(kCellOpen);
            html.Append(">");
            Plain(text, code, "\t");
        }
        Text description;
        invoice.GetItemDescription(i, description);
        int digits = invoice.GetItemUnitValueDigits(i);
        // A negative digit count means the line sets no precision of its own, so the unit price
        // uses the currency's decimals.
        if (digits < 0) digits = format.currencyDecimals;
        int64_t unitValue = invoice.GetItemUnitValue(i);
        if (unitValue != 0 || hasCode) {
            FormatMoney(format, unitValue, price, "", digits, false, true, true);
            // The trailing space goes into both the HTML cell and the text copy; the size argument
            // leaves room for the terminating zero.
            strncat(price, " ", sizeof price - strlen(price) - 1);
        }
        FontOpen(html, colourText);
        Esc(html, description.GetText(), true);
        FontClose(html, colourText);
        html.AppendFormat("</td>%s%s>", kCellOpen, kAmountAlign);
        FontOpen(html, colourText);
        Esc(html, price);
        FontClose(html, colourText);
        html.AppendFormat("</td>%s", kCellOpen);
        Plain(text, price, "\t");
        // Finishes the tag opened by the previous step, writes the value, closes the cell and
        // opens the next one. After the last optional column an unfinished tag is therefore
        // waiting for the line amount.
        auto cellOut = [&](const char* value, bool spaceWhenEmpty, const char* align = " align=\"right\"") {
            html.AppendFormat("%s>", align);
            FontOpen(html, colourText);
            if (spaceWhenEmpty) EscOrSpace(html, value);
            else Esc(html, value);
            FontClose(html, colourText);
            html.AppendFormat("</td>%s", kCellOpen);
            Plain(text, value, "\t");
        };
        if (col.discount) {
            cell[0] = 0;
            // A discount line shows no percentage: the one it may keep is the document's rate.
            double discount = DocumentLineOwnDiscount(invoice.record, i);
            // A nonzero discount is shown on any line. A zero one is shown only on a line with a
            // code that is not a discount line, and otherwise the cell gets a space.
            if (discount != 0 || (hasCode && !DocumentIsDiscountLine(invoice.record, i)))
                FormatPercent(format, cell, discount);
            cellOut(cell, true);
        }
        // The percentage discount line has no tax of its own, as its editor row says;
        // what it takes off each tax follows in rows of its own.
        bool fixed = i == fixedLine;
        // The rate column takes precedence over the name column when both are on; the heading and
        // the tax share rows test them in the same order.
        if (col.taxRate) {
            cell[0] = 0;
            if (fixed) snprintf(cell, sizeof cell, "%s", kTaxNameNone);
            else if (hasCode) LineTaxRateText(profile, invoice, i, col.separate, cell);
            cellOut(cell, false);
        } else if (col.taxName) {
            cell[0] = 0;
            if (hasCode) {
                if (col.separate) invoice.GetItemCombinedTaxName(i, cell);
                else invoice.GetItemTaxName(i, cell);
                // An empty name or the default marker means that the line follows the document's
                // default tax, so the name of that tax is printed in its place.
                if (!cell[0] || strcmp(cell, kTaxNameDefault) == 0) invoice.GetDefaultTaxName(cell);
            }
            cellOut(cell, false);
        }
        if (col.taxAmount) {
            cell[0] = 0;
            // The percentage discount line stays blank here, since its effect on each tax is
            // listed in the rows written after it.
            if (hasCode && !fixed) {
                int64_t amount = ItemRowTaxAmount(invoice, i);
                format.FormatAmount(amount, cell, "", options.GetBool("UseParenthesesForNegative", 0) && amount < 0);
            }
            cellOut(cell, false, kAmountAlign);
        }
        // The line amount is worked out with the currency's decimals. The flag passed next is the
        // opposite of the discount column's visibility, so showing or hiding that column also
        // changes how the amount is requested.
        int power = DocumentLinePower(invoice.record, i, format.currencyDecimals);
        int64_t amount = DocumentGetLineAmount(invoice.record, i, !col.discount, power);
        cell[0] = 0;
        if (amount != 0 || hasCode) {
            format.FormatAmount(amount, cell, "", false);
            strncat(cell, " ", sizeof cell - strlen(cell) - 1);
        }
        // Completes the cell left open by the last step and ends the row without opening another.
        html.AppendFormat("%s>", kAmountAlign);
        FontOpen(html, colourText);
        EscOrSpace(html, cell);
        FontClose(html, colourText);
        html.Append("</td></tr>\r\n");
        Plain(text, cell, "\r\n");
        Plain(text, description.GetText(), "\r\n\r\n");
        if (fixed && col.taxAmount)
            WriteTaxShareRows(profile, CollectDiscountTaxShareRows(&profile, invoice), col, options, colourText, html,
                              text);
    }
    // The shipping shares belong to no item line, so they follow once after the loop, even when
    // the document has no lines.
    if (col.taxAmount)
        WriteTaxShareRows(profile, CollectShippingTaxShareRows(&profile, invoice), col, options, colourText, html, text);
}

}  // namespace

// Each caption the settings lack falls back to a Japanese default, so a fresh profile still gets a
// fully labelled page. HtmlPlainDocumentOpen overwrites title afterwards for the document's kind.
void LHtmlDocumentTitles::Read(const LRecord& s) {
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

// Decides once which optional columns appear. The rate and name columns both need
// DisplayTaxRateColumn, which is off by default; with only that option set, the rate column shows,
// since DisplayRowTaxPercentage defaults to on and DisplayRowTaxName to off.
LHtmlItemColumns HtmlDocumentColumns(const LRecord& options, const LRecord& invoiceSettings, LDocumentRecord& doc) {
    LHtmlItemColumns col{};
    col.taxRate = options.GetBool("DisplayTaxRateColumn", 0) && options.GetBool("DisplayRowTaxPercentage", 1);
    col.taxName = options.GetBool("DisplayTaxRateColumn", 0) && options.GetBool("DisplayRowTaxName", 0);
    col.taxAmount = options.GetBool("DisplayRowTaxAmount", 0);
    col.discount = DocumentPrintsLineDiscounts(options, doc);
    col.code = invoiceSettings.GetBool("ShowItemCode", 1);
    col.separate = invoiceSettings.GetBool("DisplayCombinedTaxSeparately", 1);
    return col;
}

// Takes the sender's details from the Company record of the profile's Misc folder. The logo path
// comes through TemplateFixLogoPath instead of being read as a plain field.
void LHtmlCompany::Read(LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord company;
    misc.OpenRecord(company, "Company");
    company.GetLongString("Name", "", name);
    company.GetLongString("Number", "", number);
    company.GetLongString("Address", "", address);
    company.GetLongString("Contact", "", contact);
    TemplateFixLogoPath(company, logo);
}

// Missing fields become empty texts; the body relies on this to leave out the notes block.
void LHtmlDocumentTexts::Read(const LRecord& doc) {
    doc.GetLongString("Customer", "", customer);
    doc.GetLongString("Address", "", address);
    doc.GetLongString("ShippingAddress", "", shippingAddress);
    doc.GetLongString("Notes", "", notes);
}

void HtmlLineTaxRateText(LProfile& profile, LDocumentRecord& document, int line, bool separate, char* out260) {
    LineTaxRateText(profile, document, line, separate, out260);
}

void HtmlAppendEscaped(Text& out, const char* text, bool breaks) { Esc(out, text, breaks); }
void HtmlAppendEscapedOrSpace(Text& out, const char* text) { EscOrSpace(out, text); }

// Opens the outer page table and the head table, and leaves the company cell open for
// HtmlDocumentWriteTitle to close. Returns 3 when a logo cell was written and 2 otherwise, which
// the body later uses as its colspan.
int HtmlDocumentWriteCompany(Text& html, const LHtmlCompany& company, bool withLogo, const char* nameColour,
                             const char* textColour) {
    html.Append("<table border=\"0\" width=\"100%\" cellpadding=\"10\" cellspacing=\"0\"><tr><td width=\"100%\">"
                "<table border=\"0\" width=\"100%\"><tr><td width=\"65%\"><table border=\"0\"><tr>"
                "<td valign=\"top\" nowrap=\"nowrap\" style=\"font-size: 12px;\">");
    int columns = 2;
    // The logo needs a path, the caller's consent and an existing file. The image source is the
    // fixed name "invoicelogo", not the path, so whatever displays the page has to resolve that
    // name.
    if (*company.logo && withLogo && FileExists(company.logo)) {
        html.Append("<img src=\"invoicelogo\" border=\"0\" height=\"75\" alt=\"\"></td>"
                    "<td valign=\"top\" nowrap=\"nowrap\" style=\"font-size: 12px;\">");
        columns = 3;
    }
    FontOpen(html, nameColour);
    html.Append("<b>");
    Esc(html, company.name.GetText());
    html.Append("</b>");
    FontClose(html, nameColour);
    html.Append("<br>");
    FontOpen(html, textColour);
    if (!company.number.IsEmpty()) {
        Esc(html, company.number.GetText());
        html.Append("<br>");
    }
    Esc(html, company.address.GetText(), true);
    html.Append("<br>");
    Esc(html, company.contact.GetText(), true);
    FontClose(html, textColour);
    return columns;
}

// Closes the company cell, then opens the right-hand table with the title as its first row. That
// table stays open so that the caller can add rows such as number and date.
void HtmlDocumentWriteTitle(Text& html, const char* title, const char* colour) {
    html.Append("</td></tr></table>\r\n</td><td><table border=\"0\"><tr><td colspan=\"2\" align=\"right\">\r\n"
                "<p style=\"font-size: 20px; font-weight: bold");
    if (colour) StyleColour(html, colour);
    else html.Append(";");
    html.Append("\">");
    Esc(html, title);
    html.Append("</p></td></tr>");
}

// Writes the heading row and the item rows but leaves the table open, because
// HtmlDocumentWriteTotals adds the last row to it and closes it. The colour applies to the item
// rows, not to the headings.
void HtmlDocumentWriteItemTable(LProfile& profile, LDocumentRecord& doc, const LHtmlItemColumns& col,
                                const LRecord& options, const LHtmlDocumentTitles& t, const char* colour, Text& html,
                                Text* text) {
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
    WriteItemRows(profile, doc, col, options, colour, html, text);
}

void LHtmlTotalRows::Add(LProfile& profile, const char* label, int64_t amount, bool bold) {
    // Rows beyond the fortieth are dropped silently, which keeps the fixed array within bounds.
    if (count >= 40) return;
    rows[count].label.SetText(label);
    profile.currencyFormat.FormatAmount(amount, rows[count].amount, "", false);
    rows[count].bold = bold;
    count++;
}

void LHtmlTotalRows::AddTaxRows(LProfile& profile, const LRecord& doc, bool separate) {
    // Separate and combined taxes are stored under different key families, each with its own
    // count; a record without a count is searched for three taxes.
    int taxCount = separate ? doc.GetInt("TaxAmountCount", 3) : doc.GetInt("TaxAmountCountCombined", 3);
    // Keys are numbered from 1. The limit of 30 leaves ten of the 40 row slots for subtotal, total
    // and other rows.
    for (int j = 1; j <= taxCount && j <= 30; j++) {
        char key[64], name[260];
        snprintf(key, sizeof key, separate ? "TaxAmount%d" : "TaxAmountCombined%d", j);
        // Must be read before key is reused for the name. Taxes that come to zero get no row.
        int64_t amount = doc.GetInt64(key, 0);
        if (amount == 0) continue;
        snprintf(key, sizeof key, separate ? "TaxAmountName%d" : "TaxAmountNameCombined%d", j);
        Get(doc, key, "", name);
        Add(profile, name, amount, false);
    }
}

void HtmlDocumentWriteTotals(Text& html, const LHtmlItemColumns& col, const LHtmlTotalRows& rows, const char* colour) {
    html.Append("<tr>");
    // The spacers push the totals under the last two columns. With code and discount shown and no
    // tax columns there are 1 + 1 + 1 = 3 spacers, plus the bordered blank and the two totals
    // cells: 6 cells, matching quantity, code, description, price, discount and total.
    int spacers = 1 + col.code + col.discount + (col.taxRate || col.taxName) + col.taxAmount;
    for (int i = 0; i < spacers; i++)
        html.Append("<td style=\"border-left: none; border-right: none; border-top: 1px solid; border-bottom: "
                    "none;\">&nbsp;</td>");
    html.Append("<td style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; border-bottom: "
                "none;\">&nbsp;</td><td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; border-right: "
                "1px solid; border-top: 1px solid; border-bottom: 1px solid; padding: 6px;font-size: 12px;\">");
    // The first pass writes all labels into one cell, the second all amounts into the next. Label
    // and amount stay level only because both passes use the same line height and break after the
    // same rows.
    for (int side = 0; side < 2; side++) {
        if (side == 1)
            html.Append("</p></td><td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; border-right: "
                        "1px solid; border-top: 1px solid; border-bottom: 1px solid; padding: 6px; font-size: "
                        "12px;\">");
        html.Append("<p style=\"line-height: 18px");
        StyleColour(html, colour);
        html.Append("\">");
        for (int r = 0; r < rows.count; r++) {
            const char* value = side == 0 ? rows.rows[r].label.GetText() : rows.rows[r].amount;
            if (rows.rows[r].bold) html.Append("<b>");
            Esc(html, value);
            if (rows.rows[r].bold) html.Append("</b>");
            if (r + 1 < rows.count) html.Append("<br>");
        }
    }
    // Closes the item table and then the outer page table opened by HtmlDocumentWriteCompany.
    html.Append("</p></td></tr></table><br></td></tr></table>");
}

// Expects a table and row already opened by the caller, and closes both itself. The empty cell of
// full width takes up the spare room, so the address keeps to the left.
void HtmlDocumentWriteAddressCell(LStringLongTemplate<char>& html, bool hideLabel, const char* label,
                                  const LStringLongTemplate<char>& customer, const LStringLongTemplate<char>& address) {
    html.Append("<td nowrap=\"nowrap\" style=\"border: none; font-size: 12px;\"><p style=\"line-height: 14px; "
                "margin: 0px;\">");
    if (!hideLabel) {
        html.Append("<b>");
        HtmlAppendEscaped(html, label);
        html.Append("</b><br>");
    }
    html.Append("<b>");
    HtmlAppendEscaped(html, customer.GetText());
    html.Append("</b><br>");
    HtmlAppendEscaped(html, address.GetText(), true);
    html.Append("</p></td><td width=\"100%\" style=\"border: none;\"></td></tr></table>");
}

void HtmlPlainDocumentWriteBody(LProfile& profile, LDocumentRecord& doc, const LRecord& options,
                                const LHtmlDocumentTitles& t, const LHtmlItemColumns& col, int columns,
                                bool hideLabels, bool shipHalf, const char* messageHtml,
                                LStringLongTemplate<char>& html) {
    LHtmlDocumentTexts texts;
    texts.Read(doc.record);
    // Starts by closing a cell, a row and the title's table. Whatever the caller adds after the
    // title must therefore end inside an open cell.
    html.AppendFormat("</td></tr></table></td></tr><tr><td colspan=\"%d\"><table width=\"100%%\" border=\"0\" "
                      "cellpadding=\"0\" cellspacing=\"0\"><tr><td width=\"50%%\"><table border=\"1\" "
                      "cellpadding=\"0\" cellspacing=\"0\"style=\"border: none;\"><tr>",
                      columns);
    HtmlDocumentWriteAddressCell(html, hideLabels, t.billing, texts.customer, texts.address);
    html.Append("</td><td width=\"50%\"><table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border: "
                "none;\"><tr>");
    // Without a shipping half the same table is still filled with empty cells and closed, so the
    // tags that follow match in both cases.
    if (shipHalf)
        HtmlDocumentWriteAddressCell(html, hideLabels, t.shipping, texts.customer, texts.shippingAddress);
    else
        html.Append("<td style=\"border: none;\"></td><td width=\"100%\" style=\"border: none;\"></td></tr></table>");
    html.Append("</td></tr></table>\r\n</td></tr></table>\r\n</td></tr><tr><td width=\"100%\">\r\n");

    // The null colour and null text mean no font tags and no text copy; only the HTML is produced
    // here.
    HtmlDocumentWriteItemTable(profile, doc, col, options, t, nullptr, html, nullptr);
    LHtmlTotalRows totals;
    // The subtotal is listed only when a tax row will be shown. The order of these calls is the
    // printed order: subtotal, taxes, then the total in bold.
    if (InvoiceHasTaxRowToShow(doc, &profile))
        totals.Add(profile, t.subtotal, DocumentSubtotalBeforeTaxes(doc.record), false);
    totals.AddTaxRows(profile, doc.record, col.separate);
    totals.Add(profile, t.total, doc.record.GetInt64("Total", 0), true);
    HtmlDocumentWriteTotals(html, col, totals, nullptr);

    if (!texts.notes.IsEmpty()) {
        html.Append("<br>");
        HtmlAppendEscaped(html, texts.notes.GetText(), true);
        html.Append("<br>");
    }
    html.Append("<br><b>");
    // Inserted as it stands, without escaping, so the caller must pass finished markup; null
    // prints nothing.
    html.Append(messageHtml ? messageHtml : "");
    html.Append("</b><br><br></body></html>");
}

bool HtmlPlainDocumentOpen(LProfile& profile, const char* id,
                           bool (*find)(LProfile& profile, LDocumentRecord& document, const char* number),
                           LDocumentRecord& doc, const char* kind, const char* defaultTitle, LHtmlPlainDocument& parts,
                           LStringLongTemplate<char>& html) {
    // The string is emptied and started before any check, so on failure it still holds the opening
    // tags and no closing ones from here. A null or empty id, or a failed lookup, returns false
    // with parts untouched.
    html.Empty();
    html.Append("<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
    if (!id || !*id || !find(profile, doc, id)) return false;
    // When the damaged-document writer takes over, it has put its own content into html, and the
    // caller must not append head or body.
    if (WriteDamagedDocumentHtml(&profile, doc.record, html)) return false;
    parts.misc.OpenFolder(profile.dataFolder, "Misc");
    parts.misc.OpenRecord(parts.options, "Options");
    parts.misc.OpenRecord(parts.settings, "Invoice");
    parts.misc.OpenRecord(parts.kindSettings, kind);
    parts.col = HtmlDocumentColumns(parts.options, parts.settings, doc);
    // Captions and columns come from the Invoice settings whatever the kind of document. Only the
    // title is then replaced from the kind's own record, so this read has to come first; a kind
    // without a title gets defaultTitle, not the invoice's.
    parts.t.Read(parts.settings);
    parts.kindSettings.GetString("Title", defaultTitle, parts.t.title);
    parts.hideLabels = parts.settings.GetBool("HideBillShipLabels", 0);
    char dateText[260];
    doc.record.GetString("Date", "", dateText);
    // The stored date is turned into its printed form according to the options, which is why they
    // must be open by now.
    FormatPrintedDate(parts.options, dateText, parts.date);
    return true;
}

// Call after HtmlPlainDocumentOpen has returned true, as it uses the title loaded there. The
// returned column count is meant for the columns argument of HtmlPlainDocumentWriteBody.
int HtmlPlainDocumentWriteHead(LProfile& profile, const LHtmlPlainDocument& parts, bool withLogo,
                               LStringLongTemplate<char>& html) {
    LHtmlCompany company;
    company.Read(profile);
    int columns = HtmlDocumentWriteCompany(html, company, withLogo, nullptr, nullptr);
    HtmlDocumentWriteTitle(html, parts.t.title, nullptr);
    return columns;
}
