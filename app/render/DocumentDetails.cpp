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

constexpr const char* kDraftMarker = "[下書き]";
constexpr int kMaxRows = 8;

// Where the value column starts in a cell: half of what the paddings leave, the
// credit note's with smaller side paddings, the packing slip's at 55 percent.
enum class DetailsColumns { kHalf, kCreditNote, kPackingSlip };

struct DetailsRow {
    char label[kShortTextSize] = {};
    char value[kShortTextSize] = {};
    bool widened = false;
};

struct DetailsRows {
    DetailsRow rows[kMaxRows];
    int count = 0;
    // A row without a value is left out unless always.
    void Add(const char* label, const char* value, bool widened = false, bool always = false) {
        if (count == kMaxRows || (!always && !*value)) return;
        DetailsRow& row = rows[count++];
        snprintf(row.label, sizeof row.label, "%s", label);
        snprintf(row.value, sizeof row.value, "%s", value);
        row.widened = widened;
    }
    void AddTitled(const LRecord& settings, const char* key, const char* fallback, const char* value,
                   bool widened = false, bool always = false) {
        char label[kShortTextSize];
        settings.GetString(key, fallback, label);
        Add(label, value, widened, always);
    }
};

void DrawDetailsBlock(LayoutCanvas* canvas, const TemplateRecord* templ, DetailsColumns columns,
                      const DetailsRows& rows, int x, int& y, int width) {
    TemplateTextAttributes group;
    HeaderBlockTextGroup(templ, TemplateReadOtherText, group);
    int style = HeaderBlockStyle(templ, "InvoiceDetailsHeaderStyle");
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, style);
    int labelX = 0, available = 0, valueX = 0;
    switch (columns) {
        case DetailsColumns::kHalf:
            labelX = x + padding.left;
            available = width - padding.left - padding.right;
            valueX = x + available / 2;
            break;
        case DetailsColumns::kCreditNote:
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
    int labelWidth = valueX - labelX;
    int valueWidth = available - labelWidth;
    canvas->SetFont(TemplateFont(group));

    int widths[kMaxRows], labelHeights[kMaxRows], valueHeights[kMaxRows], heights[kMaxRows];
    int sum = 0;
    for (int i = 0; i < rows.count; i++) {
        const DetailsRow& row = rows.rows[i];
        widths[i] = row.widened ? std::max(labelWidth, MeasureTextWidth(canvas, row.label)) : labelWidth;
        labelHeights[i] = MeasureTextHeight(canvas, row.label, widths[i]);
        valueHeights[i] = MeasureTextHeight(canvas, row.value, valueWidth);
        heights[i] = std::max(labelHeights[i], valueHeights[i]);
        sum += heights[i];
    }
    PdfLayoutDrawStyledBox(canvas, x, y, width, padding.top + sum + padding.bottom, 0, style, templ);
    y += padding.top;
    canvas->SetTextColor(LGuiColorAlpha{group.color, 255});
    for (int i = 0; i < rows.count; i++) {
        const DetailsRow& row = rows.rows[i];
        int rowValueX = row.widened ? labelX + widths[i] : valueX;
        HeaderBlockDrawText(canvas, padding, row.label, labelX, y, widths[i], labelHeights[i], group.alignment);
        HeaderBlockDrawText(canvas, padding, row.value, rowValueX, y, valueWidth, valueHeights[i], group.alignment);
        y += heights[i];
    }
    y += padding.bottom;
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
}

// The printed date; an empty or unreadable date gives the invalid-date text.
void PrintedDate(const LRecord& document, const LRecord& options, char* out) {
    char raw[kShortTextSize];
    document.GetString("Date", "", raw);
    FormatPrintedDate(options, raw, out);
}

const char* NumberOrDraft(const LRecord& document, bool draft) {
    if (draft) return kDraftMarker;
    return document.GetId() ? document.GetId() : "";
}

// Sales person, ship-by, tracking and customer PO rows of orders and quotes.
void AddSalesPerson(DetailsRows& rows, const LRecord& document, const LRecord& invoiceSettings) {
    char value[kShortTextSize];
    document.GetString("SalesPerson", "", value);
    if (invoiceSettings.GetInt("PrintSalesperson", 1) != 0)
        rows.AddTitled(invoiceSettings, "SalespersonTitle", "営業担当者：", value, true);
}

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

void OrderDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                         const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft, int x, int& y, int width) {
    DetailsRows rows;
    char date[kShortTextSize], value[kShortTextSize];
    PrintedDate(document, options, date);
    rows.AddTitled(kindSettings, "OrderDateTitle", "日付：", date);
    rows.AddTitled(kindSettings, "OrderNoTitle", "注文番号：", NumberOrDraft(document, draft), false, true);
    document.GetString("QuoteNumber", "", value);
    rows.Add("見積書番号：", value);
    AddSalesPerson(rows, document, invoiceSettings);
    AddShipping(rows, document, true);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kHalf, rows, x, y, width);
}

void QuoteDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                         const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft, int x, int& y, int width) {
    DetailsRows rows;
    char date[kShortTextSize];
    PrintedDate(document, options, date);
    rows.AddTitled(kindSettings, "QuoteDateTitle", "日付：", date);
    rows.AddTitled(kindSettings, "QuoteNoTitle", "見積書番号：", NumberOrDraft(document, draft), false, true);
    AddSalesPerson(rows, document, invoiceSettings);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kHalf, rows, x, y, width);
}

void CreditNoteDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                              const LRecord& kindSettings, const LRecord& invoiceSettings,
                              const TemplateRecord* templ, bool draft, int x, int& y, int width) {
    DetailsRows rows;
    char date[kShortTextSize], value[kShortTextSize];
    PrintedDate(document, options, date);
    rows.AddTitled(kindSettings, "DateTitle", "日付：", date);
    rows.AddTitled(kindSettings, "NumberTitle", "貸方票番号：", NumberOrDraft(document, draft), false, true);
    document.GetString("OrderNumber", "", value);
    rows.Add("注文番号：", value);
    AddSalesPerson(rows, document, invoiceSettings);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kCreditNote, rows, x, y, width);
}

void PackingSlipDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                               const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft, int x, int& y,
                               int width) {
    DetailsRows rows;
    char value[kShortTextSize], raw[kShortTextSize];
    rows.AddTitled(invoiceSettings, "InvoiceNoTitle", "請求書番号：", NumberOrDraft(invoice, draft));
    invoice.GetString("OrderNumber", "", value);
    rows.Add("注文番号：", value);
    invoice.GetString("Date", "", raw);
    if (raw[0]) {
        FormatPrintedDate(options, raw, value);
        rows.AddTitled(invoiceSettings, "InvoiceDateTitle", "日付：", value);
    }
    if (invoice.GetInt("PaymentTerms", 2) != 0 && invoiceSettings.GetInt("PrintDueDate", 1) != 0) {
        char dueText[kShortTextSize];
        LDateToText(InvoiceGetDueDate(invoice), dueText);
        FormatPrintedDate(options, dueText, value);
        rows.Add("支払い期日：", value);
    }
    invoice.GetString("SalesPerson", "", value);
    rows.AddTitled(invoiceSettings, "SalespersonTitle", "営業担当者：", value);
    AddShipping(rows, invoice, true);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kPackingSlip, rows, x, y, width);
}

void DeliveryStatementDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                                     const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft, int& x,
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
    if (raw[0] && invoiceSettings.GetInt("PrintDueDate", 1) != 0) {
        FormatPrintedDate(options, raw, value);
        rows.Add("納品書発行日：", value);
    }
    invoice.GetString("SalesPerson", "", value);
    rows.AddTitled(invoiceSettings, "SalespersonTitle", "営業担当者：", value);
    DrawDetailsBlock(canvas, templ, DetailsColumns::kPackingSlip, rows, x, y, width);
}
