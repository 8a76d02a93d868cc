/*
 * Sets a list table into a spanning dialog row, after requesting the script file table.js.
 */
#include "framework/web/LWebDialog.h"
#include "framework/web/LWebListTable.h"

void LWebDialog::AddIndentedTable(LWebListTable& table, int tableWidthPercent, int id, bool topAlign) {
    IncludeScriptFile("table.js");
    BeginRow(kWebNoControl, true, 0);
    table.WriteBody(*this, tableWidthPercent, id, topAlign);
    EndRow();
}
