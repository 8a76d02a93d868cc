/*
 * Writes an order as HTML in three steps: the shared opening and head, one table row with the
 * order's own header lines, and the shared body. The row has a cell of labels and a cell of
 * values, filled by two passes over the same array. HtmlPlainDocumentOpen must succeed first,
 * because it fills the order record and the parts that the later steps read.
 */
#include "app/render/OrderRenderHtml.h"

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/HtmlDocumentParts.h"

void OrderRenderHtml(LProfile& profile, const char* orderId, const char* messageHtml, LStringLongTemplate<char>& html,
                     bool withLogo) {
    LOrderRecord order;
    LHtmlPlainDocument parts;
    if (!HtmlPlainDocumentOpen(profile, orderId, ProfileFindOrder, order, "Order", "注文書", parts, html)) return;
    const LRecord& doc = order.record;
    char numberTitle[260], dateTitle[260];
    parts.kindSettings.GetString("OrderNoTitle", "注文番号：", numberTitle);
    parts.kindSettings.GetString("OrderDateTitle", "日付：", dateTitle);
    // The optional header lines, each only with a value.
    struct Line {
        const char* label;
        char value[260];
    } lines[5] = {{"見積書番号：", ""},
                  {parts.t.salesperson, ""},
                  {"発送方法：", ""},
                  {"トラッキング番号：", ""},
                  {"注文番号：", ""}};
    // Values start empty, and an empty value is what hides a line. The sales person is looked up
    // only when the setting, on by default, allows it.
    doc.GetString("QuoteNumber", "", lines[0].value);
    if (parts.settings.GetBool("PrintSalesperson", 1)) doc.GetString("SalesPerson", "", lines[1].value);
    doc.GetString("ShipBy", "", lines[2].value);
    doc.GetString("TrackingRef", "", lines[3].value);
    doc.GetString("CustomerPO", "", lines[4].value);

    int columns = HtmlPlainDocumentWriteHead(profile, parts, withLogo, html);
    html.AppendFormat("<tr>%s", kHtmlFieldCell);
    HtmlAppendEscaped(html, dateTitle);
    html.Append("<br><b>");
    HtmlAppendEscaped(html, numberTitle);
    html.Append("</b>");
    // Both passes skip on the same test, so each label stays level with its value; a test changed
    // in one loop only would shift the lines below it.
    for (const Line& line : lines) {
        if (!*line.value) continue;
        html.Append("<br>");
        HtmlAppendEscaped(html, line.label);
    }
    html.AppendFormat("</td>%s", kHtmlFieldCell);
    HtmlAppendEscaped(html, parts.date);
    html.Append("<br><b>");
    HtmlAppendEscaped(html, orderId);
    html.Append("</b>");
    for (const Line& line : lines) {
        if (!*line.value) continue;
        html.Append("<br>");
        HtmlAppendEscaped(html, line.value);
    }
    // The value cell and its row have not been closed here when the body writer takes over.
    HtmlPlainDocumentWriteBody(profile, order, parts.options, parts.t, parts.col, columns, parts.hideLabels,
                               doc.GetBool("ShippingAddressRequired", 0), messageHtml, html);
}
