// Where the credit note editor's controls go: integer pixels, truncating, from the
// content size, the character size and the backing scale alone.
#include "app/editors/LCreditNoteWindow.h"

#include <iterator>

// Finds the row for id and writes x, y, width and height into r, relative to the content's top
// left corner. An id without a row returns false and leaves r untouched. Nothing is clamped here,
// so a small window can yield negative sizes.
bool CreditNoteControlRect(int id, int W, int Hh, float cw, float ch, float scale, int r[4]) {
    // Truncation makes a scale of 1.5 count as 1, so M is 14 there and 28 at scale 2.
    const int s = int(scale);
    const int M = 14 * s;
    // Adding 0.5 before the cast rounds positive values: ch 16 gives Ch 20 and G 9, hence a row
    // step R of 33.
    const int Ch = int(1.23f * ch + 0.5f);
    const int G = int(0.59f * ch + 0.5f);
    const int m = int(1.25f * cw + 0.5f);
    const int Bw = 40 * s;
    const int R = Ch + G + 4;
    const int half = (W - 2 * M) / 2;
    // With W 1000 and scale 1, half is 486, F is 228 and X2 is 758, so fields of width F end
    // exactly at the right margin, 986.
    const int F = (half - 30) / 2;
    const int X2 = W - M - F;
    const int LW = int(0.75f * F);
    const int LS = (half - 30) / 4;
    const int XL = M + m + LW;
    const int C1 = (W - 2 * M) / 3 - m - Bw;
    const int y = M;
    const int y2 = M + R;
    // From here the rows are stacked upwards from the bottom edge, so extra height goes to the
    // grid alone.
    const int yB = Hh - M - Ch;
    const int xC = W - M - Ch - 5 * Ch - m;
    const int xO = xC - 10 * Ch - m - 8;
    // Notes and internal notes share the left 70 percent: with W 1000, M 14 and m 10, each is 345
    // wide, and the totals start at 724, one gap after the second ends.
    const int W7 = int(0.7f * float(W));
    const int mw = int((0.7f * float(W) - float(m)) / 2);
    const int block = G + 2 * Ch + 4;
    const int y3 = yB - G - 1 - block - Ch;
    const int y4 = yB - G - 1 - block - (Ch + G);
    const int totalsTop = y4 - G - Ch - 12;
    // Four row steps below y2 clear both the four right-hand rows and the address box, which is 5
    // * Ch high.
    const int gridTop = y2 + 4 * R;
    struct Place {
        int id, x, y, w, h;
    };
    const Place places[] = {
        {kCreditNoteCustomerLabelId, M, y + 2, LW, Ch},
        {kCreditNoteCustomerId, XL, y, C1, Ch},
        {kCreditNoteCustomerListId, XL + C1 + m, y, Bw, Ch + 6},
        {kCreditNoteCustomerEditId, XL + C1 + 2 * m + Bw, y, Bw, Ch + 6},
        {kCreditNoteCopyLabelId, X2 - LW, y + 2, LW, Ch},
        {kCreditNoteCopyFromId, X2, y, F - Bw - m, Ch},
        {kCreditNoteCopyOpenId, X2 + F - Bw, y, Bw, Ch + 6},
        {kCreditNoteAddressLabelId, M, y2 + 2, LW, Ch},
        {kCreditNoteAddressId, XL, y2, int(0.75f * float(half)), 5 * Ch},
        {kCreditNoteDateLabelId, X2 - LW, y2 + 2, LW, Ch},
        {kCreditNoteDateId, X2, y2, F, int(1.41f * ch + 0.5f)},
        {kCreditNoteSalesPersonLabelId, X2 - LS, y2 + R + 2, LS, Ch},
        {kCreditNoteSalesPersonId, X2, y2 + R, F, Ch},
        {kCreditNoteInvoicesLabelId, X2 - LS, y2 + 2 * R + 2, LS, Ch},
        {kCreditNoteInvoicesId, X2, y2 + 2 * R, F, Ch},
        {kCreditNoteTaxLabelId, X2 - LW, y2 + 3 * R + 2, LW, Ch},
        {kCreditNoteTaxId, X2, y2 + 3 * R, F, Ch},
        {kCommandHelp, W - M - Ch, yB, Ch, Ch},
        {kCommandCancel, xC, yB, 5 * Ch, Ch},
        {kCommandOK, xO, yB, 10 * Ch + 8, Ch},
        {kCreditNoteSaveCustomerId, xO - m - C1 - 40, yB, C1 + 40, Ch + 4},
        {kCreditNoteSeparatorId, M, yB - G - 1, W - 2 * M, 1},
        {kCreditNoteNotesId, M, y3, mw, 3 * Ch},
        {kCreditNoteInternalId, M + m + mw, y3, mw, 3 * Ch},
        {kCreditNoteNotesLabelId, M, y4 - Ch, mw, Ch},
        {kCreditNoteInternalLabelId, M + m + mw, y4 - Ch, mw, Ch},
        {kCreditNoteTotalsId, W7 + M + m, totalsTop, W - 2 * M - m - W7, (yB - 2 * G - 5) - totalsTop},
        // The grid's own view.
        {0, M, gridTop, W - 2 * M, y4 - 3 * G - gridTop},
    };
    // The first match wins, so ids must be distinct; 0 is taken by the grid and can't serve a
    // control.
    for (const Place& p : places) {
        if (p.id != id) continue;
        r[0] = p.x, r[1] = p.y, r[2] = p.w, r[3] = p.h;
        return true;
    }
    return false;
}

// The base class arranges first, so the rectangles set here have the last word.
void LCreditNoteWindow::ArrangeControls(int x, int y, int width, int height) {
    LResizableDialog::ArrangeControls(x, y, width, height);
    // Without the customer field only the base arrangement applies.
    if (!HasControl(kCreditNoteCustomerId)) return;
    const float cw = GetCharWidthPx(), ch = GetCharHeightPx(), scale = GetBackingScale();
    int r[4];
    // A control needs an entry here as well as a row in the rectangle table; with only one of the
    // two it is not moved here.
    const int ids[] = {kCreditNoteCustomerLabelId, kCreditNoteCustomerId, kCreditNoteCustomerListId,
                       kCreditNoteCustomerEditId, kCreditNoteCopyLabelId, kCreditNoteCopyFromId,
                       kCreditNoteCopyOpenId, kCreditNoteAddressLabelId, kCreditNoteAddressId,
                       kCreditNoteDateLabelId, kCreditNoteDateId, kCreditNoteSalesPersonLabelId,
                       kCreditNoteSalesPersonId, kCreditNoteInvoicesLabelId, kCreditNoteInvoicesId,
                       kCreditNoteTaxLabelId, kCreditNoteTaxId, kCommandHelp, kCommandCancel, kCommandOK,
                       kCreditNoteSaveCustomerId, kCreditNoteSeparatorId, kCreditNoteNotesId,
                       kCreditNoteInternalId, kCreditNoteNotesLabelId, kCreditNoteInternalLabelId,
                       kCreditNoteTotalsId};
    for (int id : ids)
        if (HasControl(id) && CreditNoteControlRect(id, width, height, cw, ch, scale, r))
            MoveControl(id, x + r[0], y + r[1], r[2], r[3]);
    // The grid is no numbered control, so it is placed separately, once it has a window manager,
    // with negative sizes raised to 0.
    if (grid.GetWindowManager() && CreditNoteControlRect(0, width, height, cw, ch, scale, r))
        grid.ArrangeScrollableContent(x + r[0], y + r[1], r[2] > 0 ? r[2] : 0, r[3] > 0 ? r[3] : 0);
}
