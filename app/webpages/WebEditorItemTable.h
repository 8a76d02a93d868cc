#pragma once
// The item table of the document editors as HTML: the head, one row of controls per
// item (quantity, code and description combos, unit value, discount, tax, line total,
// delete) and the hidden row count; and the values Load puts into a row. Every value
// written is HTML-escaped. Connection thread only.
class LProfile;
class LWebDialog;

// The head's column count (7, 6 without the discount column, plus 1 for delete).
int WebEditorWriteItemTableHead(LWebDialog& page, LProfile& business, bool hideDiscount, bool readOnly);
void WebEditorWriteItemRows(LWebDialog& page, LProfile& business, int base, bool hideDiscount, bool readOnly);
void WebEditorWriteItemTable(LWebDialog& page, LProfile& business, int rowCount, bool hideDiscount, bool readOnly);

// One item row's controls from base, as Load shows a stored line.
void WebEditorWriteItemRow(LWebDialog& page, LProfile& business, const char* code, const char* description,
                           const char* taxName, const char* unitValueText, double quantity, double discount,
                           int base, bool noDiscount);
