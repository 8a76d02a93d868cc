#pragma once
// The business's paper-size setting as the renderers use it: the setting of a document
// or report, the paper kind of a PDF canvas, and the fitting of the A4-based template
// images to the chosen paper. Millimetres come from PaperSizeGetDimensions.
#include "framework/platform/LPaperSizeTable.h"

class LProfile;
class TemplateRecord;
struct DocumentRef;
struct ReportRef;

// "PaperSize" of Misc/Options, keeping only 1, 2, 24 and 25 (anything else is 0).
int GetPaperSize(LProfile* business);
// Adds 12 to a setting of 0, 1 or 2 when landscape is asked for.
int PaperSizeLandscape(int setting, bool landscape);
int DocumentGetPaperSize(const DocumentRef* ref);
int ReportGetPaperSize(const ReportRef* ref);
// Row id for a PDF canvas taking a paper kind: A4, Letter, Legal, A5 or A6 (5, 18, 19,
// 6, 7).
int GetPdfPaperKind(LProfile* business);
int DocumentGetPdfPaperKind(const DocumentRef* ref);
// Scales image rectangles by paper / A4. A setting without a paper leaves them as they
// are rather than scaling them to nothing.
void TemplateScaleToPaper(TemplateRecord& record, int setting);
