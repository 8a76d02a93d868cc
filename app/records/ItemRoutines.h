#pragma once
// Item catalogue ("Items", ids are the item codes) lookups and the price refresh of
// recurring profiles. The caller's thread.
class LProfile;
class LDocumentRecord;

// The item's tax by its "TaxRate" choice: "" for 0 (the default) or no item, "無し"
// for 1, else the name of tax entry "TaxRate" - 1. out: 260 bytes.
void ItemGetTaxName(LProfile& profile, const char* itemId, char* out260);
// Whether an item's id equals name without regard to case (a walk of the table).
bool ItemExistsByName(LProfile& profile, const char* name);
// Whether some item's "Description" is exactly description (a walk of the table).
bool ItemDescribedAs(LProfile& profile, const char* description);

// When the profile has "RecurUpdatePrices" set, each line whose code names an item
// takes the item's "Value" as its "Item%dUnitValue"; true when a price changed. Digits,
// quantities and totals stay; the caller writes the record.
bool DocumentRecurUpdatePrices(LProfile& profile, LDocumentRecord& profileDocument);
bool InvoiceRecurUpdatePrices(LProfile& profile, LDocumentRecord& invoice);
bool OrderRecurUpdatePrices(LProfile& profile, LDocumentRecord& order);
