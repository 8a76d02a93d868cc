#pragma once
// The upper part of the order, quote, credit note and packing slip pages: the header
// line block with the title inline or not, the four-by-three header grid (title,
// company, details, logo, bill-to, ship-to) and the company and address blocks placed
// at fixed positions. The invoice page has its own stamps and address rules.
#include "app/render/LayoutCanvas.h"
#include "app/render/PdfPageFrame.h"

class LRecord;
class TemplateRecord;

// The grid's content codes by row and cell from the template ("TextBlockLeftHeader" ...
// "TextBlockBottomRight"); the eleventh cell is always empty.
void ReadHeaderGridCodes(const TemplateRecord* templ, int codes[4][3]);

// The kind's details block, drawn at (x, y) in a cell and leaving y under it.
class HeaderDetailsDrawer {
public:
    virtual void Draw(int x, int& y, int width) = 0;

protected:
    ~HeaderDetailsDrawer() = default;
};

struct DocumentHeaderParts {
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
