/*
 * Writes a quote's HTML in three steps: open the records and shared parts, write the head, then
 * add the date and number row before handing over to the shared body writer. If the open step
 * fails, html keeps just what that step put there.
 */
#include "app/render/QuoteRenderHtml.h"

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRows.h"
#include "app/render/HtmlDocumentParts.h"
#include "app/render/TemplateRecord.h"

void QuoteRenderHtml(LProfile& profile, const char* quoteId, const char* messageHtml, LStringLongTemplate<char>& html,
                     bool withLogo) {
    LQuoteRecord quote;
    LHtmlPlainDocument parts;
    if (!HtmlPlainDocumentOpen(profile, quoteId, ProfileFindQuote, quote, "Quote", "見積書", parts, html)) return;
    TemplateRecord style;
    parts.misc.OpenRecord(style, "InvoiceStyle");
    // With neither key stored this is true, because the right block falls back to 6.
    bool shipBlock = style.GetInt("TextBlockBottomLeft", 5) == 6 || style.GetInt("TextBlockBottomRight", 6) == 6;
    char salesPerson[260];
    quote.record.GetString("SalesPerson", "", salesPerson);
    bool salesLine = *salesPerson && parts.settings.GetBool("PrintSalesperson", 1);

    int columns = HtmlPlainDocumentWriteHead(profile, parts, withLogo, html);
    html.AppendFormat("<tr>%s日付：<br><b>見積書番号：</b>", kHtmlFieldCell);
    // The label cell and the value cell test the same flag, so their line breaks stay level:
    // without a salesperson both cells end one line earlier.
    if (salesLine) {
        html.Append("<br>");
        HtmlAppendEscaped(html, parts.t.salesperson);
    }
    html.AppendFormat("</td>%s", kHtmlFieldCell);
    HtmlAppendEscaped(html, parts.date);
    html.Append("<br><b>");
    HtmlAppendEscaped(html, quoteId);
    html.Append("</b>");
    if (salesLine) {
        html.Append("<br>");
        HtmlAppendEscaped(html, salesPerson);
    }

    bool shipHalf = quote.record.GetBool("ShippingAddressRequired", 0) || shipBlock;
    HtmlPlainDocumentWriteBody(profile, quote, parts.options, parts.t, parts.col, columns, parts.hideLabels, shipHalf,
                               messageHtml, html);
}
