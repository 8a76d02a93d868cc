#pragma once
// The one reading of a stored document's rows. A document file may come from a
// restore, a sync peer, an import or a damaged disk: its "ItemCount" and amounts are
// not trusted. Every reader of a document's rows (pages, windows, renderers, reports,
// imports, sync) takes its row count from here, and the pages and windows refuse to
// edit a document that reads as damaged. Any thread; the record is the caller's.
class LRecord;

// Shown above a document's form, and instead of its totals, when it reads as damaged;
// nothing is written back to it.
constexpr const char* kDocumentDamagedMessage =
    "この書類は壊れています。保存されている品目または金額を読み取れないため、表示も変更もできません。";

// "ItemCount" as a count of rows: 0 when it is no count or negative, and never more
// than kMaxItemRows nor than the rows the record holds (the highest "Item<n>…" value).
int DocumentRowCount(const LRecord& document);

// Whether the document cannot be read as stored: its file is no record file
// (LRecord::IsDamaged), "ItemCount" is no whole number within
// 0..kMaxItemRows, or a row's quantity, discount or unit price, or its line total, or the
// document's total, shipping, payments or tax amounts is no plain number, not finite or
// beyond the money range (currencyDigits: decimals of the business's currency).
bool DocumentIsDamaged(const LRecord& document, int currencyDigits);

class LDocumentRecord;
class LProfile;

// Whether name holds nothing or a stored number ("[-]digits[.digits]") of magnitude at
// most limit: what a record from another business or program must hold to be taken.
// Never for a record whose file is no record file (it is listed as damaged).
bool StoredNumberWithin(const LRecord& record, const char* name, double limit);

// Whether find names a stored document of id that reads as damaged (false when it names
// none: the caller's own "not found" path holds).
bool DocumentFoundDamaged(LProfile& business, bool (*find)(LProfile&, LDocumentRecord&, const char*), const char* id);

// Shown instead of an item's or a customer's editor when its record reads as damaged
// (its file is no record file: a pipe, a folder, a file beyond a record's size), in the
// windows and on the pages alike; nothing of it is shown nor written back to it.
constexpr const char* kItemDamagedMessage =
    "この品目は壊れています。保存されている内容を読み取れないため、表示も変更もできません。";
constexpr const char* kCustomerDamagedMessage =
    "この取引先は壊れています。保存されている内容を読み取れないため、表示も変更もできません。";

enum class LEditedRecord { kItem, kCustomer };
// The damaged message when the item or customer stored under id reads as damaged; null
// when it reads whole or none is stored (the editor's own paths hold).
const char* EditedRecordDamagedMessage(LProfile& business, LEditedRecord kind, const char* id);
