#pragma once
// The printable order: the print runner and the preview draw it through this.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LOrderPageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LOrderPageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
