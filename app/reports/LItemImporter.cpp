/*
 * Turns CSV lines into item records, one line at a time. SetField parses each cell into a member,
 * StoreRecord moves the members into a record of the batch, and FinishRecords writes what the
 * batch still holds. The members live on between calls, so ClearFields must run between lines or a
 * value of one line would reach the next.
 */
#include "app/reports/LItemImporter.h"

#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

LItemImporter::LItemImporter(LProfile& profile, const char* settingsKey, const LImportField* fields)
    : LRecordImporter(settingsKey, fields), m_profile(profile) {}

int LItemImporter::SetField(LTaskMonitor&, int field, const char* text) {
    const LCurrencyFormat& format = m_profile.currencyFormat;
    switch (field) {
        case kCode: return TakeText(field, text, m_code, sizeof m_code) ? 0 : 2;
        case kName: return TakeText(field, text, m_name, sizeof m_name) ? 0 : 2;
        case kPrice: return ReadMoney(format, field, text, m_price);
        case kQuantity: return ReadNumber(format, field, text, m_quantity);
        case kIdealQuantity: return ReadNumber(format, field, text, m_idealQuantity);
        case kWarnQuantity: return ReadNumber(format, field, text, m_warnQuantity);
        case kTax: return ReadTax(text) ? 0 : 2;
        default: break;
    }
    return 0;
}

// A tax the business does not have fails the line: taking the default instead would
// bill the wrong rate without a word.
bool LItemImporter::ReadTax(const char* text) {
    LRecordTable misc;
    misc.OpenFolder(m_profile.dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    if (TaxChoiceFromText(tax, m_profile.currencyFormat, text, m_tax)) return true;
    // The trimmed copy serves the message alone; m_tax is left to the lookup above.
    char name[kShortTextSize];
    snprintf(name, sizeof name, "%s", text);
    TrimBlanks(name);
    SetErrorText("税金「%s」はこの会社の税率にありません。", name);
    return false;
}

int LItemImporter::ClearFields(LTaskMonitor&) {
    m_code[0] = m_name[0] = 0;
    m_price = 0;
    m_quantity = m_idealQuantity = m_warnQuantity = 0;
    m_tax = 0;
    return 0;
}

int LItemImporter::StoreRecord(LTaskMonitor&) {
    if (!Require(kCode, m_code)) return 2;
    LRecordTable items;
    items.OpenFolder(m_profile.dataFolder, "Items");
    LRecord& item = m_batch.Next(currentLine);
    bool existing = false;
    // The record already sits in the batch here, so a refused line has to take it out again or a
    // later save would include it.
    if (m_stored.OpenOrBind(items, m_code, "品目コード", item, existing, errorText)) {
        m_batch.DropLast();
        return 2;
    }
    // A new item takes every value; an existing one keeps what no column brings.
    auto wanted = [&](int field) { return !existing || IsFieldAssigned(field); };
    if (wanted(kName)) item.SetString("Description", m_name);
    // An assigned column with an empty cell still counts as wanted: ReadMoney gives 0 for it, and
    // an existing item's price becomes 0.
    if (wanted(kPrice)) item.SetInt64("Value", m_price);
    // Stock management is switched on by a nonzero number and not switched off here: a warning
    // quantity of 5 sets it, while three zeros leave an existing item's setting alone.
    if (m_quantity != 0 || m_idealQuantity != 0 || m_warnQuantity != 0) item.SetString("ManageInventory", "1");
    if (wanted(kQuantity)) item.SetDouble("Quantity", m_quantity);
    if (wanted(kIdealQuantity)) item.SetDouble("IdealQuantity", m_idealQuantity);
    if (wanted(kWarnQuantity)) item.SetDouble("WarnQuantity", m_warnQuantity);
    if (wanted(kTax)) {
        char text[16];
        snprintf(text, sizeof text, "%d", m_tax);
        item.SetString("TaxRate", text);
    }
    // Added after the refusals, so a line that failed does not block a later one with the same
    // code. The ids outlast each save, which catches repeats across batches.
    m_stored.Add(m_code);
    m_batch.SaveIfFull(items, this);
    return 0;
}

int LItemImporter::FinishRecords(LTaskMonitor&) {
    LRecordTable items;
    items.OpenFolder(m_profile.dataFolder, "Items");
    m_batch.Save(items, this);
    return 0;
}
