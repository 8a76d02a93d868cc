#include "app/records/InvoiceListRows.h"

#include <cstring>
#include <initializer_list>

#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"

bool InvoiceListOpenBalance(int64_t total, int64_t paid, bool draft, int64_t& balance) {
    balance = 0;
    if (draft || paid >= total) return false;
    balance = total - paid;
    return true;
}

const char* InvoiceListStatusText(int64_t total, int64_t paid, bool draft) {
    return PaymentStatusText(InvoicePaymentStatusOf(total, draft ? 0 : paid));
}

bool InvoiceListMatchesSearch(LDocumentRecord& invoice, const char* text) {
    if (!text || !*text) return true;
    char value[260];
    invoice.record.GetString("Customer", "", value);
    if (LTextFindNoCase(value, text)) return true;
    if (strstr(invoice.record.GetId(), text)) return true;
    for (const char* key : {"SalesPerson", "OrderNumber", "Date"}) {
        invoice.record.GetString(key, "", value);
        if (strstr(value, text)) return true;
    }
    LStringLongTemplate<char> description;
    for (int n = 0, count = invoice.GetItemCount(); n < count; n++) {
        invoice.GetItemCode(n, value);
        if (strstr(value, text)) return true;
        description.Empty();
        invoice.GetItemDescription(n, description);
        if (strstr(description.GetText(), text)) return true;
    }
    return false;
}
