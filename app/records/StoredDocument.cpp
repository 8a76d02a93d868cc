#include "app/records/StoredDocument.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/ItemRows.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/NumberedKey.h"
#include "app/records/TypedNumbers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordNumberText.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecordValue.h"

namespace {

// Whole numbers of "ItemCount" beyond this many digits are far past kMaxItemRows.
constexpr size_t kCountDigitsMax = 9;

// The 1-based row number of a line value's name ("Item12Qty" gives 12); 0 for any other.
long RowNumberOf(const char* name) {
    if (strncmp(name, "Item", 4) != 0) return 0;
    long number = 0;
    const char* p = name + 4;
    for (; *p >= '0' && *p <= '9' && number <= kMaxItemRows; p++) number = number * 10 + (*p - '0');
    return p == name + 4 ? 0 : number;
}

// Whether the record holds line index line: any of the values every stored line has.
// Looked up by name, so a walk's borrowed values are read where they lie.
bool RowHeld(const LRecord& document, int line) {
    static const char* const kSuffixes[] = {"Qty", "Code", "Description", "UnitValue"};
    char key[64];
    NumberedKey(key, "Item%d", line + 1);
    const size_t prefix = strlen(key);
    for (const char* suffix : kSuffixes) {
        snprintf(key + prefix, sizeof key - prefix, "%s", suffix);
        if (document.HasValue(key)) return true;
    }
    return false;
}

// The stored text of name as the record store writes numbers: "[-]digits[.digits]".
// Missing or empty reads as 0 (empty set when given). False for anything else (inf,
// nan, 1e5, words).
bool StoredNumber(const LRecord& document, const char* name, double& value, bool* empty = nullptr) {
    char text[kShortTextSize];
    document.GetString(name, "", text);
    value = 0;
    if (empty) *empty = !text[0];
    const char* p = text;
    if (*p == '-') p++;
    if (!*p) return !text[0];
    bool digits = false, point = false;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9') digits = true;
        else if (*p == '.' && !point) point = true;
        else return false;
    }
    if (!digits) return false;
    value = RecordTextToDouble(text);
    return std::isfinite(value);
}

bool StoredAmountInRange(const LRecord& document, const char* name) {
    double value;
    return StoredNumber(document, name, value) && fabs(value) <= static_cast<double>(kTypedAmountLimit);
}

// The names of one row's values ("Item12Qty"): the row's prefix is written once.
class RowKey {
public:
    explicit RowKey(int line) {
        NumberedKey(m_key, "Item%d", line + 1);
        m_prefix = strlen(m_key);
    }
    const char* operator()(const char* suffix) {
        size_t n = strnlen(suffix, sizeof m_key - 1 - m_prefix);
        memcpy(m_key + m_prefix, suffix, n);
        m_key[m_prefix + n] = 0;
        return m_key;
    }

private:
    char m_key[64];
    size_t m_prefix = 0;
};

// Each value of the row is read once: a list checks every row of every document.
bool RowIsDamaged(const LRecord& document, int line, int currencyDigits) {
    RowKey key(line);
    double quantity, discount, unit, digits;
    bool noDigits = false;
    if (!StoredNumber(document, key("Qty"), quantity) || fabs(quantity) > kTypedNumberLimit) return true;
    if (!StoredNumber(document, key("Discount"), discount) || fabs(discount) > kTypedNumberLimit) return true;
    if (!StoredNumber(document, key("UnitValueDigits"), digits, &noDigits) || digits < -1 || digits > 18) return true;
    // A unit price keeps up to 18 digits, the most an int64 holds.
    if (!StoredNumber(document, key("UnitValue"), unit) || fabs(unit) >= 1e18) return true;
    // As the rows read it: no digits of its own (or -1) is the currency's.
    int stored = noDigits ? -1 : int(digits);
    int unitDigits = stored < 0 ? currencyDigits : stored;
    int64_t total = 0;
    return !MoneyLineTotal(static_cast<int64_t>(unit), unitDigits, quantity, discount, currencyDigits, total);
}

}  // namespace

int DocumentRowCount(const LRecord& document) {
    int stored = document.GetInt("ItemCount", 0);
    if (stored <= 0) return 0;
    if (stored > kMaxItemRows) stored = kMaxItemRows;
    // Nearly always the last counted line is there, which a lookup by name tells.
    if (RowHeld(document, stored - 1)) return stored;
    long held = 0;
    for (const LRecordValue* value = document.GetValues(); value; value = value->next) {
        if (!value->IsLive()) continue;
        long row = RowNumberOf(value->name);
        if (row > held) held = row;
    }
    return held < stored ? int(held) : stored;
}

bool DocumentIsDamaged(const LRecord& document, int currencyDigits) {
    // Its file is no record file at all (a pipe, a device, a file beyond a record's size).
    if (document.IsDamaged()) return true;
    char count[kShortTextSize];
    document.GetString("ItemCount", "", count);
    size_t length = strlen(count);
    if (length > kCountDigitsMax || strspn(count, "0123456789") != length) return true;
    if (length && atol(count) > kMaxItemRows) return true;
    static const char* const kAmounts[] = {"Total", "AmountPaid", "ShippingCosts", "AmountRefunded"};
    for (const char* name : kAmounts)
        if (!StoredAmountInRange(document, name)) return true;
    static const struct {
        const char* count;
        const char* amount;
    } kTaxRows[] = {{"TaxAmountCount", "TaxAmount%d"}, {"TaxAmountCountCombined", "TaxAmountCombined%d"}};
    for (const auto& rowsOf : kTaxRows) {
        double rows;
        if (!StoredNumber(document, rowsOf.count, rows) || rows < 0 || rows > kMaxItemRows) return true;
        for (int n = 1; n <= int(rows); n++) {
            char key[64];
            NumberedKey(key, rowsOf.amount, n);
            if (!StoredAmountInRange(document, key)) return true;
        }
    }
    for (int line = 0, rows = DocumentRowCount(document); line < rows; line++)
        if (RowIsDamaged(document, line, currencyDigits)) return true;
    return false;
}

bool DocumentFoundDamaged(LProfile& business, bool (*find)(LProfile&, LDocumentRecord&, const char*), const char* id) {
    if (!id || !*id) return false;
    LQuoteRecord document;
    return find(business, document, id) && DocumentIsDamaged(document.record, business.currencyFormat.currencyDecimals);
}

const char* EditedRecordDamagedMessage(LProfile& business, LEditedRecord kind, const char* id) {
    if (!id || !*id) return nullptr;
    bool item = kind == LEditedRecord::kItem;
    LRecordTable table;
    table.OpenFolder(business.dataFolder, item ? "Items" : "Customers");
    LRecord record;
    // A damaged file is read as such (no values), whatever the open answers.
    table.OpenRecord(record, id);
    if (!record.IsDamaged()) return nullptr;
    return item ? kItemDamagedMessage : kCustomerDamagedMessage;
}

bool StoredNumberWithin(const LRecord& record, const char* name, double limit) {
    double value;
    return !record.IsDamaged() && StoredNumber(record, name, value) && fabs(value) <= limit;
}
