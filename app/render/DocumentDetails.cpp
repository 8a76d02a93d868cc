/*
 * Builds and draws the block of labelled references in a document's header. Each document kind
 * collects its rows into a DetailsRows list in printed order, reading texts from the document and
 * titles from the settings records, and DrawDetailsBlock then measures the whole list, draws the
 * box and writes the rows. A DetailsForm decides how orders, quotes and credit notes treat absent
 * values; the packing slip and delivery statement have fixed rules instead. The list copies its
 * texts, which lets the builders reuse one buffer for row after row.
 */
#include "app/render/DocumentDetails.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentTotals.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/PageDrawing.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"

namespace {

// Takes the place of the record's own id on a draft, whatever id the record has.
constexpr const char* kDraftMarker = "[下書き]";
// The packing slip can fill all eight: number, order, date, due date, sales person, ship-by,
// tracking and customer PO. A kind that needs a ninth row must raise this, since DetailsRows drops
// what does not fit.
constexpr int kMaxRows = 8;

// Where the value column starts in a cell: half of what the paddings leave, the
// credit note's with smaller side paddings, the packing slip's at 55 percent.
enum class DetailsColumns { kHalf, kCreditNote, kPackingSlip };

// One line of the block, holding its own copies of both texts.
struct DetailsRow {
    char label[kShortTextSize] = {};
    char value[kShortTextSize] = {};
    // Lets the label take its full measured width when that exceeds the label column; the value
    // then starts further right in this row alone.
    bool widened = false;
    bool roomOnly = false;  // counts in the box height, draws nothing
};

// Rows in the order they will be printed. Only the first count entries are in use.
struct DetailsRows {
    DetailsRow rows[kMaxRows];
    int count = 0;
    // A row without a value is left out unless always.
    void Add(const char* label, const char* value, bool widened = false, bool always = false) {
        // A full list ignores further rows without telling the caller, even those marked always.
        if (count == kMaxRows || (!always && !*value)) return;
        DetailsRow& row = rows[count++];
        // snprintf cuts a text that is too long and still terminates it, so neither copy can run
        // past its array.
        snprintf(row.label, sizeof row.label, "%s", label);
        snprintf(row.value, sizeof row.value, "%s", value);
        row.widened = widened;
        row.roomOnly = false;
    }
    // A row that keeps its room in the box, empty.
    void AddRoom(const char* label, const char* value) {
        // Checked here as well as in Add: on a full list Add would append nothing, and the flag
        // below would then hide the last real row.
        if (count == kMaxRows) return;
        Add(label, value, false, true);
        rows[count - 1].roomOnly = true;
    }
    // Takes the label from the settings under key, or fallback when the settings have none, and
    // leaves the choice of dropping an empty value to Add.
    void AddTitled(const LRecord& settings, const char* key, const char* fallback, const char* value,
                   bool widened = false, bool always = false) {
        char label[kShortTextSize];
        settings.GetString(key, fallback, label);
        Add(label, value, widened, always);
    }
};

// Works in two passes, because the box needs the sum of the row heights before any text is drawn
// over it. The first pass measures each row with the template's font, the second draws with the
// same widths and heights, moving y down row by row.
void DrawDetailsBlock(LayoutCanvas* canvas, const TemplateRecord* templ, DetailsColumns columns,
                      const DetailsRows& rows, int x, int& y, int width) {
    TemplateTextAttributes group;
    HeaderBlockTextGroup(templ, TemplateReadOtherText, group);
    int style = HeaderBlockStyle(templ, "InvoiceDetailsHeaderStyle");
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, style);
    int labelX = 0, available = 0, valueX = 0;
    // With a width of 200 and paddings of 8, kHalf leaves 184 available, puts labels at x + 8 and
    // values at x + 92. The packing slip's 184 * 110 / 200 puts values at x + 101.
    switch (columns) {
        case DetailsColumns::kHalf:
            labelX = x + padding.left;
            available = width - padding.left - padding.right;
            valueX = x + available / 2;
            break;
        case DetailsColumns::kCreditNote:
            // Same figures here: labels start at x + 4, available is 200 - 4 - 2 = 194 and values
            // start at x + 97.
            labelX = x + padding.left / 2;
            available = width - padding.left / 2 - padding.right / 4;
            valueX = x + available / 2;
            break;
        case DetailsColumns::kPackingSlip:
            labelX = x + padding.left;
            available = width - padding.left - padding.right;
            valueX = x + (available * 110) / 200;
            break;
    }
    // The label column is short by the left padding, as valueX is counted from x and not from
    // labelX. The value column gets the rest: in the kHalf example 84 and 100, which ends at x +
    // 192, just inside the right padding.
    int labelWidth = valueX - labelX;
    int valueWidth = available - labelWidth;
    // Set before measuring, since the widths and heights below depend on the font.
    canvas->SetFont(TemplateFont(group));

    int widths[kMaxRows], labelHeights[kMaxRows], valueHeights[kMaxRows], heights[kMaxRows];
    int sum = 0;
    for (int i = 0; i < rows.count; i++) {
        const DetailsRow& row = rows.rows[i];
        // A widened label of 110 in a column of 84 gets 110, while one of 60 keeps 84 and stays in
        // line with the other rows.
        widths[i] = row.widened ? std::max(labelWidth, MeasureTextWidth(canvas, row.label)) : labelWidth;
        labelHeights[i] = MeasureTextHeight(canvas, row.label, widths[i]);
        valueHeights[i] = MeasureTextHeight(canvas, row.value, valueWidth);
        // Label and value can each wrap, so the taller one sets the row: heights of 12 and 24 give
        // 24.
        heights[i] = std::max(labelHeights[i], valueHeights[i]);
        sum += heights[i];
    }
    // Drawn before the texts so that a filled box cannot cover them. The sum includes the rows
    // that only keep room.
    PdfLayoutDrawStyledBox(canvas, x, y, width, padding.top + sum + padding.bottom, 0, style, templ);
    y += padding.top;
    canvas->SetTextColor(LGuiColorAlpha{group.color, 255});
    for (int i = 0; i < rows.count; i++) {
        const DetailsRow& row = rows.rows[i];
        // Its room stays empty at the foot of the box; y follows the drawn rows only.
        if (row.roomOnly) continue;
        // For a widened row whose label fits, labelX + widths[i] equals valueX, so its value stays
        // in the common column.
        int rowValueX = row.widened ? labelX + widths[i] : valueX;
        HeaderBlockDrawText(canvas, padding, row.label, labelX, y, widths[i], labelHeights[i], group.alignment);
        HeaderBlockDrawText(canvas, padding, row.value, rowValueX, y, valueWidth, valueHeights[i], group.alignment);
        y += heights[i];
    }
    y += padding.bottom;
    // Puts the text colour back to black, so that what is drawn next does not inherit the
    // template's colour for this block.
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
}

// The draft flag wins over an id the record may have. A missing id becomes an empty text, because
// Add reads the first character of its value and must not get null.
const char* NumberOrDraft(const LRecord& document, bool draft) {
    if (draft) return kDraftMarker;
    return document.GetId() ? document.GetId() : "";
}

// Sales person, ship-by, tracking and customer PO rows of orders and quotes.
void AddSalesPerson(DetailsRows& rows, const LRecord& document, const LRecord& invoiceSettings) {
    // The setting counts as on when it is absent. Even when on, a document without a sales person
    // gets no row, as the row is not marked always.
    char value[kShortTextSize];
    document.GetString("SalesPerson", "", value);
    if (invoiceSettings.GetInt("PrintSalesperson", 1) != 0)
        rows.AddTitled(invoiceSettings, "SalespersonTitle", "営業担当者：", value, true);
}

// The buffer is refilled for each of the three rows, which works because Add has copied the text
// by then. Each row disappears on its own when its field is empty.
void AddShipping(DetailsRows& rows, const LRecord& document, bool widenPo) {
    char value[kShortTextSize];
    document.GetString("ShipBy", "", value);
    rows.Add("発送方法：", value);
    document.GetString("TrackingRef", "", value);
    rows.Add("トラッキング番号：", value);
    document.GetString("CustomerPO", "", value);
    rows.Add("取引先参照番号：", value, widenPo);
}

}  // namespace

// Starts from the PDF form, in which each flag is false, and a null canvas keeps it.
DetailsForm DetailsFormFor(const LayoutCanvas* canvas) {
    DetailsForm form;
    if (canvas && canvas->Family().print) {
        form.omitEmptyDate = true;
        form.keepAbsentRowRoom = true;
        form.draftOrderNumber = true;
    }
    return form;
}

namespace {

// The date row: the PDF shows the invalid-date text for an empty date, paper leaves it out.
void AddDateRow(DetailsRows& rows, const LRecord& document, const LRecord& options, const LRecord& kindSettings,
                const char* key, const DetailsForm& form) {
    char raw[kShortTextSize], date[kShortTextSize];
    document.GetString("Date", "", raw);
    FormatPrintedDate(options, raw, date);
    // The test looks at raw and not at date, because formatting an empty date can still give a
    // text. A stored date is printed in either form; an empty one is printed, kept as empty room
    // or left out, depending on the two flags.
    if (raw[0] || !form.omitEmptyDate)
        rows.AddTitled(kindSettings, key, "日付：", date);
    else if (form.keepAbsentRowRoom) {
        char label[kShortTextSize];
        kindSettings.GetString(key, "日付：", label);
        // Measured with the same label and text that the printed row would have, so the box comes
        // out as high as if the row were there.
        rows.AddRoom(label, date);
    }
}

}  // namespace

// Rows run from date and order number through quote number and sales person to the shipping
// references. Only the date row depends on form.
void OrderDrawDetails(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                      const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                      bool draft, int x, int& y, int width, const DetailsForm& form) {
    DetailsRows rows;
    char value[kShortTextSize];
    AddDateRow(rows, document, options, kindSettings, "OrderDateTitle", form);
    // Marked always, so the number's label is printed even when the record has no id yet.
    rows.AddTitled(kindSettings, "OrderNoTitle", "注文番号：", NumberOrDraft(document, draft), false, true);
    document.GetString("QuoteNumber", "", value);
    rows.Add("見積書番号：", value);
    AddSalesPerson(rows, document, invoiceSettings);
    AddShipping(rows, document, true);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kHalf, rows, x, y, width);
}

// The shortest of the three form-dependent blocks: date, number and sales person, with no shipping
// references.
void QuoteDrawDetails(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                      const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                      bool draft, int x, int& y, int width, const DetailsForm& form) {
    DetailsRows rows;
    AddDateRow(rows, document, options, kindSettings, "QuoteDateTitle", form);
    rows.AddTitled(kindSettings, "QuoteNoTitle", "見積書番号：", NumberOrDraft(document, draft), false, true);
    AddSalesPerson(rows, document, invoiceSettings);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kHalf, rows, x, y, width);
}

// Uses the kCreditNote columns and, unlike the order and quote, applies form to its order number
// as well as to its date.
void CreditNoteDrawDetails(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                           const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                           bool draft, int x, int& y, int width, const DetailsForm& form) {
    DetailsRows rows;
    char value[kShortTextSize];
    AddDateRow(rows, document, options, kindSettings, "DateTitle", form);
    rows.AddTitled(kindSettings, "NumberTitle", "貸方票番号：", NumberOrDraft(document, draft), false, true);
    document.GetString("OrderNumber", "", value);
    // An absent order number is tested first, so a draft shows the marker only where there is a
    // number to replace. A draft with order number 1001 prints the marker on paper and 1001 in the
    // PDF form.
    if (value[0])
        rows.Add("注文番号：", draft && form.draftOrderNumber ? kDraftMarker : value);
    else if (form.keepAbsentRowRoom)
        rows.AddRoom("注文番号：", "");
    AddSalesPerson(rows, document, invoiceSettings);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kCreditNote, rows, x, y, width);
}

// The canvas decides the form here, not the method's name: on a canvas outside the print family
// this gives the same block as the PDF method. The quote and credit note versions below work
// alike.
void OrderDrawDetailsPrint(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                           const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                           bool draft, int x, int& y, int width) {
    OrderDrawDetails(canvas, document, options, kindSettings, invoiceSettings, templ, draft, x, y, width,
                     DetailsFormFor(canvas));
}

void QuoteDrawDetailsPrint(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                           const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                           bool draft, int x, int& y, int width) {
    QuoteDrawDetails(canvas, document, options, kindSettings, invoiceSettings, templ, draft, x, y, width,
                     DetailsFormFor(canvas));
}

void CreditNoteDrawDetailsPrint(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                                const LRecord& kindSettings, const LRecord& invoiceSettings,
                                const TemplateRecord* templ, bool draft, int x, int& y, int width) {
    CreditNoteDrawDetails(canvas, document, options, kindSettings, invoiceSettings, templ, draft, x, y, width,
                          DetailsFormFor(canvas));
}

// Takes no DetailsForm, so a row without a value is dropped on paper and in PDF alike. Most rows
// rely on Add for that; the two dates need their own tests.
void PackingSlipDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                               const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft, int x, int& y,
                               int width) {
    DetailsRows rows;
    char value[kShortTextSize], raw[kShortTextSize];
    // Not marked always, unlike the order's number: an invoice that has no id and is not a draft
    // gets no number row.
    rows.AddTitled(invoiceSettings, "InvoiceNoTitle", "請求書番号：", NumberOrDraft(invoice, draft));
    invoice.GetString("OrderNumber", "", value);
    rows.Add("注文番号：", value);
    invoice.GetString("Date", "", raw);
    // Tested before formatting, because the formatted text of an empty date could be non-empty and
    // would then pass Add's check.
    if (raw[0]) {
        FormatPrintedDate(options, raw, value);
        rows.AddTitled(invoiceSettings, "InvoiceDateTitle", "日付：", value);
    }
    // Both conditions must hold. A record without PaymentTerms reads as 2 and settings without
    // PrintDueDate read as 1, so by default the due date is printed.
    if (invoice.GetInt("PaymentTerms", 2) != 0 && invoiceSettings.GetInt("PrintDueDate", 1) != 0) {
        char dueText[kShortTextSize];
        // The due date is worked out from the invoice and not read from a field. It goes through
        // text because FormatPrintedDate takes the date in that form.
        LDateToText(InvoiceGetDueDate(invoice), dueText);
        FormatPrintedDate(options, dueText, value);
        rows.Add("支払い期日：", value);
    }
    // PrintSalesperson is not consulted here, so the sales person appears whenever the invoice
    // names one.
    invoice.GetString("SalesPerson", "", value);
    rows.AddTitled(invoiceSettings, "SalespersonTitle", "営業担当者：", value);
    AddShipping(rows, invoice, true);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kPackingSlip, rows, x, y, width);
}

// Shares the packing slip's column layout but has no order number, due date or shipping rows. Its
// dates carry fixed labels, while the number and sales person take theirs from the settings.
void DeliveryStatementDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                                     const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft, int x,
                                     int& y, int width) {
    DetailsRows rows;
    char value[kShortTextSize], raw[kShortTextSize];
    rows.AddTitled(invoiceSettings, "InvoiceNoTitle", "請求書番号：", NumberOrDraft(invoice, draft));
    invoice.GetString("Date", "", raw);
    if (raw[0]) {
        FormatPrintedDate(options, raw, value);
        rows.Add("請求書発行日：", value);
    }
    invoice.GetString("IssuedDate", "", raw);
    // The PrintDueDate setting governs the issue date here, and an empty date drops the row before
    // it can be formatted.
    if (raw[0] && invoiceSettings.GetInt("PrintDueDate", 1) != 0) {
        FormatPrintedDate(options, raw, value);
        rows.Add("納品書発行日：", value);
    }
    invoice.GetString("SalesPerson", "", value);
    rows.AddTitled(invoiceSettings, "SalespersonTitle", "営業担当者：", value);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kPackingSlip, rows, x, y, width);
}

// A default DetailsForm has each flag off, so the canvas's family is not looked at and an empty
// date still gets its row. The quote and credit note versions below do the same.
void OrderDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                         const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft, int x, int& y, int width) {
    OrderDrawDetails(canvas, document, options, kindSettings, invoiceSettings, templ, draft, x, y, width, DetailsForm{});
}

void QuoteDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                         const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft, int x, int& y, int width) {
    QuoteDrawDetails(canvas, document, options, kindSettings, invoiceSettings, templ, draft, x, y, width, DetailsForm{});
}

void CreditNoteDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                              const LRecord& kindSettings, const LRecord& invoiceSettings,
                              const TemplateRecord* templ, bool draft, int x, int& y, int width) {
    CreditNoteDrawDetails(canvas, document, options, kindSettings, invoiceSettings, templ, draft, x, y, width,
                          DetailsForm{});
}
