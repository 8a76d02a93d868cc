#pragma once
// Ids of new recurring invoice profiles: "RCR<n>" from "RecurringNumber" of
// "Misc"/"Invoice" (default 1), taken and advanced under the counter record's lock, so
// two requests saving a profile at once never get one id. Ids found taken are skipped
// for good. The caller's thread.
class LProfile;
class LRecord;

// Binds record (without reading a file) to the first free id of the recurring invoice
// table; its values are written when it is saved. False when the counter could not be
// updated.
bool InvoiceGetNextRecurringNumber(LProfile& profile, LRecord& record);
