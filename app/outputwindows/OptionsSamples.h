#pragma once
// The sample documents the Options dialog shows: a throw-away invoice, quote, order or
// packing slip made from the stored settings, previewed without printing and removed
// afterwards with its draft counter stepped back. Main thread.
#include "framework/gui/LWindow.h"

class LProfile;
struct DocumentRef;

bool ShowSampleInvoice(LProfile* business, LWindow* owner);
bool ShowSamplePackingSlip(LProfile* business, LWindow* owner);
bool ShowSampleOrder(LProfile* business, LWindow* owner);
bool ShowSampleQuote(LProfile* business, LWindow* owner);

// The previews a sample opens; tests record them instead. Each gets the sample's
// reference while the document exists.
struct OptionsSampleOpeners {
    bool (*invoice)(LWindow* parent, const DocumentRef* reference) = nullptr;
    bool (*packingSlip)(LWindow* parent, const DocumentRef* reference) = nullptr;
    bool (*order)(LWindow* parent, const DocumentRef* reference) = nullptr;
    bool (*quote)(LWindow* parent, const DocumentRef* reference) = nullptr;
};
OptionsSampleOpeners& GetOptionsSampleOpeners();
void ResetOptionsSampleOpeners();

// The runner the Options dialog's sample commands go through (2000, 2003-2005); the
// others are logged as not built.
bool RunOptionsSample(LProfile* business, LViewHandle owner, int command);
