/*
 * Prepares what the item lists show. The constructor reads the tax record, the code column's title
 * and the date look once, and Texts then turns one item at a time into display texts, with plain
 * numbers and the stored day beside them for sorting. Stored numbers are checked against a limit
 * before they are formatted.
 */
#include "app/records/ItemListRows.h"

#include <cstdio>

#include "app/records/BusinessFormat.h"
#include "app/records/DamagedListMark.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "app/records/TypedNumbers.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecordTable.h"

LItemListReader::LItemListReader(LProfile& profile) : profile(profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    misc.OpenRecord(tax, "Tax");
    LRecord invoice;
    if (misc.OpenRecord(invoice, "Invoice")) invoice.GetString("ItemcodeColumnTitle", "品目コード", codeTitle);
    else snprintf(codeTitle, sizeof codeTitle, "品目コード");
    dayLook = ProfileGetDateFieldLook(profile);
}

void LItemListReader::Texts(const LRecord& item, LItemRowTexts& out) const {
    const LCurrencyFormat& format = profile.currencyFormat;
    LStringLongTemplate<char> description;
    item.GetLongString("Description", "", description);
    out.description = description.GetText();
    char text[260] = "";
    int choice = item.GetInt("TaxRate", 0);
    if (choice > 0) GetTaxNameByIndex(tax, choice, text);
    // Both an item without a tax choice and one whose choice yields no name show as the default.
    out.tax = text[0] ? text : "デフォルト";
    int digits = item.GetInt("ValueDigits", -1);
    // An item without "ValueDigits" of its own uses the currency's decimals.
    if (digits < 0) digits = format.currencyDecimals;
    // A price keeps up to 18 digits, the most an int64 holds.
    if (digits > 18 || !StoredNumberWithin(item, "Value", 1e18)) {
        // The mark replaces the price, and 0 takes its place in the sorting.
        out.price = kDamagedListMark;
        out.priceValue = 0;
    } else {
        int64_t value = item.GetInt64("Value", 0);
        FormatMoney(format, value, text, "", digits, false, true, true);
        out.price = text;
        out.priceValue = double(value);
        // A stored 12345 with 2 digits becomes 123.45.
        for (int i = 0; i < digits; i++) out.priceValue /= 10;
    }
    if (!StoredNumberWithin(item, "Quantity", kTypedNumberLimit)) {
        out.quantity = kDamagedListMark;
        out.quantityValue = 0;
    } else {
        out.quantityValue = item.GetDouble("Quantity");
        FormatNumberGrouped(format, text, out.quantityValue);
        out.quantity = text;
    }
    item.GetString("LastUsed", "", text);
    // The stored day is copied out before the next call overwrites text with the formatted one.
    out.lastUsedDay = text;
    FormatStoredDayInLook(dayLook, out.lastUsedDay.c_str(), text);
    out.lastUsed = text;
}
