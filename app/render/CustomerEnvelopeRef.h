#pragma once
// Names the customer whose envelope is drawn. The renderer frees nothing in it.
class LProfile;

struct CustomerEnvelopeRef {
    LProfile* business = nullptr;
    const char* customer = nullptr;  // record name in "Customers"
};
