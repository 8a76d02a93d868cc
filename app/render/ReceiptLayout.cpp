/*
 * Lays out a whole receipt from one ReceiptPage, which carries the canvas, records and payment
 * values through each step. ReceiptRenderLayout opens the settings, begins the page and fixes the
 * margins, then loads the payment, draws the small or normal header and passes the y below it to
 * DrawBody. DrawBody looks up the invoices the payment covers, turns them into item and summary
 * tables, measures everything that must fit beneath, and then draws from top to bottom. Later
 * steps read fields that earlier ones filled, so the order of calls matters.
 */
#include "app/render/ReceiptLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/records/CashSales.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/NamedListRoutines.h"
#include "app/records/Payments.h"
#include "app/render/DocumentHeader.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/DocumentRef.h"
#include "app/render/DocumentRows.h"
#include "app/render/DocumentTail.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/ItemColumns.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaperGeometry.h"
#include "app/render/ReceiptDetails.h"
#include "app/render/ReceiptNotes.h"
#include "app/render/ReportHeader.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The small receipt's summary: narrower amount columns.
const ReportColumn kSmallSummaryColumns[3] = {{"", 8, 1, false}, {"", 12, 1, false}, {}};

// The state of one rendering run. canvas, ref and business are borrowed pointers. The records and
// the values taken from them belong to the page and are filled by OpenRecords and OpenPayment. An
// empty customerName stands for a counter sale.
struct ReceiptPage {
    LayoutCanvas* canvas = nullptr;
    const DocumentRef* ref = nullptr;
    LProfile* business = nullptr;
    bool small = false;
    LRecord options, settings, invoiceSettings, company, payment, customer;
    bool customerFound = false;
    TemplateRecord templ;
    PdfPageBox box;
    int codes[4][3] = {};
    char title[kShortTextSize] = {};
    char customerName[kShortTextSize] = {};
    char payRef[kShortTextSize] = {};
    int64_t amount = 0;
    bool refund = false;
    LStringLongTemplate<char> fullAddress, additional;

    // Null makes the small form's tables, notes and page footer draw without the template,
    // although templ itself is still open and used for paddings and images.
    const TemplateRecord* TableTemplate() const { return small ? nullptr : &templ; }
    // out must hold kShortTextSize characters, the limit given to snprintf. Without a business the
    // plain integer is written.
    void Format(int64_t value, char* out) const {
        if (business)
            business->currencyFormat.FormatAmount(value, out, "", false);
        else
            snprintf(out, kShortTextSize, "%lld", static_cast<long long>(value));
    }
    // "返金番号：" or "入金参照番号：" with the payment's reference; empty without one.
    void PayRefLine(char* out) const {
        out[0] = 0;
        if (payRef[0]) snprintf(out, kShortTextSize, "%s%s", refund ? "返金番号：" : "入金参照番号：", payRef);
    }
};

// Fills the settings that margins, header and body read later, so it runs before any drawing.
// Without a business no folder is opened and templ stays as constructed.
void OpenRecords(ReceiptPage& page) {
    LRecordTable misc;
    if (page.business) misc.OpenFolder(page.business->dataFolder, "Misc");
    misc.OpenOrCreateRecord(page.settings, "Receipt");
    misc.OpenOrCreateRecord(page.options, "Options");
    misc.OpenOrCreateRecord(page.invoiceSettings, "Invoice");
    misc.OpenOrCreateRecord(page.company, "Company");
    if (page.business) TemplateOpenForDocument(page.business, nullptr, DocumentGetPaperSize(page.ref), page.templ);
}

// When the business, the id or the stored payment is missing, page.payment stays empty, and the
// reads below fall back to amount 0, no reference and no refund.
void OpenPayment(ReceiptPage& page) {
    const char* id = page.ref->id ? page.ref->id : "";
    if (page.business && *id) {
        // Read into unbound copies: the layout caches values in them, and a renderer
        // never writes the payment or the customer back.
        LRecordTable payments;
        payments.OpenFolder(page.business->dataFolder, "Payments");
        LRecord stored;
        if (payments.OpenRecord(stored, id)) {
            page.payment.CopyValuesFrom(stored);
            page.payment.SetId(stored.GetId());
        }
    }
    page.amount = page.payment.GetInt64("Amount", 0);
    // Has to come before the customer lookup, which uses this name as the record id. A counter
    // sale yields an empty name and skips the lookup.
    ReceiptAddressee(page.payment, page.customerName);
    page.payment.GetString("PayRefNumber", "", page.payRef);
    page.refund = page.payment.GetBool("IsRefund", 0);
    if (page.business && page.customerName[0]) {
        LRecordTable customers;
        customers.OpenFolder(page.business->dataFolder, "Customers");
        LRecord stored;
        page.customerFound = customers.OpenRecord(stored, page.customerName);
        if (page.customerFound) {
            page.customer.CopyValuesFrom(stored);
            page.customer.SetId(stored.GetId());
        }
    }
    // For an unknown customer fullAddress stays empty, which is how DrawBillTo knows to print the
    // name alone.
    if (page.customerFound) {
        RecordGetFullAddress(page.customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress",
                             page.fullAddress);
        page.customer.GetLongString("AdditionalInfo", "", page.additional);
    }
}

// Below the title at the right: the report-style company header at the left, then the
// customer and the payment reference; returns where the body starts.
int DrawSmallHeader(ReceiptPage& page, int top) {
    LayoutCanvas* canvas = page.canvas;
    // Two cursors run down from the same top: titleY for the title and details at the right, y for
    // the company and customer at the left. The body starts below the deeper one: with y at 180
    // and titleY at 210, that is 210 plus the gap.
    int titleY = top;
    ReceiptDrawTitlePdf(canvas, page.box, page.title, titleY);
    int x = page.box.side, y = top;
    PdfLayoutDrawReportHeader(canvas, page.business, x, y, true, 0, page.settings.GetDoubleOr("LogoHeight", 0.75));
    // Set back to the left margin, because the details block mirrors this x to find its right
    // edge.
    x = page.box.side;
    ReceiptDrawDetailsPdf(canvas, page.payment, page.ref, page.options, page.settings, nullptr, x, titleY,
                          page.box.halfWidth);
    y += PdfLayoutDrawHeaderText(canvas, page.customerName, x, y, page.box.halfWidth);
    char line[kShortTextSize];
    page.PayRefLine(line);
    if (line[0]) y += PdfLayoutDrawHeaderText(canvas, line, x, y, page.box.halfWidth);
    return std::max(y, titleY) + InchToUnits(canvas, 0.1);
}

// The bill-to block with the customer's address when it has one, else the name alone
// across half the page.
void DrawBillTo(ReceiptPage& page, const char* heading, int& x, int& y, int width, int least, bool measureOnly) {
    // The stored customer's own id is printed with the address, while the other branch prints the
    // name taken from the payment. least comes from the measuring pass in DrawNormalHeader.
    if (page.customerFound && !page.fullAddress.IsEmpty())
        PdfLayoutDrawBillShipHeader(page.canvas, heading, page.customer.GetId() ? page.customer.GetId() : "",
                                    page.fullAddress.GetText(), page.additional.GetText(), &page.templ, x, y, width,
                                    least, measureOnly);
    else
        PdfLayoutDrawBillShipHeader(page.canvas, heading, page.customerName, "", "", &page.templ, x, y,
                                    page.box.halfWidth, least, measureOnly);
}

// reader picks the template's text group that supplies colour and alignment, so the line can match
// either the grid cell or the separately placed address. Without a reference nothing is drawn and
// y stays put.
void DrawPayRefLine(ReceiptPage& page, void (*reader)(const TemplateRecord&, TemplateTextAttributes&), int x, int& y,
                    int width) {
    char line[kShortTextSize];
    page.PayRefLine(line);
    if (!line[0]) return;
    TemplateTextAttributes group;
    HeaderBlockTextGroup(&page.templ, reader, group);
    page.canvas->SetTextColor(LGuiColorAlpha{group.color, 255});
    int h = MeasureTextHeight(page.canvas, line, width);
    PdfLayoutDrawText(page.canvas, line, x, y, width, h, group.alignment);
    y += h;
}

// Walks the template's grid of four rows by three columns, where a code from 1 to 5 selects the
// block for each cell. Company and address blocks can be taken out of the grid by options and are
// then handled after the loop. Returns the y where the body starts.
int DrawNormalHeader(ReceiptPage& page, int top) {
    LayoutCanvas* canvas = page.canvas;
    const PdfPageBox& box = page.box;
    // A third of the width, rounded up: 100 gives 34, so the three columns may reach up to 2 units
    // past the content width.
    int cw = box.contentWidth / 3 + (box.contentWidth % 3 != 0 ? 1 : 0);
    bool quickSale = !page.customerName[0];
    int least = 0;
    if (!quickSale) {
        // Throwaway coordinates: the calls below have measureOnly set and are made just for the
        // returned value, which the real drawing later receives as least.
        int mx = 0, my = 0;
        // With an address, measuring is needed just when the bill-to block sits in the first or
        // last cell of the bottom row. The name-only form is measured wherever it sits.
        bool inBottomRow = page.codes[3][0] == 5 || page.codes[3][2] == 5;
        if (page.customerFound && !page.fullAddress.IsEmpty()) {
            if (inBottomRow)
                least = PdfLayoutDrawBillShipHeader(canvas, "", page.customer.GetId() ? page.customer.GetId() : "",
                                                    page.fullAddress.GetText(), page.additional.GetText(),
                                                    &page.templ, mx, my, cw, 0, true);
        } else {
            least = PdfLayoutDrawBillShipHeader(canvas, "", page.customerName, "", "", &page.templ, mx, my,
                                                box.halfWidth, 0, true);
        }
    }
    bool positionedCompany = page.options.GetBool("CompanyInfoPositioningEnabled", 0);
    bool positionedAddress = page.options.GetBool("AddressPositioningEnabled", 0);
    // One nonzero coordinate is enough to count as placed by the template, and the company block
    // is then skipped in the grid.
    bool templatePlacedCompany = page.templ.GetDoubleOr("CompanyInfoLeft", 0) != 0 ||
                                 page.templ.GetDoubleOr("CompanyInfoTop", 0) != 0;
    bool withLogo = page.templ.GetBool("CompanyInfoIncludesLogo", 1);
    double logoHeight = page.invoiceSettings.GetDoubleOr("LogoHeight", 0.75);
    const char* heading = page.refund ? "返金：" : "請求先：";

    // rowTop is where the current row's cells start, lowest the deepest y reached so far. An empty
    // row still costs one gap: with a gap of 10, a row ending at 150 puts the next at 160, and if
    // that one is empty the row after it starts at 170.
    int rowTop = top, lowest = top;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++) {
            int x = box.side + c * cw, y = rowTop, width = cw;
            // Gets the whole row's codes and may change x and width, so it has to run before the
            // block is drawn.
            PdfLayoutFitHeaderColumns(page.codes[r], c, canvas, &page.templ, cw, x, width);
            switch (page.codes[r][c]) {
                case 1: PdfLayoutDrawTitleHeader(canvas, &page.templ, page.title, x, y, width, false); break;
                case 2:
                    if (!templatePlacedCompany && !positionedCompany)
                        PdfLayoutDrawCompanyInfo(canvas, page.company, &page.templ, x, y, width, logoHeight,
                                                 page.ref->smallFormat, withLogo);
                    break;
                case 3:
                    ReceiptDrawDetailsPdf(canvas, page.payment, page.ref, page.options, page.settings, &page.templ,
                                          x, y, width);
                    break;
                case 4:
                    if (!positionedCompany) PdfLayoutDrawLogo(canvas, page.company, x, y, width, true, logoHeight);
                    break;
                case 5:
                    // A positioned address leaves this cell empty. The address and its reference
                    // line are then drawn together after the grid.
                    if (!positionedAddress) {
                        DrawBillTo(page, heading, x, y, width, least, false);
                        DrawPayRefLine(page, TemplateReadOtherText, x, y, width);
                    }
                    break;
                default: break;  // a receipt has no ship-to block
            }
            lowest = std::max(lowest, y);
        }
        rowTop = lowest + InchToUnits(canvas, 0.1);
    }
    DrawPlacedCompanyBlock(canvas, &page.templ, page.options, page.company, cw, logoHeight, page.ref->smallFormat);
    if (!positionedAddress) return lowest + InchToUnits(canvas, 0.1);
    // Inches from the options, 1 across and 2.25 down by default. The canvas's origin offset is
    // taken off the horizontal value.
    int x = InchToUnits(canvas, page.options.GetDoubleOr("CustomerAddressMarginLeft", 1.0)) -
            LayoutOriginOffsetX(canvas);
    int y = InchToUnits(canvas, page.options.GetDoubleOr("CustomerAddressMarginTop", 2.25));
    PdfLayoutDrawBillShipHeader(canvas, "", page.customer.GetId() ? page.customer.GetId() : "",
                                page.fullAddress.GetText(), page.additional.GetText(), &page.templ, x, y, cw, least,
                                false);
    DrawPayRefLine(page, TemplateReadHeaderText, x, y, cw);
    // The positioned address may end above or below the grid, so the body clears whichever goes
    // deeper.
    return std::max(y, lowest) + InchToUnits(canvas, 0.1);
}

// Calls visit(number) for each field of the comma list; returns the number of fields.
template <typename Visit>
int ForEachListed(const char* list, Visit visit) {
    // An empty list has no fields, but an empty piece between commas counts as one: "12,15" visits
    // 12 and 15 and returns 2, while "12,,15" returns 3.
    if (!*list) return 0;
    int n = 0;
    for (const char* p = list;; n++) {
        const char* comma = strchr(p, ',');
        size_t len = comma ? size_t(comma - p) : strlen(p);
        // Rebuilt for each field, so visit must not keep the pointer. A longer field is cut to fit
        // the buffer.
        char number[kShortTextSize];
        snprintf(number, sizeof number, "%.*s", int(std::min<size_t>(len, kShortTextSize - 1)), p);
        visit(number);
        if (!comma) return n + 1;
        p = comma + 1;
    }
}

// Shares the walker with the row building in DrawBody, so the count and the visits split the list
// in the same way.
int CountListed(const char* list) {
    return ForEachListed(list, [](const char*) {});
}

// Totals over the invoices that were found. Taxes are keyed by name, so the same tax on several
// invoices ends up as one row.
struct ReceiptSums {
    int64_t discount = 0, subtotal = 0, shipping = 0, total = 0;
    LNamedAmountList taxes;
};

void AddSummaryRows(ReceiptPage& page, ReportTable& summary, ReceiptSums& sums) {
    char label[kShortTextSize], value[kShortTextSize];
    auto row = [&](const char* key, const char* fallback, int64_t amount, int style) {
        page.invoiceSettings.GetString(key, fallback, label);
        page.Format(amount, value);
        ReportAddRow(summary, 2, style, 0, 0, false, label, value);
    };
    // The sum is kept positive and printed negative: a discount of 500 shows as -500.
    if (sums.discount > 0) row("DiscountColumnTitle", "割引", -sums.discount, kRowNormal);
    // The subtotal appears when shipping or a tax row will stand between it and the total.
    if (sums.shipping != 0 || sums.taxes.Count() > 0) row("SubtotalTitle", "小計", sums.subtotal, kRowNormal);
    if (sums.shipping != 0) row("ShippingCostsTitle", "送料", sums.shipping, kRowNormal);
    // Sorting comes before the walk, since the rows are added in list order.
    SortNamedList(sums.taxes);
    for (auto* node = sums.taxes.GetHead(); node; node = node->next) {
        page.Format(node->value, value);
        ReportAddRow(summary, 2, kRowNormal, 0, 0, false, node->name.GetText(), value);
    }
    row("TotalTitle", "合計", sums.total, kRowTotal);
}

void DrawFooterBorder(ReceiptPage& page, int footerBorder) {
    if (page.small) return;
    // The line sits 0.09 inch below the bottom margin position, raised by the border's own space,
    // which DrawBody also includes in its reserve.
    int y = InchToUnits(page.canvas, 0.09) + PdfLayoutMarginBottom(page.canvas, page.box) - footerBorder;
    PdfLayoutDrawHeaderFooterBorder(page.canvas, page.box.side, y, page.box.contentWidth, false, &page.templ);
}

// Runs before the notes are measured or drawn. The invoices' own notes are not set here: DrawBody
// appends them while it visits the invoices.
void FillCommentInfo(const ReceiptPage& page, ReceiptCommentInfo& info) {
    snprintf(info.number, sizeof info.number, "%s", page.ref->id ? page.ref->id : "");
    snprintf(info.customer, sizeof info.customer, "%s", page.customerName);
    info.amount = page.amount;
}

// Works in a fixed order: choose the columns, add rows and sums, compute the geometry, measure
// what follows the items, then draw. Drawing moves y and pageNumber along, so each part continues
// where the one before it ended.
void DrawBody(ReceiptPage& page, int y) {
    LayoutCanvas* canvas = page.canvas;
    LProfile* business = page.business;
    const PdfPageBox& box = page.box;
    const TemplateRecord* tableTempl = page.TableTemplate();
    int footerBorder =
        page.small ? 0 : InchToUnits(canvas, HeaderFooterBorderSpace(page.templ.GetInt("FooterBorderStyle", 0)));
    uint64_t pageNumber = 1;
    LStringLongTemplate<char> list;
    if (business) PaymentGetInvoiceNumbers(page.payment, list, *business);
    ReceiptCommentInfo info;
    FillCommentInfo(page, info);
    ReportTable items, summary;
    // Gives items a valid state without columns, because the notes footer takes the table even
    // when there are no invoices to list.
    ReportTableReset(items, business, nullptr);
    // A payment with no listed invoices gets its notes and the footer border, with no item or
    // summary table.
    if (list.IsEmpty() || !business) {
        ReceiptDrawNotesFooterPdf(business, canvas, items, y, box, page.settings, info, pageNumber, true, true,
                                  tableTempl);
        DrawFooterBorder(page, footerBorder);
        return;
    }

    // Columns.
    bool rateColumn = page.options.GetBool("DisplayTaxRateColumn", 0);
    bool showItemCode = !page.small && page.invoiceSettings.GetBool("ShowItemCode", 1);
    bool anyDiscount = false;
    // A separate pass before the rows, because all invoices share one set of columns: a single
    // invoice that prints line discounts adds the discount column for the whole table.
    ForEachListed(list.GetText(), [&](const char* number) {
        LInvoiceRecord invoice;
        if (ProfileFindInvoice(*business, invoice, number) && DocumentPrintsLineDiscounts(page.options, invoice)) anyDiscount = true;
    });
    int kinds[kMaxPrintedKinds];
    ReportColumn columns[kMaxPrintedKinds] = {};
    char titles[kMaxPrintedKinds][260];
    if (page.refund) {
        const int normal[] = {kColumnDescription, kColumnUnitPrice, kColumnTotal, kColumnEnd};
        const int smallSet[] = {kColumnDescription, kColumnTotal, kColumnEnd};
        const int* chosen = page.small ? smallSet : normal;
        // Copies the kColumnEnd mark as well, since the list is ended by that mark and carries no
        // count.
        for (int i = 0;; i++) {
            kinds[i] = chosen[i];
            if (chosen[i] == kColumnEnd) break;
        }
        SetupReceiptColumns(columns, titles, kinds, page.small);
    } else {
        // The small form switches off every optional column. In the normal form the tax percentage
        // and tax name also need rateColumn, while the tax amount depends on its own option alone.
        if (page.small)
            GetPrintedColumnOrder(kinds, false, false, false, false, false, false);
        else
            GetPrintedColumnOrder(kinds, showItemCode, anyDiscount, true,
                                  rateColumn && page.options.GetBool("DisplayRowTaxPercentage", 1),
                                  page.options.GetBool("DisplayRowTaxAmount", 0),
                                  rateColumn && page.options.GetBool("DisplayRowTaxName", 0));
        GetItemColumnTitles(columns, titles, kinds, business, page.small);
    }
    // The second reset attaches the chosen columns. It must come before the first row is added.
    ReportTableReset(items, business, columns);
    items.framed = true;
    items.shadeRows = true;

    // Rows and sums, invoice by invoice.
    int listed = CountListed(list.GetText());
    int found = 0;
    ReceiptSums sums;
    char label[kShortTextSize], total[kShortTextSize], paid[kShortTextSize];
    page.Format(page.amount, paid);
    ForEachListed(list.GetText(), [&](const char* number) {
        LInvoiceRecord invoice;
        // An invoice that can't be found adds neither rows nor sums.
        if (!ProfileFindInvoice(*business, invoice, number)) return;
        const LRecord& record = invoice.record;
        found++;
        label[0] = 0;
        // Payment terms of 0 leave the label empty. A record without the field reads as 2 and gets
        // its number printed.
        if (record.GetInt("PaymentTerms", 2) != 0) snprintf(label, sizeof label, "請求書番号： %s", number);
        if (page.refund) {
            // The refund's own number heads the table once, above the first invoice found.
            if (found == 1) {
                char heading[kShortTextSize];
                snprintf(heading, sizeof heading, "返金番号： %s", page.ref->id ? page.ref->id : "");
                if (page.small)
                    ReportAddRow(items, 2, kRowTotal, 0, 0, false, heading, "");
                else
                    ReportAddRow(items, 3, kRowTotal, 0, 0, false, heading, "", "");
            }
            // The refunded amount belongs to the payment as a whole, so it isn't repeated: with
            // three invoices listed and found, the first two rows leave it blank and the third
            // shows it.
            const char* shown = found == listed ? paid : "";
            page.Format(record.GetInt64("Total", 0), total);
            if (page.small) {
                // A blank row sets each invoice apart. The cell counts follow the columns chosen
                // above: two for the small refund, three for the normal one.
                ReportAddRow(items, 2, kRowNormal, 0, 0, false, "", "");
                ReportAddRow(items, 2, kRowNormal, 0, 0, false, label, shown);
            } else {
                ReportAddRow(items, 3, kRowNormal, 0, 0, false, "", "", "");
                ReportAddRow(items, 3, kRowNormal, 0, 0, false, label, total, shown);
            }
        } else {
            // With the item code column shown, the label moves one cell to the right, from the
            // second to the third.
            if (showItemCode)
                ReportAddRow(items, 3, kRowNormal, 0, 0, false, "", "", label);
            else
                ReportAddRow(items, 2, kRowNormal, 0, 0, false, "", label);
            BuildItemRows(items, invoice, kinds, business, page.small);
        }
        sums.discount += record.GetInt64("RecordDiscountAmount", 0);
        sums.subtotal += InvoiceGetSubtotal(invoice);
        sums.shipping += record.GetInt64("ShippingCosts", 0);
        sums.total += record.GetInt64("Total", 0);
        // Each tax row decides by its own name, as the invoice's summary does.
        SummaryTaxRows taxes;
        CollectSummaryTaxRows(business, page.invoiceSettings, record, taxes);
        for (int i = 0; i < taxes.count; i++) {
            // Find gives null the first time a tax name turns up, and the sum then starts from 0.
            // A tax of 300 on one invoice and 200 on the next becomes one entry of 500.
            int64_t* sum = sums.taxes.Find(taxes.rows[i].name);
            NamedAmountListSet(sums.taxes, taxes.rows[i].name, (sum ? *sum : 0) + taxes.rows[i].amount);
        }
        LStringLongTemplate<char> notes;
        record.GetLongString("Notes", "", notes);
        // Collected in list order across the invoices. The notes footer is measured after this
        // loop, so its height includes this text.
        info.invoiceNotes.AppendString(notes);
    });

    bool wide = ReportColumnCount(columns) > 6;
    // Comes after the rows because it works on the filled table. More than six columns counts as
    // wide, and the later geometry, measuring and item drawing must get the same flag.
    PdfLayoutComputeItemColumns(canvas, items, columns, kinds, tableTempl, wide);
    ReportTableReset(summary, business, page.small ? kSmallSummaryColumns : kSummaryColumns);
    summary.trailing = true;
    // A refund's summary has no sums, just the row below that states the money was returned.
    if (!page.refund) AddSummaryRows(page, summary, sums);
    const char* received = page.refund ? (page.small ? "返金済み" : "本日返金完了") : (page.small ? "入金済み" : "預り額");
    // A cash sale kept the cash handed over: that is what was received, less the change.
    int64_t cash = 0, change = 0;
    // Limited to normal receipts of payment. With 5000 handed over and 200 given back, the rows
    // show 5000 and 200 in place of the payment's amount.
    bool cashRows = !page.refund && !page.small && PaymentCashAndChange(page.payment, cash, change);
    char cashText[kShortTextSize], changeText[kShortTextSize];
    if (cashRows) page.Format(cash, cashText), page.Format(change, changeText);
    ReportAddRow(summary, 2, kRowTotal, 0, 0, false, received, cashRows ? cashText : paid);
    if (cashRows) ReportAddRow(summary, 2, kRowTotal, 0, 0, false, kChangeTitle, changeText);

    int pad = InchToUnits(canvas, page.templ.GetDoubleOr("TablePadding", 0));
    ColumnGeometry itemGeometry[kMaxColumnGeometry], summaryGeometry[2];
    // Item positions come first, because the summary columns are laid out from them.
    PdfLayoutComputeColumnPositions(canvas, items, box.side + pad, box.side + pad, itemGeometry, &page.templ, wide);
    PdfLayoutLayoutSummaryColumns(canvas, tableTempl, summary, summaryGeometry, itemGeometry, kinds);
    int footerHeight = 0, notesTextHeight = 0, invoiceNotesHeight = 0;
    ReceiptMeasureNotesFooterPdf(business, canvas, page.settings, info, box, footerHeight, notesTextHeight,
                                 invoiceNotesHeight, tableTempl);
    // Measured before the items are drawn, so that the item table knows how much is still to
    // follow it.
    int summaryHeight = PdfLayoutMeasureTableHeight(canvas, summary, summaryGeometry, &page.templ, wide);
    // The height to keep free at the foot: a footer of 40, a border of 10, notes of 60 and invoice
    // notes of 30 reserve 140. Both tables get the same value.
    int reserve = footerHeight + footerBorder + notesTextHeight + invoiceNotesHeight;
    PdfLayoutDrawItemTable(canvas, items, y, box, itemGeometry, pageNumber, summaryHeight, reserve, true,
                           tableTempl, wide);
    // Passes 0 for the height to follow, as no further table comes after the summary.
    PdfLayoutDrawItemTable(canvas, summary, y, box, summaryGeometry, pageNumber, 0, reserve, false, tableTempl,
                           false);
    ReceiptDrawNotesFooterPdf(business, canvas, items, y, box, page.settings, info, pageNumber, true, true,
                              tableTempl);
    DrawFooterBorder(page, footerBorder);
    // A receipt that stayed on one page passes 0 to the page footer instead of 1. This waits until
    // the notes are drawn, since they also take pageNumber.
    if (pageNumber == 1) pageNumber = 0;
    PdfLayoutDrawPageFooter(canvas, items, pageNumber, box, tableTempl);
    // Freed at the very end, because the notes and the page footer still take items.
    ReportFreeRows(items);
    ReportFreeRows(summary);
}

}  // namespace

// Does nothing without a canvas or a ref, so the helpers use both unchecked. The business may be
// null, and they test for that themselves.
void ReceiptRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    ReceiptPage page;
    page.canvas = canvas;
    page.ref = ref;
    page.business = ref->business;
    page.small = ref->smallFormat;
    OpenRecords(page);
    PdfLayoutBeginPage(canvas, true);
    // The images of group 1 go down first, so later drawing covers them. Group 2 follows after the
    // body and lies on top.
    PdfLayoutDrawTemplateImages(&page.templ, 1, canvas);
    PdfLayoutGetMargins(page.box, &page.options, canvas, page.small, nullptr);
    // A reference to the page's own box, so the bottom edge moved on the next line is also what
    // the header and body see.
    const PdfPageBox& box = page.box;
    page.box.bottom -= InchToUnits(canvas, page.templ.GetDoubleOr("FooterPadding", 0));
    int y = box.top + InchToUnits(canvas, page.templ.GetDoubleOr("HeaderPadding", 0));
    PdfLayoutDrawBorder(canvas, box.side, y, box.contentWidth, box.contentHeight, &page.templ);
    ReadHeaderGridCodes(&page.templ, page.codes);
    page.settings.GetString("Title", "領収書", page.title);
    if (!page.small) {
        // The same rounded-up third as in DrawNormalHeader. The two must agree for the line block
        // to match the grid columns.
        int cw = box.contentWidth / 3 + (box.contentWidth % 3 != 0 ? 1 : 0);
        DrawHeaderLineBlock(canvas, box, &page.templ, page.codes, page.title, cw, y);
    }
    // Needed before either header, since both print the customer, the reference and the payment's
    // details.
    OpenPayment(page);
    int bodyTop = page.small ? DrawSmallHeader(page, y) : DrawNormalHeader(page, y);
    DrawBody(page, bodyTop);
    PdfLayoutDrawTemplateImages(&page.templ, 2, canvas);
    PdfLayoutEndPage(canvas, &page.templ);
}
