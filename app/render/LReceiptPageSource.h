#pragma once
// The printable receipt of a payment or refund: the print runner and the preview draw it through this.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LReceiptPageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LReceiptPageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
