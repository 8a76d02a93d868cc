#pragma once
// The printable delivery statement of an invoice.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LDeliveryStatementPageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LDeliveryStatementPageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
