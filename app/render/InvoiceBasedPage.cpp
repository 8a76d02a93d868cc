/*
 * Loads the settings records, then the template, then begins the page and derives its box and
 * header values, leaving that page open for the caller to fill and end.
 */
#include "app/render/InvoiceBasedPage.h"

#include "app/records/LProfile.h"
#include "app/render/DocumentHeader.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"

InvoiceBasedPage::InvoiceBasedPage(LayoutCanvas* canvas, const DocumentRef* ref, const char* settingsId,
                                   const char* defaultTitle) {
    LProfile* business = ref->business;
    // Without a business neither this folder nor the template is opened, yet the page still
    // begins.
    if (business) misc.OpenFolder(business->dataFolder, "Misc");
    misc.OpenOrCreateRecord(options, "Options");
    misc.OpenOrCreateRecord(kindSettings, settingsId);
    misc.OpenOrCreateRecord(settings, "Invoice");
    misc.OpenOrCreateRecord(company, "Company");
    if (business) TemplateOpenForDocument(business, nullptr, DocumentGetPaperSize(ref), templ);
    PdfLayoutBeginPage(canvas, true);
    PdfLayoutDrawTemplateImages(&templ, 1, canvas);
    // Must precede the padding step, which adjusts the box filled here.
    PdfLayoutGetMargins(box, &options, canvas, false, nullptr);
    headerTop = PdfLayoutApplyTemplatePadding(canvas, box, templ);
    ReadHeaderGridCodes(&templ, codes);
    kindSettings.GetString("Title", defaultTitle, title);
}
