#pragma once
// The printable quote: the print runner and the preview draw it through this.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LQuotePageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LQuotePageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
