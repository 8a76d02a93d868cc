#include "app/render/QuoteRenderHtml.h"

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRows.h"
#include "app/render/HtmlDocumentParts.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

using Text = LStringLongTemplate<char>;

constexpr const char* kFieldCell = "<td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: 14px;\">";
constexpr const char* kAddressCell =
    "<td nowrap=\"nowrap\" style=\"border: none; font-size: 12px;\"><p style=\"line-height: 14px; margin: 0px;\">";
constexpr const char* kAddressEnd = "</p></td><td width=\"100%\" style=\"border: none;\"></td></tr></table>";

void AddressCell(Text& html, bool hideLabel, const char* label, const Text& customer, const Text& address) {
    html.Append(kAddressCell);
    if (!hideLabel) {
        html.Append("<b>");
        HtmlAppendEscaped(html, label);
        html.Append("</b><br>");
    }
    html.Append("<b>");
    HtmlAppendEscaped(html, customer.GetText());
    html.Append("</b><br>");
    HtmlAppendEscaped(html, address.GetText(), true);
    html.Append(kAddressEnd);
}

}  // namespace

void QuoteRenderHtml(LProfile& profile, const char* quoteId, const char* messageHtml, Text& html, bool withLogo) {
    html.Empty();
    html.Append("<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
    LQuoteRecord quote;
    if (!quoteId || !*quoteId || !ProfileFindQuote(profile, quote, quoteId)) return;
    const LRecord& doc = quote.record;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options, settings, quoteSettings;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(settings, "Invoice");
    misc.OpenRecord(quoteSettings, "Quote");
    LHtmlItemColumns col = HtmlDocumentColumns(options, settings, quote);
    LHtmlDocumentTitles t;
    t.Read(settings);
    quoteSettings.GetString("Title", "見積書", t.title);
    bool hideLabels = settings.GetBool("HideBillShipLabels", 0);
    TemplateRecord style;
    misc.OpenRecord(style, "InvoiceStyle");
    bool shipBlock = style.GetInt("TextBlockBottomLeft", 5) == 6 || style.GetInt("TextBlockBottomRight", 6) == 6;

    char dateText[260], date[260], salesPerson[260];
    doc.GetString("Date", "", dateText);
    FormatPrintedDate(options, dateText, date);
    doc.GetString("SalesPerson", "", salesPerson);
    bool salesLine = *salesPerson && settings.GetBool("PrintSalesperson", 1);
    LHtmlDocumentTexts texts;
    texts.Read(doc);

    LHtmlCompany company;
    company.Read(profile);
    int columns = HtmlDocumentWriteCompany(html, company, withLogo, nullptr, nullptr);
    HtmlDocumentWriteTitle(html, t.title, nullptr);
    html.AppendFormat("<tr>%s日付：<br><b>見積書番号：</b>", kFieldCell);
    if (salesLine) {
        html.Append("<br>");
        HtmlAppendEscaped(html, t.salesperson);
    }
    html.AppendFormat("</td>%s", kFieldCell);
    HtmlAppendEscaped(html, date);
    html.Append("<br><b>");
    HtmlAppendEscaped(html, quoteId);
    html.Append("</b>");
    if (salesLine) {
        html.Append("<br>");
        HtmlAppendEscaped(html, salesPerson);
    }

    html.AppendFormat("</td></tr></table></td></tr><tr><td colspan=\"%d\"><table width=\"100%%\" border=\"0\" "
                      "cellpadding=\"0\" cellspacing=\"0\"><tr><td width=\"50%%\"><table border=\"1\" "
                      "cellpadding=\"0\" cellspacing=\"0\"style=\"border: none;\"><tr>",
                      columns);
    AddressCell(html, hideLabels, t.billing, texts.customer, texts.address);
    html.Append("</td><td width=\"50%\"><table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border: "
                "none;\"><tr>");
    if (doc.GetBool("ShippingAddressRequired", 0) || shipBlock)
        AddressCell(html, hideLabels, t.shipping, texts.customer, texts.shippingAddress);
    else
        html.Append("<td style=\"border: none;\"></td><td width=\"100%\" style=\"border: none;\"></td></tr></table>");
    html.Append("</td></tr></table>\r\n</td></tr></table>\r\n</td></tr><tr><td width=\"100%\">\r\n");

    HtmlDocumentWriteItemTable(profile, quote, col, options, t, nullptr, html, nullptr);
    LHtmlTotalRows totals;
    if (QuoteHasTaxRowToShow(quote, &profile)) totals.Add(profile, t.subtotal, QuoteGetSubtotal(quote), false);
    totals.AddTaxRows(profile, doc, col.separate);
    totals.Add(profile, t.total, doc.GetInt64("Total", 0), true);
    HtmlDocumentWriteTotals(html, col, totals, nullptr);

    if (!texts.notes.IsEmpty()) {
        html.Append("<br>");
        HtmlAppendEscaped(html, texts.notes.GetText(), true);
        html.Append("<br>");
    }
    html.Append("<br><b>");
    html.Append(messageHtml ? messageHtml : "");
    html.Append("</b><br><br></body></html>");
}
