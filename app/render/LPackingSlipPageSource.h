#pragma once
// The printable invoice's packing slip: the print runner and the preview draw it through this.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LPackingSlipPageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LPackingSlipPageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
