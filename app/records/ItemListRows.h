#pragma once
// The texts an item shows in the item lists of the windows and the web: tax name,
// price at the item's own decimals, grouped quantity and the day last used as the
// business writes days. The business's tax record is
// read once per list, not once per item. One thread.
#include <string>

#include "framework/core/LDateLook.h"
#include "framework/store/LRecord.h"

class LProfile;

struct LItemRowTexts {
    std::string description;
    std::string tax;  // "デフォルト" for the business's default tax
    std::string price;
    std::string quantity;
    std::string lastUsed;     // the day in the business's date look
    std::string lastUsedDay;  // as stored ("2026-12-15"), for ordering by day
    double quantityValue = 0;
    double priceValue = 0;  // in major units, for sorting
};

class LItemListReader {
public:
    explicit LItemListReader(LProfile& profile);
    void Texts(const LRecord& item, LItemRowTexts& out) const;
    // The title of the item code column ("品目コード" unless the business renamed it).
    const char* CodeTitle() const { return codeTitle; }
    // The business's look of days, as the last-used column shows them.
    const LDateLook& DayLook() const { return dayLook; }

private:
    LProfile& profile;
    LRecord tax;
    LDateLook dayLook;
    char codeTitle[260] = {};
};
