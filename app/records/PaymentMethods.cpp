/*
 * Reads the payment method names a business offers from its "Company" record, falling back to the
 * default list when that record can't be opened; the split version goes through the text reader,
 * so both give the same names in the same order.
 */
#include "app/records/PaymentMethods.h"

#include "app/records/LProfile.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

void ReadPaymentMethodsText(const LProfile& business, LStringLongTemplate<char>& text) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord company;
    if (misc.OpenRecord(company, "Company")) company.GetLongString("PaymentMethodsList", kDefaultPaymentMethods, text);
    else text.SetText(kDefaultPaymentMethods);
}

void ReadPaymentMethods(const LProfile& business, LStringListTemplate<char>& methods) {
    LStringLongTemplate<char> list;
    ReadPaymentMethodsText(business, list);
    LCommaTokenizer fields;
    for (fields.BeginFromString(list); !fields.IsEnd(); fields.Next()) methods.Add(fields.GetField());
}
