#pragma once
// The printable history log of an invoice.
#include "framework/platform/LPageSource.h"

struct DocumentRef;

class LInvoiceLogPageSource : public LPageSource {
public:
    // document is the caller's and outlives every RenderPages call.
    explicit LInvoiceLogPageSource(const DocumentRef* document) : document(document) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const DocumentRef* document;
};
