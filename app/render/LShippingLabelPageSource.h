#pragma once
// The printable shipping label of an invoice.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LShippingLabelPageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LShippingLabelPageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
