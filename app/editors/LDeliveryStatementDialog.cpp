/*
 * Shows a modal form for one invoice's delivery statement and writes the confirmed values into
 * that invoice's record. ShowDeliveryStatementDialog builds the dialog on the stack and passes the
 * layout function on in the description; OnInit fills the fields, and OnOK checks and stores them.
 * Both look the invoice up by its number, so no record is held while the user types. The profile
 * pointer is kept as given and must outlive the dialog.
 */
#include "app/editors/LDeliveryStatementDialog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"

namespace {

constexpr int kDateOnly = 0;

// The record keeps 259 bytes of the name: cut there, never inside a character.
void CutName(char* name260) {
    size_t n = strlen(name260);
    if (n < 259) return;
    n = 259;
    while (n > 0 && (static_cast<unsigned char>(name260[n]) & 0xC0) == 0x80) n--;
    name260[n] = 0;
}

}  // namespace

// Offsets count from x and y, and without withButtons the layout ends at the separator. The right
// edge is 542 (214 + 328, 398 + 144, 442 + 100), which leaves 18 of the 560 width set in
// ShowDeliveryStatementDialog.
void DeliveryStatementDialogLayout(LWindow* w, int x, int y, int withButtons) {
    using D = LDeliveryStatementDialog;
    LStaticTextStyle label;
    LEditFlags box;
    box.bBorder = true;
    box.bVScroll = true;
    w->CreateStaticTextAtRect(D::kNameLabelId, "納品先名：", label, x + 18, y + 16, 188, 21);
    w->CreateTextInputAtRect(D::kNameId, LEditFlags(), x + 214, y + 14, 328);
    w->CreateStaticTextAtRect(D::kAddressLabelId, "納品先住所：", label, x + 18, y + 49, 196, 21);
    w->CreateEditView(D::kAddressId, &box, x + 214, y + 46, 328, 76);
    w->CreateStaticTextAtRect(D::kDateLabelId, "納品書発行日：", label, x + 18, y + 134, 379, 21);
    w->CreateDateTimePickerAtRect(D::kDateId, x + 398, y + 132, 144, kDateOnly);
    w->CreateSeparator(9501, x + 18, y + 164, 524);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 180);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 328, y + 180, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "OK", x + 442, y + 180, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

// A null number becomes an empty string, and one longer than 259 bytes is cut to fit.
LDeliveryStatementDialog::LDeliveryStatementDialog(LProfile* business, const char* number) : business(business) {
    snprintf(invoiceNumber, sizeof invoiceNumber, "%s", number ? number : "");
}

void LDeliveryStatementDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "deliverystatement"); }

void LDeliveryStatementDialog::OnInit() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    time_t noon = 0;
    // Noon keeps the time well away from either midnight, so the picker shows today's local date.
    LDateTimeFromFields(noon, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 12, 0, 0);
    SetDateTime(kDateId, noon);
    // The invoice's own customer and address, never what an earlier statement stored.
    LInvoiceRecord invoice;
    // Without the invoice the date stays set but name and address are left blank, and OnOK refuses
    // until both are typed.
    if (!ProfileFindInvoice(*business, invoice, invoiceNumber)) return;
    LStringLongTemplate<char> text;
    invoice.record.GetLongString("Customer", "", text);
    SetControlTextLong(kNameId, text);
    invoice.record.GetLongString("Address", "", text);
    SetControlTextLong(kAddressId, text);
}

bool LDeliveryStatementDialog::OnOK() {
    char name[260];
    GetControlText(kNameId, name);
    if (!name[0]) {
        ShowBubbleTip(kNameId, "納品先名を入力");
        return false;
    }
    LStringLongTemplate<char> address;
    GetControlTextLong(kAddressId, address);
    if (address.GetLength() == 0) {
        ShowBubbleTip(kAddressId, "納品先住所を入力");
        return false;
    }
    // A length of exactly 1024 passes and 1025 is refused. The checks come before the lookup, so a
    // refused OK has changed nothing in the record.
    if (address.GetLength() > kMaxAddressBytes) {
        ShowBubbleTip(kAddressId, "住所を短くしてください。");
        return false;
    }
    CutName(name);
    time_t day = time_t(GetDateTime(kDateId));
    struct tm local;
    localtime_r(&day, &local);
    char issued[32];
    // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 give "2024-03-05".
    snprintf(issued, sizeof issued, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(*business, invoice, invoiceNumber)) return true;
    invoice.record.SetString("RecipientName", name);
    invoice.record.SetString("DeliveryAddress", address.GetText());
    invoice.record.SetString("IssuedDate", issued);
    invoice.record.Flush();
    return true;
}

bool ShowDeliveryStatementDialog(LWindow* parent, LProfile* business, const char* invoiceNumber) {
    LDeliveryStatementDialog dialog(business, invoiceNumber);
    LDialogGenData description;
    description.Init("納品書", 560, 217, DeliveryStatementDialogLayout, false);
    return dialog.DoModal(parent ? parent->GetViewHandle() : 0, description);
}
