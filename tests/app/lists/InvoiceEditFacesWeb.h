#pragma once
// The browser's side of InvoiceEditFacesTest, apart because the invoice page and the
// invoice window name their controls alike.
#include <string>

inline constexpr const char* kEditFacesCustomer = "青葉商店";

// Invoice "1" of the business in folder opened in the browser's editor and its form
// posted back with "記録": five pens at 10 %, three packs of tea at 8 %, 10 % off the
// whole, 500 of shipping at 10 %.
void WebEditInvoiceFivePens(const std::string& folder);
// The browser's delete of the recorded invoice id, answered "yes" as its form posts it.
void WebDeleteInvoice(const std::string& folder, const char* id);
