#pragma once
// The rules of an item record that the item sheet of the windows and the web item page
// share: the code, description, price and stock checks, and the save that renames
// without overwriting another item, stores nothing over another editor's change and
// moves the stock only when it was edited. Any thread.
#include <cstdint>

#include "app/records/TypedNumbers.h"
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LRecord;
struct LCurrencyFormat;

// Values others move under the item's lock: a digest of the item leaves them out.
extern const char* const kItemDigestSkip[];

// The item's description as stored: blanks and control characters gone at both ends,
// a lone line feed made CR LF.
void ItemCleanDescription(const char* typed, LStringLongTemplate<char>& out);

// How the item sheets of the windows and the web read a price and a stock figure.
extern const LTypedRule kItemPriceRule;
extern const LTypedRule kItemQuantityRule;

// Each answers null when the text passes, else the message to show at its field.
// The code, blanks trimmed: too long for the store or taken by another item (oldCode ""
// for a new item; a change of letter case alone needs no free code unless an item of
// exactly the new code exists).
const char* ItemCodeRefusal(const LProfile& business, const char* oldCode, const char* code);
// The price (kItemPriceRule); value and digits get the amount.
const char* ItemPriceRefusal(const LCurrencyFormat& format, const char* text, int64_t& value, int& digits,
                             char* message260);

// The three stock figures: on hand, ideal, reorder point.
struct LItemStock {
    char texts[3][260] = {};
    bool given[3] = {};
    double values[3] = {};
    bool manage = false;
    // The on-hand figure was edited (else the stored stock, which recordings move, stays).
    bool quantityEdited = true;
};
// Checks the texts (positive numbers; reorder point at most the ideal stock); the index
// of the refused field (0..2) and its message, or -1.
int ItemStockRefusal(const LCurrencyFormat& format, LItemStock& stock, const char** message);

struct LItemSave {
    const char* oldCode = "";  // "" for a new item
    const char* code = "";
    const char* description = "";
    int64_t value = 0;
    int valueDigits = 0;
    int taxRate = 0;
    bool withPrice = true;               // false: only the stock changes
    const LItemStock* stock = nullptr;   // null: the stock stays as stored
    const char* loadedDigest = nullptr;  // the item's digest when the editor loaded it
};
enum class LItemSaveResult { Stored, Changed, CodeTaken, Failed };
// Writes the item under its lock; renames never replace another item.
LItemSaveResult ItemSave(LProfile& business, const LItemSave& save);
