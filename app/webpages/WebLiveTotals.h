#pragma once
// "pdltaxselchange": the totals under a document editor's item table while the user
// types. The posted rows become a document record that is never saved, and the records
// layer computes its taxes and total exactly as it does when the document is recorded,
// so the preview always equals what recording stores. Connection thread only.
#include <cstdint>
#include <string>
#include <vector>

class LProfile;
struct LWebRequest;

struct LLiveTotals {
    std::vector<std::string> taxLines;  // "name:amount", in ascending byte order of names
    std::string totalLine;              // "合計：…"
    std::string subtotalLine;           // "小計：…"
    std::string shippingLine;           // "送料：…", empty without shipping
    std::string totalText;
    std::string fixedDiscountText;      // the discount line's amount; the money text of 0 without one
    int64_t total = 0;
};

// The live totals of the posted "itemcount" rows ("Qty%d", "UnitValue%d", "Discount%d",
// "TaxIndex%d"), "iDiscountFixed" (1-based among these rows, -2 for none) with the
// document's tax choice, shipping in minor units and the tax entry it joins.
// showDiscounts: the discount column is on (line discounts count).
void WebRecalculateItems(LWebRequest& request, LProfile& business, int taxChoice, int64_t shipping,
                         int shippingTax, bool showDiscounts, LLiveTotals& out);

// The reply body: " &tax1=…&taxcount=1…&textt=…&textst=…&total=…[&textsc=…]&fixeddisc=…".
void WebFormatLiveTotalsReply(const LLiveTotals& totals, int64_t shipping, std::string& out);

void WebHandlePdlTaxSelChange(LWebRequest& request);
