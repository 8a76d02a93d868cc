#pragma once
// The texts an item shows in the item lists of the windows and the web: tax name,
// price at the item's own decimals and grouped quantity. The business's tax record is
// read once per list, not once per item. One thread.
#include <string>

#include "framework/store/LRecord.h"

class LProfile;

struct LItemRowTexts {
    std::string description;
    std::string tax;  // "デフォルト" for the business's default tax
    std::string price;
    std::string quantity;
    std::string lastUsed;
    double quantityValue = 0;
    double priceValue = 0;  // in major units, for sorting
};

class LItemListReader {
public:
    explicit LItemListReader(LProfile& profile);
    void Texts(const LRecord& item, LItemRowTexts& out) const;
    // The title of the item code column ("品目コード" unless the business renamed it).
    const char* CodeTitle() const { return codeTitle; }

private:
    LProfile& profile;
    LRecord tax;
    char codeTitle[260] = {};
};
