#pragma once
// The printable address label of a customer.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LCustomerShippingLabelPageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LCustomerShippingLabelPageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
