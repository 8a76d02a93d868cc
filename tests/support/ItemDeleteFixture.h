#pragma once
// One business for the item delete as the item list window and the web "itemdelete" both
// meet it: three items, the second on a line of a recurring invoice. Both faces' tests
// write it and expect the same answer for each item.
namespace itemdeletefixture {

struct Value {
    const char *table, *id, *key, *value;
};
inline constexpr Value kValues[] = {
    {"Items", "A1", "Description", "abc pen"},
    {"Items", "A2", "Description", "ABC BOOK"},
    {"Items", "A3", "Description", "note"},
    {"InvoicesRecurring", "R1", "ItemCount", "1"},
    {"InvoicesRecurring", "R1", "Item1Code", "A2"},
};
// Deleted: A1; refused with kRefusal: A2.
inline constexpr const char* kDeleted = "A1";
inline constexpr const char* kRefused = "A2";
inline constexpr char kRefusal[] = "定期請求に使われている可能性があるため、品目「A2」を削除することができません。";

template <typename Put>
void Write(Put put) {
    for (const Value& v : kValues) put(v.table, v.id, v.key, v.value);
}

}  // namespace itemdeletefixture
