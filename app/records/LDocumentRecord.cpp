/*
 * Reads and writes document values by text key in one LRecord, turning the 0-based line index into
 * keys such as "Item3Qty" for index 2. Default and shipping tax texts go through
 * ParseTaxRateTriple, while a line's tax text is handed out unparsed unless it is an index. The
 * discount functions take a plain LRecord, so they work without the LDocumentRecord wrapper, and
 * the class's fixed-percentage getter calls the same function, which keeps the decoding of the
 * 1-based number in one place.
 */
#include "app/records/LDocumentRecord.h"

#include <stdlib.h>
#include <string.h>

#include <charconv>

#include "app/records/StoredDocument.h"
#include "framework/store/LRecordNumberText.h"
#include "framework/core/LFormat.h"

namespace {
constexpr const char* kDraftPrefix = "DFT";
// Parses to two zero rates, not compound: the same outcome as an empty text.
constexpr const char* kNoDefaultRate = "0.00/0.00/0";

// The key of line index n: "Item%d<suffix>" with the 1-based number. Put together by
// hand: a list's search reads every line of every document, and a formatted print per
// key cost as much as the lookup itself.
struct ItemKey {
    char text[64];
    // For n = 11 and "Qty" this gives "Item12Qty". The number gets 12 characters, enough for any
    // int with its sign, so to_chars cannot run out of space; a suffix too long for the remaining
    // room is cut.
    ItemKey(int n, const char* suffix) {
        memcpy(text, "Item", 4);
        char* end = std::to_chars(text + 4, text + 16, n + 1).ptr;
        size_t room = size_t(text + sizeof text - 1 - end);
        size_t length = strnlen(suffix, room);
        memcpy(end, suffix, length);
        end[length] = 0;
    }
    // Points into the object itself, so a temporary key is valid only until the end of the call it
    // is passed to.
    operator const char*() const { return text; }
};
}  // namespace

// "5/2/1" gives 5, 2 and compound; "5/2" gives the same rates without compound; "3" returns 3 and
// sets no output, so callers must initialise theirs or check the result first.
int ParseTaxRateTriple(const char* text, double& rate, double& secondRate, bool& compound) {
    if (!text || !text[0]) {
        rate = 0;
        secondRate = 0;
        compound = false;
        return -1;
    }
    const char* slash = strchr(text, '/');
    if (!slash) return int(strtol(text, nullptr, 10));
    char part[kShortTextSize];
    // A longer part is cut so that the closing zero still fits.
    size_t length = size_t(slash - text) < kShortTextSize - 1 ? size_t(slash - text) : kShortTextSize - 1;
    memcpy(part, text, length);
    part[length] = 0;
    rate = RecordTextToDouble(part);
    const char* second = slash + 1;
    const char* secondSlash = strchr(second, '/');
    length = secondSlash ? size_t(secondSlash - second) : strlen(second);
    if (length > kShortTextSize - 1) length = kShortTextSize - 1;
    memcpy(part, second, length);
    part[length] = 0;
    secondRate = RecordTextToDouble(part);
    compound = secondSlash && strtol(secondSlash + 1, nullptr, 10) == 1;
    return -1;
}

bool DocumentHasDiscountRows(LDocumentRecord& document) {
    // Reads through the record, not the virtual GetItemDiscount, and a negative discount counts as
    // one too.
    for (int n = 0, count = document.GetItemCount(); n < count; n++)
        if (DocumentLineOwnDiscount(document.record, n) != 0) return true;
    return false;
}

bool DocumentIsDiscountLine(const LRecord& document, int n) {
    // With no fixed line the result is negative, which matches no valid n.
    if (n == DocumentGetFixedPercentageDiscountItem(document)) return true;
    char code[kShortTextSize];
    document.GetString(ItemKey(n, "Code"), "", code);
    return strcmp(code, kDiscountLineCode) == 0;
}

double DocumentLineOwnDiscount(const LRecord& document, int n) {
    return DocumentIsDiscountLine(document, n) ? 0 : document.GetDouble(ItemKey(n, "Discount"));
}

int LDocumentRecord::GetItemCount() { return DocumentRowCount(record); }
void LDocumentRecord::GetItemCode(int n, char* out) { record.GetString(ItemKey(n, "Code"), "", out); }
double LDocumentRecord::GetItemQty(int n) { return record.GetDouble(ItemKey(n, "Qty")); }
void LDocumentRecord::GetItemDescription(int n, LStringLongTemplate<char>& out) {
    record.GetLongString(ItemKey(n, "Description"), "", out);
}
int64_t LDocumentRecord::GetItemUnitValue(int n) { return record.GetInt64(ItemKey(n, "UnitValue"), 0); }
int LDocumentRecord::GetItemUnitValueDigits(int n) { return record.GetInt(ItemKey(n, "UnitValueDigits"), -1); }

int LDocumentRecord::GetItemTaxRate(int n, char* out) {
    // An index such as "3" is also left in out, so callers must go by the return value, not by
    // whether out is empty.
    record.GetString(ItemKey(n, "TaxRate"), "", out);
    if (!out[0] || strchr(out, '/')) return -1;
    return int(strtol(out, nullptr, 10));
}

bool LDocumentRecord::IsTaxInclusive() { return record.GetBool("IsTaxInclusive", 0); }
void LDocumentRecord::GetItemTaxName(int n, char* out) { record.GetString(ItemKey(n, "TaxName"), "", out); }
void LDocumentRecord::GetItemCombinedTaxName(int n, char* out) {
    record.GetString(ItemKey(n, "CombinedTaxName"), "", out);
}
void LDocumentRecord::GetShippingTaxName(char* out) { record.GetString("ShippingTaxName", "", out); }
void LDocumentRecord::GetShippingCombinedTaxName(char* out) { record.GetString("ShippingCombinedTaxName", "", out); }

int LDocumentRecord::GetShippingTaxRate(double& rate, double& secondRate, bool& compound) {
    char text[kShortTextSize];
    record.GetString("ShippingTaxRate", "", text);
    return ParseTaxRateTriple(text, rate, secondRate, compound);
}

double LDocumentRecord::GetItemDiscount(int n) { return record.GetDouble(ItemKey(n, "Discount")); }
void LDocumentRecord::SetFixedPercentageDiscountItem(int n) { record.SetInt("FixedPercentageDiscountItem", n + 1); }
int LDocumentRecord::GetFixedPercentageDiscountItem() { return DocumentGetFixedPercentageDiscountItem(record); }

int DocumentGetFixedPercentageDiscountItem(const LRecord& document) {
    // Stored 1-based; a missing value, "-1" and "-2" (the "no line" mark itself, not
    // line -3) all mean no line.
    int stored = document.GetInt("FixedPercentageDiscountItem", -1);
    return stored == -1 || stored == -2 ? -2 : stored - 1;
}

void LDocumentRecord::GetItemVATPercentage(int n, char* out) { record.GetString(ItemKey(n, "VATPercentage"), "", out); }

int64_t LDocumentRecord::GetItemVATAmount(int n) {
    char text[kShortTextSize];
    record.GetString(ItemKey(n, "VATAmount"), "", text);
    char digits[kShortTextSize];
    size_t count = 0;
    // "-1,250.75" becomes 125075, and a text without digits becomes 0. The digits cannot outgrow
    // their buffer, which is as large as the text's.
    for (const char* p = text; *p; p++)
        if (*p >= '0' && *p <= '9') digits[count++] = *p;
    digits[count] = 0;
    return RecordTextToInt64(digits);
}

void LDocumentRecord::GetDefaultTaxName(char* out) { record.GetString("DefaultTaxName", "", out); }
void LDocumentRecord::GetDefaultCombinedTaxName(char* out) { record.GetString("DefaultCombinedTaxName", "", out); }

int LDocumentRecord::GetDefaultTaxRate(double& rate, double& secondRate, bool& compound) {
    char text[kShortTextSize];
    record.GetString("DefaultTaxRate", kNoDefaultRate, text);
    return ParseTaxRateTriple(text, rate, secondRate, compound);
}

// Stores "0" rather than removing the value: a stored flag outranks the id, so a "DFT" document
// can stop being a draft.
void LDocumentRecord::SetIsDraft(bool draft) { record.SetString("IsDraft", draft ? "1" : "0"); }
void LDocumentRecord::SetDefaultTaxName(const char* text) { record.SetString("DefaultTaxName", text); }
void LDocumentRecord::SetDefaultCombinedTaxName(const char* text) { record.SetString("DefaultCombinedTaxName", text); }

void LDocumentRecord::SetDefaultTaxRate(double rate, double secondRate, bool compound) {
    char first[kShortTextSize], second[kShortTextSize], text[kShortTextSize];
    RecordDoubleToText(first, rate);
    RecordDoubleToText(second, secondRate);
    // The slashes are always written, so ParseTaxRateTriple never takes the text for a tax index.
    LFormatTo260(text, "%s/%s/%d", first, second, compound ? 1 : 0);
    record.SetString("DefaultTaxRate", text);
}

bool LDocumentRecord::IsDraftByIdOrFlag() {
    bool draftId = strncmp(record.GetId(), kDraftPrefix, strlen(kDraftPrefix)) == 0;
    return record.GetBool("IsDraft", draftId ? 1 : 0);
}
