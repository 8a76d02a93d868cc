/*
 * Draws the parts of a receipt that the normal and small forms have in common: the details block,
 * the small form's title and the addressee's name. ReceiptDrawDetailsPdf first turns the payment
 * into finished strings in one ReceiptDetailsTexts, then passes them to the small or the normal
 * drawing routine. Each routine measures with the font selected on the canvas at that moment, so a
 * font has to be set before any measuring. Heights flow back through y, which ends under what was
 * drawn.
 */
#include "app/render/ReceiptDetails.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/CashSales.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/PageDrawing.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecord.h"

namespace {

constexpr int kCanvasAlignRight = 2;

// An empty date means that the date row is left out. number points at the id held by the
// DocumentRef, so this struct must not outlive it.
struct ReceiptDetailsTexts {
    char date[kShortTextSize] = {};
    char amount[kShortTextSize] = {};
    char method[kShortTextSize] = {};
    char dateTitle[kShortTextSize] = {};
    char numberTitle[kShortTextSize] = {};
    const char* number = "";
    bool refund = false;
};

void DrawRightLine(LayoutCanvas* canvas, const char* text, int x, int& y, int width) {
    int h = MeasureTextHeight(canvas, text, width);
    canvas->DrawText(text, float(x), float(y), float(width), float(h), kCanvasAlignRight, true);
    y += h;
}

// Labels share one width and values another, each the widest of its group, so that the right edges
// line up. The payment method and the refund flag play no part in this form.
void DrawSmallDetails(LayoutCanvas* canvas, const ReceiptDetailsTexts& t, int x, int& y) {
    const char* amountTitle = "金額：";
    int labelWidth = std::max({MeasureTextWidth(canvas, t.numberTitle), MeasureTextWidth(canvas, t.dateTitle),
                               MeasureTextWidth(canvas, amountTitle)});
    int valueWidth = std::max({MeasureTextWidth(canvas, t.number), MeasureTextWidth(canvas, t.date),
                               MeasureTextWidth(canvas, t.amount)});
    // The left margin x is mirrored to the right side: on a page 600 wide with x at 20 the right
    // edge is 580, and a widest label of 80 starts at 500.
    int right = int(canvas->PageWidth()) - x;
    int labelX = right - labelWidth, valueX = right - valueWidth;
    if (t.date[0]) {
        DrawRightLine(canvas, t.dateTitle, labelX, y, labelWidth);
        DrawRightLine(canvas, t.date, valueX, y, valueWidth);
    }
    DrawRightLine(canvas, amountTitle, labelX, y, labelWidth);
    DrawRightLine(canvas, t.amount, valueX, y, valueWidth);
    DrawRightLine(canvas, t.numberTitle, labelX, y, labelWidth);
    DrawRightLine(canvas, t.number, valueX, y, valueWidth);
}

void DrawNormalDetails(LayoutCanvas* canvas, const ReceiptDetailsTexts& t, const TemplateRecord* templ,
                       int alignment, int x, int& y, int width) {
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, HeaderBlockStyle(templ, "InvoiceDetailsHeaderStyle"));
    int inner = width - padding.left - padding.right;
    // Labels get 65% of the inner width, less the left padding. With x 0, both paddings 10 and
    // width 220, inner is 200, split 130, the labels 120 wide and the values 80, ending at 210
    // where the right padding begins.
    int split = x + inner * 130 / 200;
    int labelX = x + padding.left;
    int labelWidth = split - labelX;
    int valueWidth = inner - labelWidth;
    auto row = [&](const char* label, const char* value) {
        int lh = MeasureTextHeight(canvas, label, labelWidth);
        int vh = MeasureTextHeight(canvas, value, valueWidth);
        HeaderBlockDrawText(canvas, padding, label, labelX, y, labelWidth, lh, alignment);
        HeaderBlockDrawText(canvas, padding, value, split, y, valueWidth, vh, alignment);
        // Either side may wrap, so the taller one sets the step to the next row.
        y += std::max(lh, vh);
    };
    if (t.date[0]) row(t.dateTitle, t.date);
    row(t.refund ? "返金額：" : "入金額：", t.amount);
    row(t.refund ? "返金方法：" : "入金方法：", t.method);
    row(t.numberTitle, t.number);
}

}  // namespace

void ReceiptDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& payment, const DocumentRef* ref,
                           const LRecord& options, const LRecord& settings, const TemplateRecord* templ, int& x,
                           int& y, int width) {
    TemplateTextAttributes body;
    TemplateReadBodyText(body, templ);
    // Must come before the drawing routines, whose widths and heights are measured in this font.
    canvas->SetFont(TemplateFont(body));
    canvas->SetTextColor(LGuiColorAlpha{body.color, 255});

    ReceiptDetailsTexts t;
    char raw[kShortTextSize];
    payment.GetString("Date", "", raw);
    if (raw[0]) FormatPrintedDate(options, raw, t.date);
    LProfile* business = ref ? ref->business : nullptr;
    int64_t amount = payment.GetInt64("Amount", 0);
    // Without a business there is no currency format, and the stored integer is printed as it is.
    if (business)
        business->currencyFormat.FormatAmount(amount, t.amount, "", false);
    else
        snprintf(t.amount, sizeof t.amount, "%lld", static_cast<long long>(amount));
    payment.GetString("PaymentMethod", "", t.method);
    settings.GetString("ReceiptDateTitle", "日付：", t.dateTitle);
    settings.GetString("ReceiptNoTitle", "領収書番号：", t.numberTitle);
    t.number = ref && ref->id ? ref->id : "";
    t.refund = payment.GetBool("IsRefund", 0);

    if (ref && ref->smallFormat)
        DrawSmallDetails(canvas, t, x, y);
    else
        DrawNormalDetails(canvas, t, templ, body.alignment, x, y, width);
}

void ReceiptDrawTitlePdf(LayoutCanvas* canvas, const PdfPageBox& box, const char* title, int& y) {
    if (y < 0) y = box.top;
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(HelveticaFont(20, 700));
    // The right half starts at the side margin plus half the content width. The height is measured
    // in the title font, so the old font is put back after this call.
    int h = ReceiptDrawHeaderTextPdf(canvas, title, box.side + box.halfWidth, y, box.halfWidth);
    canvas->SetFont(previous);
    y += h + InchToUnits(canvas, 0.25);
}

int ReceiptDrawHeaderTextPdf(LayoutCanvas* canvas, const char* text, int x, int y, int width) {
    int h = MeasureTextHeight(canvas, text, width);
    canvas->DrawText(text, float(x + ClosingParenShift(canvas, text)), float(y), float(width), float(h),
                     kCanvasAlignRight, true);
    return h;
}

void ReceiptAddressee(const LRecord& payment, char* out260) {
    payment.GetString("Customer", "", out260);
    // The empty name is what callers test for: the layout takes it as a counter sale and looks up
    // no customer.
    if (strcmp(out260, kQuickSaleCustomer) == 0) out260[0] = 0;
}
