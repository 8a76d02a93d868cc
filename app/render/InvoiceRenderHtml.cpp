/*
 * Builds one invoice as an HTML page and, alongside it, as plain text. InvoiceRenderHtml goes
 * through the document from top to bottom once, appending to both outputs as it goes, so the order
 * of the statements is the order of the output. The HTML carries more than the text: marks,
 * stamps, notes, custom fields and the remittance slip go only there. Texts from the document pass
 * through the escaping helpers, while the caller's message is taken as ready HTML. Colours come
 * from the stored invoice style, and labels and switches from the invoice settings.
 */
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
#include "app/records/StoredDocument.h"
#include "app/render/DamagedDocumentPage.h"
#include "app/render/DocumentRows.h"
#include "app/render/HtmlDocumentParts.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LDate.h"
#include "framework/core/LPath.h"
#include "framework/core/LTextEscape.h"
#include "framework/store/LRecordTable.h"

namespace {

using Text = LStringLongTemplate<char>;

// Opens a paragraph that each use closes itself with </p> after the word.
constexpr const char* kMark = "<p align=\"center\" style=\"font-size: 26px; font-weight: bold; color: red; margin: 0px;\">";

// breaks is passed as true for texts that can run over several lines, the addresses and the notes.
void Esc(Text& out, const char* text, bool breaks = false) { HtmlAppendEscaped(out, text, breaks); }

void EscOrSpace(Text& out, const char* text) { HtmlAppendEscapedOrSpace(out, text); }

// The buffer must hold 260 characters, as every array passed here does.
void Get(const LRecord& record, const char* name, const char* fallback, char* out260) {
    record.GetString(name, fallback, out260);
}

// Keeps the high byte of each 16-bit channel, so 0xE600 prints as E6. The result is seven
// characters and a terminator, within the 16 bytes callers provide.
void Colour(char* out, const LRGBColor& c) {
    snprintf(out, 16, "#%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8);
}

// Custom field n (1-based) of the "Top" or "Bottom" place; false when both are empty.
bool ReadCustomField(const LRecord& doc, const char* place, int n, char* name260, char* value260) {
    // Place and number make up the key: "Top" and 1 read CustomFieldsTopName1 and
    // CustomFieldsTopValue1.
    char key[64];
    snprintf(key, sizeof key, "CustomFields%sName%d", place, n);
    Get(doc, key, "", name260);
    snprintf(key, sizeof key, "CustomFields%sValue%d", place, n);
    Get(doc, key, "", value260);
    // One filled side is enough to show the field; callers write the empty side with EscOrSpace.
    return *name260 || *value260;
}

// Fills three CSS colours, each into a buffer of at least 16 bytes.
void ReadColours(LProfile& profile, char* name, char* title, char* other) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    TemplateRecord style;
    misc.OpenRecord(style, "InvoiceStyle");
    // The style's colours have to be loaded before the text attributes below are read from it.
    TemplateLoadColors(style);
    TemplateTextAttributes a, b, c;
    // With global attributes on, one colour serves the company name, the title and all other text.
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

}  // namespace

// Both outputs are emptied first, so nothing the caller had in them survives. messageHtml may be
// null and then counts as empty.
void InvoiceRenderHtml(LProfile& profile, const char* invoiceId, const char* messageHtml, Text& html, Text& text,
                       bool withLogo) {
    html.Empty();
    text.Empty();
    html.Append("<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options, settings;
    misc.OpenRecord(options, "Options");
    LInvoiceRecord invoice;
    // With no id, or one that is not found, nothing is rendered: text stays empty and html holds
    // only its opening tags.
    if (!invoiceId || !*invoiceId || !ProfileFindInvoice(profile, invoice, invoiceId)) return;
    const LRecord& doc = invoice.record;
    // A damaged document gives a notice in both outputs and none of its contents.
    if (WriteDamagedDocumentHtml(&profile, doc, html)) {
        text.Append(kDocumentDamagedMessage);
        return;
    }
    const LCurrencyFormat& format = profile.currencyFormat;

    misc.OpenRecord(settings, "Invoice");
    LHtmlItemColumns col = HtmlDocumentColumns(options, settings, invoice);
    LHtmlDocumentTitles t;
    t.Read(settings);
    bool hideLabels = settings.GetBool("HideBillShipLabels", 0);

    char date[260], dateText[260], dueText[260] = "", orderNumber[260], salesPerson[260], tracking[260],
        shipBy[260], customerPo[260];
    Get(doc, "Date", "", dateText);
    FormatPrintedDate(options, dateText, date);
    int terms = doc.GetInt("PaymentTerms", 2);
    // Terms below 2 leave dueText empty, and that emptiness is what later drops the due line from
    // the text and the due field from the header. A document without stored terms counts as 2.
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
    LHtmlDocumentTexts texts;
    texts.Read(doc);
    const Text &customer = texts.customer, &address = texts.address, &shippingAddress = texts.shippingAddress,
               &notes = texts.notes;

    LHtmlCompany company;
    company.Read(profile);
    const Text &companyName = company.name, &companyNumber = company.number, &companyAddress = company.address,
               &contact = company.contact;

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
    // For ids beginning with RCR, due is the next recurrence instead of the due date. Terms of 1
    // never count as overdue, and neither does a paid invoice. A paid one with PaidWatermark off
    // can still be marked as a copy.
    if (settings.GetBool("OverdueWatermark", 1) && time(nullptr) > due && terms != 1 && status != kPaymentPaid)
        html.AppendFormat("%s支払期限超過</p>", kMark);
    else if (settings.GetBool("PaidWatermark", 1) && status == kPaymentPaid)
        html.AppendFormat("%s入金済み</p>", kMark);
    else if (settings.GetBool("CopyWatermark", 0) && doc.GetBool("InvoiceWasPrinted", 0))
        html.AppendFormat("%sコピー</p>", kMark);

    // The returned column count is needed again for the colspan of the address row, which has to
    // stretch under the whole company row.
    int columns = HtmlDocumentWriteCompany(html, company, withLogo, cName, cText);
    HtmlDocumentWriteTitle(html, t.title, cTitle);

    // Labels and values of the header fields, in one order.
    struct Field {
        const char* label;
        const char* value;
    };
    // Six slots for the six possible entries below; another entry needs a larger array. The
    // entries point into local buffers and titles, which outlive the loop that prints them.
    Field fields[6];
    int fieldCount = 0;
    if (*orderNumber) fields[fieldCount++] = {"注文番号：", orderNumber};
    if (*dueText && settings.GetBool("PrintDueDate", 1)) fields[fieldCount++] = {t.due, dueText};
    if (*salesPerson && settings.GetBool("PrintSalesperson", 1)) fields[fieldCount++] = {t.salesperson, salesPerson};
    if (*shipBy) fields[fieldCount++] = {"発送方法：", shipBy};
    if (*tracking) fields[fieldCount++] = {"トラッキング番号：", tracking};
    if (*customerPo) fields[fieldCount++] = {"注文番号：", customerPo};
    int topCount = doc.GetInt("CustomFieldsTopCount", 0);
    // The first pass writes the cell of labels, the second the cell of values. They line up only
    // because both passes print the same lines in the same order, so any condition must skip a
    // field in both.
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
            // An empty name or value still takes up its line, which keeps the two cells level.
            EscOrSpace(html, pass == 0 ? name : value);
        }
    }

    // Closes the value cell and the header tables, then opens the address row. Percent signs are
    // doubled here because this goes through AppendFormat; the plain Append calls below write them
    // singly.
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
    // The shipping heading also needs an address to stand over, while the billing heading depends
    // on the label setting alone.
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
            // A switched-off stamp leaves a blank 47 by 47 cell, so the remaining stamps keep
            // their places.
            if (!settings.GetBool(kSwitches[p], 0)) {
                html.Append("<td height=\"47\" width=\"47\" nowrap=\"nowrap\"></td>");
                continue;
            }
            char path[260];
            TemplateFixImagePath(settings, kPaths[p], path);
            // The image is named by its place, not its file path, so whatever shows the page must
            // answer "invoicestamp?place=left" and the like. An enabled stamp without a file gets
            // an empty black frame.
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

    // Writes the item rows to both outputs in one call, which keeps the two lists together.
    HtmlDocumentWriteItemTable(profile, invoice, col, options, t, cText, html, &text);

    int64_t shippingCosts = doc.GetInt64("ShippingCosts", 0);
    // A subtotal is shown only when shipping or a tax row comes between it and the total;
    // otherwise it would repeat the total.
    bool showSubtotal = shippingCosts != 0 || InvoiceHasTaxRowToShow(invoice, &profile);
    int64_t total = doc.GetInt64("Total", 0);
    int64_t paid = DocumentGetAmountPaid(profile, invoiceId);
    bool isPaid = status == kPaymentPaid;
    LHtmlTotalRows totals;
    if (showSubtotal) totals.Add(profile, t.subtotal, InvoiceGetSubtotal(doc), false);
    if (shippingCosts != 0) totals.Add(profile, t.shippingCosts, shippingCosts, false);
    totals.AddTaxRows(profile, doc, col.separate);
    totals.Add(profile, t.total, total, true);
    // The payment lines of the PDF: what was paid, when anything was, and what is still
    // owed, when anything is (a part-paid invoice shows both); one of them at least.
    bool paidLine = paid > 0, balanceLine = total - paid != 0;
    // Both are false only when nothing was paid and nothing is owed, as with a total of 0. The
    // status then picks the single line. With a total of 10000 and 4000 paid, both lines appear
    // and the balance is 6000; with 12000 paid the balance is -2000.
    if (!paidLine && !balanceLine) (isPaid ? paidLine : balanceLine) = true;
    if (paidLine) totals.Add(profile, t.paid, paid, true);
    if (balanceLine) totals.Add(profile, t.balance, total - paid, true);
    // The total and at least one payment line have been added by now, so there is always a last
    // row.
    int last = totals.count - 1;
    HtmlDocumentWriteTotals(html, col, totals, cText);
    const auto& rows = totals.rows;
    for (int r = 0; r < last; r++) text.AppendFormat("%s: %s\r\n", rows[r].label.GetText(), rows[r].amount);
    // Only the label of the last row is written here; its amount follows near the end of the
    // method. Anything appended to text in between would split the two.
    text.AppendFormat("%s: ", rows[last].label.GetText());

    html.AppendFormat("<p style=\"color: %s\">", cText);
    if (!notes.IsEmpty()) {
        Text placed;
        // Placeholders are filled in on a copy, since notes refers to the document's own texts.
        // Filling them before escaping means the inserted values are escaped too.
        placed.SetText(notes.GetText());
        ApplyInvoiceCommentPlaceholders(&profile, doc, placed);
        html.Append("<br>");
        Esc(html, placed.GetText(), true);
        html.Append("<br>");
    }
    html.Append("<br><b>");
    // Goes in as markup without escaping, so callers must escape any plain text before passing it.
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
        // The slip asks for what is still owed, not the full total: 10000 with 4000 paid prints
        // 6000. Its date is the day of rendering, not the invoice date.
        format.FormatAmount(total - paid, balance, "", false);
        html.Append("<br><table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" style=\"border-left: "
                    "none; border-right: none; border-top: 1px solid; border-bottom: 1px solid;\"><tr><td "
                    "style=\"border: none;\">\r\n<table border=\"0\" width=\"100%\"><tr><td colspan=\"2\" "
                    "align=\"center\"><p align=\"center\" style=\"font-size: 12px; font-weight: bold; font-size: "
                    "12px; margin: 0px;\">切り離してお支払いと一緒にご送付ください</p>\r\n<p align=\"center\" "
                    "style=\"font-size: 12px; font-weight: bold; margin: 0px;\">送金伝票</p></td></tr>\r\n<tr><td "
                    "width=\"20%\" nowrap=\"nowrap\" style=\"font-size: 12px;\"><p style=\"line-height: 18px\">");
        Esc(html, t.number);
        // The labels and the values are two cells of four lines each, number, customer, date and
        // amount; both lists must keep this order.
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
        // Only the exact lower-case "<br>" becomes a carriage return, so "A<br>B" gives A, a
        // return and B. Other tags and character entities are copied into the text as they stand.
        if (strncmp(m, "<br>", 4) == 0) {
            message.AppendChar('\r');
            m += 4;
        } else {
            message.AppendChar(*m++);
        }
    }
    // Completes the last totals line begun above, then sets the message off with an empty line.
    text.Append(rows[last].amount);
    text.Append("\r\n\r\n");
    text.Append(message.GetText());
}
