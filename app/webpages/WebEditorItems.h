#pragma once
// The item rows of the document editors: the posted rows read once (the request has
// decoded them already; nothing decodes them a second time), checked, and turned into
// the line items of a document record. The live totals run the same storing on a
// record that is never saved, so what the editor previews is what recording stores.
// Connection thread only.
#include <cstdint>
#include <vector>

#include "app/records/EditorTotals.h"
#include "app/records/ItemRows.h"

class LDocumentRecord;
class LProfile;
class LRecord;
class LWebDialog;
struct LCurrencyFormat;

// The first control id of the item table; row r owns ten ids from here.
constexpr int kWebItemRowBase = 400;
constexpr int kWebItemRowIds = 10;

// Rows from the editor form: "iRowLength" rows from base, "iDiscountFixed" (1-based
// table row, -2 or absent for none), the tax name from each row's tax drop-down.
void WebReadPostedItemRows(const LWebDialog& page, int base, LPostedItems& out);

// Every posted row's quantity, unit price and discount read as typed (full-width too)
// and in range, the rows' total too (DocumentTypedRowRead), and no fixed discount row
// above 0 (DiscountLineAmountRefused); drafts pass this as well.
bool WebCheckTypedRows(LWebDialog& page, int base, const LProfile& business);
// The posted rows, tax choice and shipping totalled in memory as recording would store
// them; false (the message shown) when the total or a tax amount leaves the range.
bool WebCheckPostedTotals(LWebDialog& page, int base, const LProfile& business, int taxChoice, int64_t shipping);
// False (kItemRowsTooMany shown) when the form claims more rows than a document holds;
// every save, a draft's too, asks this before any row is read.
bool WebCheckPostedRowCount(LWebDialog& page);
// The checks of the posted rows; the first failure shows its message and ends them.
bool WebCheckPostedItems(LWebDialog& page, int base, LProfile& business, bool checkStock);
// The first row (0-based table row) that would make a catalogue item: a code no item
// has, or no code, a quantity above 0 and a description no item carries.
bool WebScanPostedItemRows(LWebDialog& page, int base, LProfile& business, int& row);

// The record id of the business's "Misc" table (unbound and empty when missing).
void WebReadMiscRecord(const LProfile& business, const char* id, LRecord& record);

// WebStoreItemRows from the editor form; in a session with "fromorder" the rows keep the
// document's own tax names.
void WebStorePostedItems(LWebDialog& page, LDocumentRecord& document, int base, LProfile& business,
                         int defaultTaxRate);

// A document handled while the inventory link is on: the windowed program's link wakes
// to send the stock changes queued (stockChanged), then starts over with the settings
// as they are now.
void WebTellInventoryLink(bool stockChanged);
