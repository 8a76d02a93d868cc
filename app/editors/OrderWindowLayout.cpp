// The order and quote editors' layout at every size. The order: two header columns
// (quote and customer at the left, date, terms and sales person at the right), the
// addresses side by side with the references under them. The quote: the customer at
// the left with the date and sales person at the right, the addresses beside each
// other with the tax row and the same-as-billing box under them. Both: the grid across
// the middle, the notes (70 %) and the totals panel under it, the button row at the
// bottom.
#include <algorithm>

#include "app/editors/LOrderWindow.h"

void LOrderWindow::ArrangeControls(int x, int y, int width, int height) {
    if (!HasControl(kOrderCustomerId)) {
        LDocumentEditorWindow::ArrangeControls(x, y, width, height);
        return;
    }
    float scale = GetBackingScale();
    float ch = GetCharHeightPx(), cw = GetCharWidthPx();
    // Before the window has its size there is nothing to arrange.
    if (width < 40 * cw || height < 20 * ch) return;
    const bool order = !kind.isQuote;
    int m = int(14 * scale + 0.5f);
    int W = width - 2 * m;
    int rowH = int(1.23f * ch + 0.5f);
    int step = rowH + int(0.59f * ch + 0.5f);
    int gap = int(1.25f * cw + 0.5f);
    int iconW = int(40 * scale + 0.5f);
    int colW = (W - gap) / 2;
    int leftX = x + m, rightX = x + m + colW + gap;
    int top = y + m;
    int labelW = int(colW * 0.3f);

    auto row = [&](int labelId, int fieldId, int colX, int rowY, int fieldW) {
        if (labelId && HasControl(labelId)) MoveControl(labelId, colX, rowY + 2, labelW - 4, rowH);
        if (fieldId && HasControl(fieldId)) MoveControl(fieldId, colX + labelW, rowY, fieldW, rowH);
    };
    int fieldW = colW - labelW;
    int iconsW = 2 * (iconW + 4);

    // The header.
    int leftRows = 0;
    if (order) {
        row(kOrderQuoteLabelId, kOrderQuoteId, leftX, top, fieldW - iconsW);
        MoveControl(kOrderQuoteListId, leftX + colW - iconsW + 4, top, iconW, rowH);
        MoveControl(kOrderQuoteOpenId, leftX + colW - iconW, top, iconW, rowH);
        leftRows = 1;
    }
    int customerY = top + leftRows * step;
    row(kOrderCustomerLabelId, kOrderCustomerId, leftX, customerY, fieldW - iconsW);
    MoveControl(kOrderCustomerListId, leftX + colW - iconsW + 4, customerY, iconW, rowH);
    MoveControl(kOrderCustomerEditId, leftX + colW - iconW, customerY, iconW, rowH);
    MoveControl(kOrderSaveCustomerId, leftX + labelW, customerY + step, fieldW, rowH);

    int dateH = int(1.41f * ch + 0.5f);
    row(kOrderDateLabelId, 0, rightX, top, 0);
    MoveControl(kOrderDateId, rightX + labelW, top, std::min(fieldW, int(18 * cw)), dateH);
    int rightRow = 1;
    if (order) {
        int termsW = int(fieldW * 0.72f);
        row(kOrderTermsLabelId, kOrderTermsId, rightX, top + step, termsW);
        MoveControl(kOrderTermsDaysId, rightX + labelW + termsW + 4, top + step, fieldW - termsW - 4,
                    int(1.29f * ch + 0.5f));
        rightRow = 2;
    }
    row(kOrderSalesPersonLabelId, kOrderSalesPersonId, rightX, top + rightRow * step, fieldW);

    // The addresses, four rows tall, side by side.
    int addrTop = top + std::max(leftRows + 2, rightRow + 1) * step;
    int addrH = 4 * step - (step - rowH);
    MoveControl(kOrderBillToLabelId, leftX, addrTop, colW, rowH);
    MoveControl(kOrderShipToLabelId, rightX, addrTop, colW, rowH);
    MoveControl(kOrderBillToId, leftX, addrTop + rowH, colW, addrH);
    MoveControl(kOrderShipToId, rightX, addrTop + rowH, colW, addrH);
    int under = addrTop + rowH + addrH + int(0.3f * ch);
    if (order) {
        row(kOrderCustomerPoLabelId, kOrderCustomerPoId, leftX, under, fieldW);
        MoveControl(kOrderSameAsBillingId, rightX, under, colW, rowH);
        row(kOrderTaxLabelId, kOrderTaxId, leftX, under + step, fieldW);
        row(kOrderShipByLabelId, kOrderShipById, rightX, under + step, fieldW);
        row(kOrderTrackingLabelId, kOrderTrackingId, rightX, under + 2 * step, fieldW);
        under += 3 * step;
    } else {
        row(kOrderTaxLabelId, kOrderTaxId, leftX, under, fieldW);
        MoveControl(kOrderSameAsBillingId, rightX, under, colW, rowH);
        under += step;
    }

    // The button row.
    int buttonH = rowH;
    int buttonsY = y + height - m - buttonH;
    int helpW = buttonH;
    int cancelW = std::max(GetButtonWidth(kCommandCancel), int(96 * scale));
    // Wide enough for its caption and its arrow, whichever action it shows.
    int recordW = std::max(int(36 * cw + 0.5f), GetButtonWidth(kCommandOK));
    int leftButtonW = std::max({GetButtonWidth(kOrderSavePreviewId), GetButtonWidth(kind.convertId), int(140 * scale)});
    MoveControl(kOrderSavePreviewId, x + m, buttonsY, leftButtonW, buttonH);
    MoveControl(kind.convertId, x + m + leftButtonW + gap, buttonsY, leftButtonW, buttonH);
    int bx = x + width - m - helpW;
    MoveControl(kCommandHelp, bx, buttonsY, helpW, buttonH);
    bx -= gap + cancelW;
    MoveControl(kCommandCancel, bx, buttonsY, cancelW, buttonH);
    bx -= gap + recordW;
    MoveControl(kCommandOK, bx, buttonsY, recordW, buttonH);
    int pad = int(0.6f * ch + 0.5f);
    MoveControl(kOrderSeparatorId, x + m, buttonsY - pad, W, 1);

    // The notes (70 %) and the totals panel.
    int notesH = 3 * step;
    int notesTop = buttonsY - 2 * pad - notesH;
    int notesW = int(W * 0.7f);
    int noteW = (notesW - gap) / 2;
    MoveControl(kOrderNotesLabelId, x + m, notesTop - rowH, noteW, rowH);
    MoveControl(kOrderInternalNotesLabelId, x + m + noteW + gap, notesTop - rowH, noteW, rowH);
    MoveControl(kOrderNotesId, x + m, notesTop, noteW, notesH);
    MoveControl(kOrderInternalNotesId, x + m + noteW + gap, notesTop, noteW, notesH);
    int totalsX = x + m + notesW + gap;
    int totalsW = W - notesW - gap;
    int gridBottom = notesTop - rowH - pad;
    int totalsTop = gridBottom + pad;
    MoveControl(kOrderTotalsId, totalsX, totalsTop, totalsW, notesTop + notesH - totalsTop);
    if (totals.GetView())
        LScrollView::SetFrameWithContent(&totals, totalsX, totalsTop, totalsW, notesTop + notesH - totalsTop);

    // The grid between.
    int gridTop = under + pad;
    if (grid.GetWindowManager())
        grid.ArrangeScrollableContent(x + m, gridTop, std::max(W, 0), std::max(gridBottom - gridTop, 0));
}
