#pragma once
// The pieces the HTML documents of the print views share (invoice, order, quote): the titles
// and columns read from the business's settings, the company block, the item table, the
// totals block and the closing notes. Every record value is HTML-escaped where it is
// written. A colour of null writes no colour at all (the quote has none). Any thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

class LProfile;
class LDocumentRecord;

// The titles of Misc/Invoice with their defaults ("Title" as the caller reads it).
struct LHtmlDocumentTitles {
    char title[260], salesperson[260], number[260], date[260], billing[260], shipping[260], qty[260], code[260],
        description[260], price[260], discount[260], taxName[260], taxRate[260], taxAmount[260], lineTotal[260],
        subtotal[260], total[260], due[260], shippingCosts[260], balance[260], paid[260];
    void Read(const LRecord& invoiceSettings);
};

struct LHtmlItemColumns {
    bool taxRate, taxName, taxAmount, discount, code, separate;
};
// The columns by Misc/Options and Misc/Invoice and whether a line of doc is discounted.
LHtmlItemColumns HtmlDocumentColumns(const LRecord& options, const LRecord& invoiceSettings, LDocumentRecord& doc);

// The business's name, number, address, contact and logo path (Misc/Company).
struct LHtmlCompany {
    LStringLongTemplate<char> name, number, address, contact;
    char logo[260] = {};
    void Read(LProfile& profile);
};

// The document's customer, addresses and notes.
struct LHtmlDocumentTexts {
    LStringLongTemplate<char> customer, address, shippingAddress, notes;
    void Read(const LRecord& doc);
};

// The tax-rate cell of a line: its stored percentage text, else its rates ("8%, 2%"
// when separate, else their sum).
void HtmlLineTaxRateText(LProfile& profile, LDocumentRecord& document, int line, bool separate, char* out260);

void HtmlAppendEscaped(LStringLongTemplate<char>& out, const char* text, bool breaks = false);
// One half of the address row: the label (unless hidden), the customer in bold and the
// address with its line breaks.
void HtmlDocumentWriteAddressCell(LStringLongTemplate<char>& html, bool hideLabel, const char* label,
                                  const LStringLongTemplate<char>& customer, const LStringLongTemplate<char>& address);
void HtmlAppendEscapedOrSpace(LStringLongTemplate<char>& out, const char* text);

// From the outer table to the end of the company block; the returned column count (2,
// 3 with the logo) spans the address row.
int HtmlDocumentWriteCompany(LStringLongTemplate<char>& html, const LHtmlCompany& company, bool withLogo,
                             const char* nameColour, const char* textColour);
// The title cell that opens the header fields' table.
void HtmlDocumentWriteTitle(LStringLongTemplate<char>& html, const char* title, const char* colour);
// The item table's head and rows (text receives the rows as plain text, when given).
void HtmlDocumentWriteItemTable(LProfile& profile, LDocumentRecord& doc, const LHtmlItemColumns& col,
                                const LRecord& options, const LHtmlDocumentTitles& t, const char* colour,
                                LStringLongTemplate<char>& html, LStringLongTemplate<char>* text);

// The totals block's rows: labels and formatted amounts.
struct LHtmlTotalRows {
    struct Row {
        LStringLongTemplate<char> label;
        char amount[260];
        bool bold;
    };
    Row rows[40];
    int count = 0;
    void Add(LProfile& profile, const char* label, int64_t amount, bool bold);
    // The non-zero tax rows of doc, separate or combined.
    void AddTaxRows(LProfile& profile, const LRecord& doc, bool separate);
};
// The totals row under the item table (spacers by the columns) and the end of the table.
void HtmlDocumentWriteTotals(LStringLongTemplate<char>& html, const LHtmlItemColumns& col, const LHtmlTotalRows& rows,
                             const char* colour);

// From the address row to the end of a plain document (quote, order): the billing half,
// the shipping half when shipHalf, the item table, the subtotal when a tax row shows,
// the tax rows, the total, the notes and the message (already HTML).
void HtmlPlainDocumentWriteBody(LProfile& profile, LDocumentRecord& doc, const LRecord& options,
                                const LHtmlDocumentTitles& t, const LHtmlItemColumns& col, int columns,
                                bool hideLabels, bool shipHalf, const char* messageHtml,
                                LStringLongTemplate<char>& html);

// What a plain document (order, quote) reads before it writes: the business's settings,
// its kind's own settings (Misc/<kind>), the columns and the titles with the kind's title.
struct LHtmlPlainDocument {
    LRecordTable misc;
    LRecord options, settings, kindSettings;
    LHtmlItemColumns col;
    LHtmlDocumentTitles t;
    bool hideLabels = false;
    char date[260] = {};  // the document's date as the business prints dates
};
// Starts the page; false (nothing more to write) when id names no document of the kind.
bool HtmlPlainDocumentOpen(LProfile& profile, const char* id,
                           bool (*find)(LProfile& profile, LDocumentRecord& document, const char* number),
                           LDocumentRecord& doc, const char* kind, const char* defaultTitle, LHtmlPlainDocument& parts,
                           LStringLongTemplate<char>& html);
// The company block and the title cell; the column count of HtmlDocumentWriteCompany.
int HtmlPlainDocumentWriteHead(LProfile& profile, const LHtmlPlainDocument& parts, bool withLogo,
                               LStringLongTemplate<char>& html);
// Opens a cell of the header fields' table.
constexpr const char* kHtmlFieldCell = "<td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: 14px;\">";
