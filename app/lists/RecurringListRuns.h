#pragma once
// Issuing what is due of one recurring profile from a window: each period a step under
// the window's progress window, on the runs every other caller uses, so a window and
// the web engine running one profile at once still make one document per period.
// Main thread.
class LProfile;
class LWindow;

// The invoices made for profile number (0 when it is missing or not due).
int RunRecurringInvoiceNow(LWindow& owner, LProfile& business, const char* number);
// The orders made for profile number. A step that fails ends the profile's run after a
// box naming the failed output.
int RunRecurringOrderNow(LWindow& owner, LProfile& business, const char* number);
