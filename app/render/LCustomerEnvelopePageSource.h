#pragma once
// The printable envelope of a customer.
#include "framework/platform/LPageSource.h"

struct CustomerEnvelopeRef;

class LCustomerEnvelopePageSource : public LPageSource {
public:
    // customer is the caller's and outlives every RenderPages call.
    explicit LCustomerEnvelopePageSource(const CustomerEnvelopeRef* customer) : customer(customer) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const CustomerEnvelopeRef* customer;
};
