/*
 * Maps the delete command, F2 and Return in the quick code input to grid actions. A false result
 * means the key was not used here, as with F2 when no line is selected.
 */
#include "app/editors/GridKeys.h"

#include <cstring>

#include "app/editors/LItemGrid.h"
#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "framework/core/LKey.h"

bool HandleGridKey(LItemGrid& grid, uint32_t key) {
    if (key == kGridDeleteKey) {
        grid.DeleteSelectedLines();
        return true;
    }
    if (key == LVirtualKey(0x78)) {
        int line = grid.GetListViewFirstSelectedRow(kGridListId);
        if (line < 0) return false;
        grid.EditLine(line, false);
        return true;
    }
    if (key != kKeyReturn || !grid.HasFocus(kGridQuickCodeId)) return false;
    char code[260];
    grid.GetControlTextTrimmed(kGridQuickCodeId, code);
    // Return in an empty input still counts as handled.
    if (!code[0]) return true;
    int line = grid.FindListViewRow(kGridListId, kGridCode, code, -1);
    if (line >= 0) {
        char text[260];
        // A line at quantity 3 goes to 4; its total and stock warning are then brought up to date.
        FormatNumberGrouped(grid.profile->currencyFormat, text, grid.GetItemQty(line) + 1);
        grid.ListSetItemText(kGridListId, line, kGridQuantity, text);
        grid.EnsureListViewRowVisible(kGridListId, line);
        grid.RecomputeLineTotal(line);
        grid.UpdateStockWarning(line);
        grid.SendChangeMessage();
    } else {
        grid.AddLine(code, "", "", "", 1, 0);
        // The new row has only its code and quantity 1, so the code is passed on as if chosen from
        // the row's own list.
        grid.OnPullDownChoice(kGridListId, grid.GetItemCount() - 1, kGridCode, 0, code);
    }
    grid.SetControlText(kGridQuickCodeId, "");
    return true;
}
