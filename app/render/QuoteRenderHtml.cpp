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

    bool shipHalf = doc.GetBool("ShippingAddressRequired", 0) || shipBlock;
    HtmlPlainDocumentWriteBody(profile, quote, options, t, col, columns, hideLabels, shipHalf, messageHtml, html);
}
