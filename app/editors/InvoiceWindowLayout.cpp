// The invoice editor's layout at every size: the two header tab views side by side
// (the invoice's own 38 %), the grid across the middle, the comment tabs and the totals
// panel under it, the button row at the bottom.
#include <algorithm>

#include "app/editors/LInvoiceWindow.h"

namespace {

struct Column {
    LWindow* w;
    int labelX, fieldX, fieldRight, rowH, step;
    void Row(int labelId, int fieldId, int y, int right = -1) const {
        if (labelId) w->MoveControl(labelId, labelX, y + 2, fieldX - labelX - 4, rowH);
        if (fieldId) w->MoveControl(fieldId, fieldX, y, (right < 0 ? fieldRight : right) - fieldX, rowH);
    }
};

int WidestLabel(LWindow* w, const int* ids, int count) {
    int widest = 0;
    for (int i = 0; i < count; i++) {
        char text[260];
        w->GetLabelText(ids[i], text);
        widest = std::max(widest, w->MeasureTextWidth(text));
    }
    return widest;
}

}  // namespace

void LInvoiceWindow::ArrangeControls(int x, int y, int width, int height) {
    if (!HasControl(kInvoiceAddressTabsId)) {
        LDocumentEditorWindow::ArrangeControls(x, y, width, height);
        return;
    }
    float scale = GetBackingScale();
    float ch = GetCharHeightPx(), cw = GetCharWidthPx();
    // Before the window has its size there is nothing to arrange.
    if (width < 40 * cw || height < 20 * ch) return;
    int m = int(14 * scale + 0.5f);
    int W = width - 2 * m;
    int rowH = int(1.23f * ch + 0.5f);
    int step = rowH + int(0.2f * ch + 0.5f);
    // The tab strip alone: the pages' controls lie on the tab view.
    int tabH = int(2.2f * ch + 0.5f);
    int pad = int(0.6f * ch + 0.5f);
    int gap = int(cw + 0.5f);

    // The header.
    int headerH = tabH + 2 * pad + 7 * step;
    int docW = int(W * 0.38f);
    int addrW = W - docW - gap;
    int top = y + m;
    MoveControl(kInvoiceAddressTabsId, x + m, top, addrW, headerH);
    MoveControl(kInvoiceDocumentTabsId, x + m + addrW + gap, top, docW, headerH);
    int rowsTop = top + tabH + pad;

    // Bill-to and ship-to pages share one label column.
    const int billLabels[] = {kInvoiceCustomerLabelId, kInvoiceBillToLabelId, kInvoiceOrderNumberLabelId,
                              kInvoiceCustomerTaxLabelId, kInvoiceShipToLabelId, kInvoiceShipByLabelId,
                              kInvoiceTrackingLabelId, kInvoiceShippingLabelId};
    int labelW = WidestLabel(this, billLabels, 8) + gap;
    int left = x + m + pad;
    int right = x + m + addrW - pad;
    Column a{this, left, left + labelW, right, rowH, step};
    int iconW = int(2.6f * cw + 0.5f);
    a.Row(kInvoiceCustomerLabelId, kInvoiceCustomerId, rowsTop, right - 2 * (iconW + 4));
    MoveControl(kInvoiceCustomerListId, right - 2 * iconW - 4, rowsTop, iconW, rowH);
    MoveControl(kInvoiceCustomerEditId, right - iconW, rowsTop, iconW, rowH);
    MoveControl(kInvoiceBillToLabelId, left, rowsTop + step + 2, labelW - 4, rowH);
    MoveControl(kInvoiceBillToId, a.fieldX, rowsTop + step, right - a.fieldX, 4 * step - (step - rowH));
    int half = a.fieldX + (right - a.fieldX) / 2;
    a.Row(kInvoiceOrderNumberLabelId, kInvoiceOrderNumberId, rowsTop + 5 * step, half);
    a.Row(kInvoiceCustomerTaxLabelId, kInvoiceCustomerTaxId, rowsTop + 6 * step, half);

    MoveControl(kInvoiceShipToLabelId, left, rowsTop + 2, labelW - 4, rowH);
    MoveControl(kInvoiceShipToId, a.fieldX, rowsTop, right - a.fieldX, 3 * step - (step - rowH));
    MoveControl(kInvoiceSameAsBillingId, a.fieldX, rowsTop + 3 * step, right - a.fieldX, rowH);
    a.Row(kInvoiceShipByLabelId, kInvoiceShipById, rowsTop + 4 * step);
    a.Row(kInvoiceTrackingLabelId, kInvoiceTrackingId, rowsTop + 5 * step);
    a.Row(kInvoiceShippingLabelId, kInvoiceShippingId, rowsTop + 6 * step, half);
    MoveControl(kInvoiceShippingTaxId, half + 4, rowsTop + 6 * step, right - half - 4, rowH);

    // The invoice's own fields.
    const int docLabels[] = {kInvoiceCopyFromLabelId, kInvoiceDateLabelId, kInvoiceTermsLabelId,
                             kInvoiceSalesPersonLabelId, kInvoiceNumberLabelId};
    int docLabelW = WidestLabel(this, docLabels, 5) + gap;
    int dLeft = x + m + addrW + gap + pad;
    int dRight = x + m + W - pad;
    Column d{this, dLeft, dLeft + docLabelW, dRight, rowH, step};
    d.Row(kInvoiceCopyFromLabelId, kInvoiceCopyFromId, rowsTop, dRight - iconW - 4);
    MoveControl(kInvoiceCopyFromOpenId, dRight - iconW, rowsTop, iconW, rowH);
    d.Row(kInvoiceDateLabelId, kInvoiceDateId, rowsTop + step);
    int daysW = int(7 * cw + 0.5f);
    d.Row(kInvoiceTermsLabelId, kInvoiceTermsId, rowsTop + 2 * step, dRight - daysW - 4);
    MoveControl(kInvoiceTermsDaysId, dRight - daysW, rowsTop + 2 * step, daysW, rowH);
    d.Row(kInvoiceSalesPersonLabelId, kInvoiceSalesPersonId, rowsTop + 3 * step);
    d.Row(kInvoiceNumberLabelId, kInvoiceNumberId, rowsTop + 4 * step);
    // The user-defined fields under the number: the name (or the choice of names) in
    // the label column's place, the value beside it.
    int fieldRow = 5;
    for (int nameId : {int(kInvoiceTopFieldNameId), int(kInvoiceBottomFieldNameId)}) {
        if (!HasControl(nameId)) continue;
        int top = rowsTop + fieldRow++ * step;
        MoveControl(nameId, dLeft, top, docLabelW - 4, rowH);
        MoveControl(nameId + 1, d.fieldX, top, dRight - d.fieldX, rowH);
    }

    // The button row.
    int buttonH = int(1.23f * ch + 0.5f);
    int buttonsY = y + height - m - buttonH;
    int helpW = int(21 * scale + 0.5f);
    int cancelW = std::max(GetButtonWidth(kCommandCancel), int(96 * scale));
    // Wide enough for its caption and its arrow, whichever action it shows.
    int recordW = std::max(initDone ? recordButtonWidth : int(100 * scale), GetButtonWidth(kCommandOK));
    int settingsW = std::max(GetButtonWidth(kInvoiceSettingsId), int(160 * scale));
    MoveControl(kInvoiceSettingsId, x + m, buttonsY, settingsW, buttonH);
    int bx = x + width - m - helpW;
    MoveControl(kCommandHelp, bx, buttonsY, helpW, buttonH);
    bx -= gap + cancelW;
    MoveControl(kCommandCancel, bx, buttonsY, cancelW, buttonH);
    bx -= gap + recordW;
    MoveControl(kCommandOK, bx, buttonsY, recordW, buttonH);
    MoveControl(kInvoiceSeparatorId, x + m, buttonsY - pad, W, 1);

    // The footer: the comments at the left, the totals at the right.
    int footerH = tabH + pad + 4 * step;
    int footerTop = buttonsY - 2 * pad - footerH;
    int commentW = int(W * 0.7f * 0.75f);
    MoveControl(kInvoiceCommentTabsId, x + m, footerTop, commentW, footerH);
    for (int id : {kInvoiceNotesId, kInvoiceInternalNotesId, kInvoiceRemarksId, kInvoiceFooterId})
        MoveControl(id, x + m + pad, footerTop + tabH + pad / 2, commentW - 2 * pad, footerH - tabH - pad);
    int totalsW = W / 3;
    int totalsX = x + m + W - totalsW;
    MoveControl(kInvoiceTotalsId, totalsX, footerTop + tabH, totalsW, footerH - tabH);
    if (totals.GetView()) LScrollView::SetFrameWithContent(&totals, totalsX, footerTop + tabH, totalsW, footerH - tabH);

    // The grid between.
    int gridTop = top + headerH + pad;
    int gridH = footerTop - pad - gridTop;
    if (grid.GetWindowManager())
        grid.ArrangeScrollableContent(x + m, gridTop, std::max(W, 0), std::max(gridH, 0));
}
