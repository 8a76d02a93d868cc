#include "app/render/OrderRenderHtml.h"

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/HtmlDocumentParts.h"
#include "framework/store/LRecordTable.h"

namespace {

using Text = LStringLongTemplate<char>;

constexpr const char* kFieldCell = "<td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: 14px;\">";

}  // namespace

void OrderRenderHtml(LProfile& profile, const char* orderId, const char* messageHtml, Text& html, bool withLogo) {
    html.Empty();
    html.Append("<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
    LOrderRecord order;
    if (!orderId || !*orderId || !ProfileFindOrder(profile, order, orderId)) return;
    const LRecord& doc = order.record;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options, settings, orderSettings;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(settings, "Invoice");
    misc.OpenRecord(orderSettings, "Order");
    LHtmlItemColumns col = HtmlDocumentColumns(options, settings, order);
    LHtmlDocumentTitles t;
    t.Read(settings);
    orderSettings.GetString("Title", "注文書", t.title);
    char numberTitle[260], dateTitle[260];
    orderSettings.GetString("OrderNoTitle", "注文番号：", numberTitle);
    orderSettings.GetString("OrderDateTitle", "日付：", dateTitle);
    bool hideLabels = settings.GetBool("HideBillShipLabels", 0);

    char dateText[260], date[260];
    doc.GetString("Date", "", dateText);
    FormatPrintedDate(options, dateText, date);
    // The optional header lines, each only with a value.
    struct Line {
        const char* label;
        char value[260];
    } lines[5] = {{"見積書番号：", ""},
                  {t.salesperson, ""},
                  {"発送方法：", ""},
                  {"トラッキング番号：", ""},
                  {"注文番号：", ""}};
    doc.GetString("QuoteNumber", "", lines[0].value);
    if (settings.GetBool("PrintSalesperson", 1)) doc.GetString("SalesPerson", "", lines[1].value);
    doc.GetString("ShipBy", "", lines[2].value);
    doc.GetString("TrackingRef", "", lines[3].value);
    doc.GetString("CustomerPO", "", lines[4].value);

    LHtmlCompany company;
    company.Read(profile);
    int columns = HtmlDocumentWriteCompany(html, company, withLogo, nullptr, nullptr);
    HtmlDocumentWriteTitle(html, t.title, nullptr);
    html.AppendFormat("<tr>%s", kFieldCell);
    HtmlAppendEscaped(html, dateTitle);
    html.Append("<br><b>");
    HtmlAppendEscaped(html, numberTitle);
    html.Append("</b>");
    for (const Line& line : lines) {
        if (!*line.value) continue;
        html.Append("<br>");
        HtmlAppendEscaped(html, line.label);
    }
    html.AppendFormat("</td>%s", kFieldCell);
    HtmlAppendEscaped(html, date);
    html.Append("<br><b>");
    HtmlAppendEscaped(html, orderId);
    html.Append("</b>");
    for (const Line& line : lines) {
        if (!*line.value) continue;
        html.Append("<br>");
        HtmlAppendEscaped(html, line.value);
    }
    HtmlPlainDocumentWriteBody(profile, order, options, t, col, columns, hideLabels,
                               doc.GetBool("ShippingAddressRequired", 0), messageHtml, html);
}
