#pragma once
// The upper part of the order, quote, credit note and packing slip pages: the header
// line block with the title inline or not, the four-by-three header grid (title,
// company, details, logo, bill-to, ship-to) and the company and address blocks placed
// at fixed positions. The invoice page has its own stamps and address rules.
#include "app/render/LayoutCanvas.h"
#include "app/render/PdfPageFrame.h"

#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LRecord;
class TemplateRecord;

// The customer's "AdditionalInfo" (empty when the Customers table has no such record).
void ReadCustomerAdditionalInfo(LProfile* business, const char* customer, LStringLongTemplate<char>& out);
// The company block at the template's "CompanyInfoLeft"/"CompanyInfoTop" when either is
// set, else at the options' position when "CompanyInfoPositioningEnabled"; nothing
// otherwise. Its x loses the printable-area origin, its y does not.
void DrawPlacedCompanyBlock(LayoutCanvas* canvas, const TemplateRecord* templ, const LRecord& options,
                            LRecord& company, int columnWidth, double logoHeight, bool smallFormat);

// The grid's content codes by row and cell from the template ("TextBlockLeftHeader" ...
// "TextBlockBottomRight"); the eleventh cell is always empty.
void ReadHeaderGridCodes(const TemplateRecord* templ, int codes[4][3]);

// The header line block at y, beside an inline title when the template asks for one and
// the first grid row holds the title; y becomes the top of the first grid row. Returns
// the inline title's height (0 without one).
int DrawHeaderLineBlock(LayoutCanvas* canvas, const PdfPageBox& box, const TemplateRecord* templ,
                        const int codes[4][3], const char* title, int columnWidth, int& y);

// Whether the invoice numbered id is still a draft.
bool InvoiceIdIsDraft(LProfile* business, const char* id);

// The kind's details block, drawn at (x, y) in a cell and leaving y under it.
class HeaderDetailsDrawer {
public:
    virtual void Draw(int x, int& y, int width) = 0;

protected:
    ~HeaderDetailsDrawer() = default;
};

// The details block of a page printed from an invoice (packing slip, delivery
// statement): one drawing function over the invoice and Misc/Options and Misc/Invoice.
using InvoiceDetailsFunction = void (*)(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                                        const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft,
                                        int x, int& y, int width);
class InvoiceDetailsDrawer final : public HeaderDetailsDrawer {
public:
    InvoiceDetailsDrawer(InvoiceDetailsFunction draw, LayoutCanvas* canvas, const LRecord& invoice,
                         const LRecord& options, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft)
        : m_draw(draw), m_canvas(canvas), m_invoice(invoice), m_options(options), m_invoiceSettings(invoiceSettings),
          m_templ(templ), m_draft(draft) {}
    void Draw(int x, int& y, int width) override {
        m_draw(m_canvas, m_invoice, m_options, m_invoiceSettings, m_templ, m_draft, x, y, width);
    }

private:
    InvoiceDetailsFunction m_draw;
    LayoutCanvas* m_canvas;
    const LRecord& m_invoice;
    const LRecord& m_options;
    const LRecord& m_invoiceSettings;
    const TemplateRecord* m_templ;
    bool m_draft;
};

struct DocumentHeaderParts {
    DocumentHeaderParts() = default;
    DocumentHeaderParts(const DocumentHeaderParts&) = delete;  // the headings point into it
    DocumentHeaderParts& operator=(const DocumentHeaderParts&) = delete;
    // The common parts; the logo height and the address headings (none with
    // "HideBillShipLabels") from Misc/Invoice.
    DocumentHeaderParts(const TemplateRecord* templ, const LRecord& options, LRecord& company,
                        const LRecord& invoiceSettings, const char* title, bool smallFormat,
                        HeaderDetailsDrawer* details);

    const TemplateRecord* templ = nullptr;
    const LRecord* options = nullptr;  // Misc/Options
    LRecord* company = nullptr;        // Misc/Company
    const char* title = "";
    bool smallFormat = false;
    double logoHeight = 0.75;  // inches
    HeaderDetailsDrawer* details = nullptr;
    // Address blocks; both are drawn with addressHeight as their least height.
    const char* billHeading = "";
    const char* customer = "";
    const char* billAddress = "";
    const char* additional = "";
    bool shipBlock = true;  // false: no ship-to block anywhere
    const char* shipHeading = "";
    const char* shipAddress = "";
    char headings[2][260] = {};  // the bill-to and ship-to headings read from the settings
    // Positioned address blocks sit this much lower (the packing slip's title height).
    bool lowerPositionedAddresses = false;
};

// The bill-to height (when the last grid row holds 5), then the ship-to height with it
// as least height (when the row holds 6): the last one measured, else 0.
int MeasureEqualAddressBlocks(LayoutCanvas* canvas, const DocumentHeaderParts& parts, const int codes[4][3],
                              int cellWidth);

// Draws from y (the first y of the header) and returns the top of the first row under
// the header.
int DrawDocumentHeader(LayoutCanvas* canvas, const PdfPageBox& box, const DocumentHeaderParts& parts,
                       const int codes[4][3], int y);
