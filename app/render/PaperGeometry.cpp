/*
 * Turns a business's stored paper setting into the setting number, PDF paper kind and image scale
 * that rendering needs. The document, report and PDF lookups all go through GetPaperSize, so a
 * missing or unaccepted setting becomes 0, which the PDF mapping treats as A4. Landscape changes
 * only the setting number, not the PDF kind.
 */
#include "app/render/PaperGeometry.h"

#include <cfloat>
#include <cmath>

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/render/DocumentRef.h"
#include "app/render/ReportRef.h"
#include "app/render/TemplateRecord.h"

int GetPaperSize(LProfile* business) {
    if (!business) return 0;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    int value = misc.OpenRecord(options, "Options") ? options.GetInt("PaperSize", 0) : 0;
    return value == 1 || value == 2 || value == 24 || value == 25 ? value : 0;
}

// Settings 24 and 25 pass through unchanged even in landscape, while 1 becomes 13.
int PaperSizeLandscape(int setting, bool landscape) {
    return landscape && setting >= 0 && setting <= 2 ? setting + 12 : setting;
}

int DocumentGetPaperSize(const DocumentRef* ref) {
    if (!ref) return 0;
    return PaperSizeLandscape(GetPaperSize(ref->business), ref->landscape);
}

int ReportGetPaperSize(const ReportRef* ref) {
    if (!ref) return 0;
    // The report's business is the one its table was built from.
    return PaperSizeLandscape(GetPaperSize(ref->table ? ref->table->business : nullptr), ref->landscape);
}

int GetPdfPaperKind(LProfile* business) {
    switch (GetPaperSize(business)) {
        case 0: return kPaperKindA4;
        case 1: return kPaperKindLetter;
        case 2: return kPaperKindLegal;
        case 24: return kPaperKindA5;
        case 25: return kPaperKindA6;
        default: return kPaperKindUnknown;
    }
}

// The small format wins over the business's setting; a null ref falls through to A4.
int DocumentGetPdfPaperKind(const DocumentRef* ref) {
    if (ref && ref->smallFormat) return kPaperKindA7;
    return GetPdfPaperKind(ref ? ref->business : nullptr);
}

void TemplateScaleToPaper(TemplateRecord& record, int setting) {
    if (setting == 0) return;
    double width = 0, height = 0;
    if (!PaperSizeGetDimensions(setting, &width, &height)) return;
    record.scaleX = width / 210.0;
    record.scaleY = height / 297.0;
    if (std::fabs(record.scaleX - 1) <= DBL_EPSILON && std::fabs(record.scaleY - 1) <= DBL_EPSILON) return;
    // The rectangles are multiplied in place, so a second call on the same record would scale them
    // again. A paper 420 wide gives scaleX 2 and moves an image at x 1.5 to 3.
    for (int i = 0; i < record.imageCount; i++) {
        record.images[i].x *= record.scaleX;
        record.images[i].width *= record.scaleX;
        record.images[i].y *= record.scaleY;
        record.images[i].height *= record.scaleY;
    }
}
