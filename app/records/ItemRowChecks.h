#pragma once
// The checks every document editor runs on its item rows before recording, in their
// order; the windows' grid and the web editors both run them, so a row refused on one
// face is refused on the other with the same message. Any thread.
#include <cstddef>
#include <cstdint>

class LRecordTable;

struct LItemRowFacts {
    const char* code = "";         // trimmed
    const char* description = "";  // trimmed
    double quantity = 0;
    int64_t unitValue = 0;
    double discount = 0;
    // What the document held of this code when the editor loaded it.
    double loadedQuantity = 0;
    // The document's fixed-percentage discount line: priced from the other lines, never
    // typed.
    bool percentageLine = false;
};

// A discount line ("割引") takes its price off the document, so a price above 0 would
// charge the customer instead; both faces refuse it with this message, on leaving the
// field and on saving.
constexpr const char* kDiscountLineAmountMessage = "適切な値を入力してください。割引は負の値にする必要があります";
bool DiscountLineAmountRefused(const char* code, int64_t unitValue);

// The first rule the row breaks: its message in message (size bytes) and true. With
// stockItems (the "Items" table, only when "WarnAboutQty" is on), an inventory item
// whose "Quantity" is below what the row adds fails too.
bool ItemRowFails(const LItemRowFacts& row, const LRecordTable* stockItems, char* message, size_t size);
