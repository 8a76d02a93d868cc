#pragma once
// The printable credit note: the print runner and the preview draw it through this.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LCreditNotePageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LCreditNotePageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
