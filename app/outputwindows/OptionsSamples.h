#pragma once
// The sample documents the Options dialog shows: a throw-away invoice, quote, order,
// credit note, packing slip, receipt or statement made from the stored settings,
// previewed without printing and removed afterwards, draft counters stepped back.
// Main thread.
#include "framework/gui/LWindow.h"

class LProfile;
struct DocumentRef;
struct StatementRef;

bool ShowSampleInvoice(LProfile* business, LWindow* owner);
bool ShowSamplePackingSlip(LProfile* business, LWindow* owner);
bool ShowSampleOrder(LProfile* business, LWindow* owner);
bool ShowSampleQuote(LProfile* business, LWindow* owner);
bool ShowSampleCreditNote(LProfile* business, LWindow* owner);
// A payment of a sample invoice by the placeholder customer, then its receipt.
bool ShowSamplePaymentReceipt(LProfile* business, LWindow* owner);
// The placeholder customer's statement.
bool ShowSampleStatement(LProfile* business, LWindow* owner);

// The previews a sample opens. Each gets the sample's reference while the document
// exists.
struct OptionsSampleOpeners {
    bool (*invoice)(LWindow* parent, const DocumentRef* reference) = nullptr;
    bool (*packingSlip)(LWindow* parent, const DocumentRef* reference) = nullptr;
    bool (*order)(LWindow* parent, const DocumentRef* reference) = nullptr;
    bool (*quote)(LWindow* parent, const DocumentRef* reference) = nullptr;
    bool (*creditNote)(LWindow* parent, const DocumentRef* reference) = nullptr;
    bool (*receipt)(LWindow* parent, const DocumentRef* payment) = nullptr;
    bool (*statement)(LWindow* parent, const StatementRef* statement) = nullptr;
};
// Test seam: the tests record the previews a sample opens instead of opening them, and
// put the program's own back.
OptionsSampleOpeners& GetOptionsSampleOpeners();
void ResetOptionsSampleOpeners();

// The runner the Options dialog's sample commands go through (2000, 2002 to 2007).
bool RunOptionsSample(LProfile* business, LViewHandle owner, int command);
