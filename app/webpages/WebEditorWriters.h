#pragma once
// Small HTML writers of the document editors: item-table cells (an editable combo or a
// drop-down), labelled text fields, the editable drop-down with its text box, the
// script that turns combos editable again after a re-display, and plain buttons.
// Values, options and captions are HTML-escaped. Connection thread only.
class LWebDialog;

// An item cell: editable, a text input offering the options ";"-joined; else a
// drop-down whose options are "%d$%H", selected by the control's "$text" value or index.
// widthEm -1 for none. options ends with null.
void WebWriteItemCell(LWebDialog& page, const char* alignment, int id, const char* const* options,
                      const char* attributes, int widthEm, bool editable, bool hidden);
// A labelled text row; without withValue the input starts empty.
void WebWriteTextField(LWebDialog& page, int id, const char* label, const char* attributes, int size, bool withValue);
void WebWriteEditableSelectStyle(LWebDialog& page);
// A labelled drop-down id with the text box textId over it (divId its frame); the text
// box shows the text after "$" of the drop-down's value.
void WebWriteEditableSelect(LWebDialog& page, int id, int textId, int divId, const char* label,
                            const char* const* options, bool disabled, const char* selectAttributes,
                            const char* inputAttributes);
// On load: the combo id (unless -1) and the code and description combos of every item
// row become editable, deleted rows are hidden, then functionName runs.
void WebWriteEditableSelectScript(LWebDialog& page, int id, const char* functionName);
void WebWriteButton(LWebDialog& page, int id, const char* caption, const char* attributes);
