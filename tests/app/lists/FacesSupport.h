#pragma once
// For the tests that run the same work through the windows and through the browser on
// one business copied into two folders, and compare what each left: the values read and
// planted by folder, and the browser's side (apart because the invoice page and the
// invoice window name their controls alike).
#include <string>

class LProfile;

inline constexpr const char* kEditFacesCustomer = "青葉商店";

// Sets the value (as text) in the record of the business's table, made when missing.
void FacesPut(LProfile& profile, const char* table, const char* id, const char* name, const char* value);
// The value of the record in the folder's table as text; "<missing>" without the record.
std::string FacesText(const std::string& folder, const char* table, const char* id, const char* name);

// Invoice "1" of the business in folder opened in the browser's editor and its form
// posted back with "記録": five pens at 10 %, three packs of tea at 8 %, 10 % off the
// whole, 500 of shipping at 10 %.
void WebEditInvoiceFivePens(const std::string& folder);
// The browser's delete of the invoice id of the list type ("recorded", "draft"),
// answered "yes" to both questions as its form posts them.
void WebDeleteInvoice(const std::string& folder, const char* id, const char* type);
