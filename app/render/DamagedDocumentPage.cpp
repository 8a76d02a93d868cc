/*
 * Replaces the content of a stored document that reads as damaged with one fixed message, on a
 * layout canvas or in HTML. Both writers ask RenderedDocumentDamaged first and return false with
 * nothing drawn or appended, so a caller can go on with its normal rendering.
 */
#include "app/render/DamagedDocumentPage.h"

#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "app/render/LayoutCanvas.h"
#include "app/render/PdfPageFrame.h"

bool RenderedDocumentDamaged(const LProfile* business, const LRecord& document) {
    return business && DocumentIsDamaged(document, business->currencyFormat.currencyDecimals);
}

bool DrawDamagedDocumentPage(LayoutCanvas* canvas, const PdfPageBox& box, const LProfile* business,
                             const LRecord& document, const TemplateRecord* templ) {
    if (!RenderedDocumentDamaged(business, document)) return false;
    LayoutFont font;
    font.size = 12;
    canvas->SetFont(font);
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
    // A box without a content height reaches to the foot of the page: a page height of 800 and a
    // top of 50 give 750.
    int height = box.contentHeight > 0 ? box.contentHeight : int(canvas->PageHeight()) - box.top;
    canvas->DrawText(kDocumentDamagedMessage, float(box.side), float(box.top), float(box.contentWidth), float(height),
                     0, true);
    PdfLayoutEndPage(canvas, templ);
    return true;
}

bool WriteDamagedDocumentHtml(const LProfile* business, const LRecord& document, LStringLongTemplate<char>& html) {
    if (!RenderedDocumentDamaged(business, document)) return false;
    html.AppendFormat("<p>%H</p></body></html>", kDocumentDamagedMessage);
    return true;
}
