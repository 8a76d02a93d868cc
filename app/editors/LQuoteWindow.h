#pragma once
// The quote editor: the order editor with the quote's table of differences (no quote
// link, terms, references or stock; its own texts, commands and layout). Main thread.
#include "app/editors/LOrderWindow.h"

// The quote editor's own command ids: customer pick, customer typing, tax choice.
enum : int {
    kQuoteCustomerPickedCommand = 170,
    kQuoteCustomerTypedCommand = 171,
    kQuoteTaxCommand = 172,
    kQuoteConvertId = 161,
};

extern const LOrderQuoteKind kQuoteWindowKind;

class LQuoteWindow : public LOrderWindow {
public:
    // id: empty for a new quote, a quote id to edit, or with copyFromQuote the quote a
    // new draft is copied from.
    LQuoteWindow(LProfile* business, const char* id, const char* presetCustomer, bool copyFromQuote,
                 bool openedFromPreview)
        : LOrderWindow(business, kQuoteWindowKind, id, presetCustomer, copyFromQuote, openedFromPreview) {}

    char* quoteId = orderId;
    bool& copyFromQuote = fromQuotes;
};

// Runs the quote editor over parent ("QuoteWindow", 127 x 35, at least 123 x 35); after a
// plain recording the quote's preview follows unless fromPreview. True for OK.
bool OpenQuoteWindow(LViewHandle parent, LProfile& business, const char* id, const char* customer, bool copyFromQuote,
                     bool fromPreview);
// The order editor's "open the chosen quote": true when the quote was recorded, with its
// final id in finalId260.
bool OpenQuoteWindowFor(LViewHandle parent, LProfile& business, const char* id, char* finalId260);
