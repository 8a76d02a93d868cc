/*
 * Builds invoices, orders and quotes from CSV lines, where neighbouring lines with the same
 * document code become rows of one document. SetField reads a line's columns by role, StoreRecord
 * adds the line to m_pending, StorePending computes the totals and moves the document to m_ready,
 * and StoreReady saves that batch together with the customer balances and stock it changes. What
 * sets the three kinds apart is held in an LDocumentImportKind, so the steps are shared.
 * FinishRecords must end the run, since the last document and the last batch wait in memory until
 * then.
 */
#include "app/reports/LDocumentImporter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTotals.h"
#include "app/records/ImportedNumbers.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/IsoDate.h"
#include "app/records/Inventory.h"
#include "app/records/ItemRows.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/Numbering.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/records/StoredDocument.h"
#include "app/records/RecordingIntents.h"
#include "app/reports/CsvImportRun.h"
#include "app/reports/LImportBatch.h"
#include "framework/core/LDate.h"
#include "framework/core/LFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {
// Checked after a document has joined the batch, so the batch may pass this number by part of that
// document's rows.
constexpr int kReadyRowsMost = 20000;

// The position in the array is the field number SetField receives, and the same number picks the
// column's name from fields, so both must keep one order.
const int kInvoiceRoles[] = {
    kRoleCode, kRoleReference, kRoleCustomer, kRoleDate, kRoleTerms, kRoleDueDays, kRoleSalesPerson,
    kRoleBillAddress, kRoleShipAddress, kRoleCustomerRef, kRoleShipBy, kRoleShipping, kRoleShippingTax,
    kRoleTax, kRoleTracking, kRoleQuantity, kRoleItemCode, kRoleItemName, kRoleUnitPrice, kRoleDiscount,
    kRoleItemTax, kRoleNotes, kRoleInternalNotes, kRoleTotal,
};
const int kOrderRoles[] = {
    kRoleCode, kRoleReference, kRoleCustomer, kRoleDate, kRoleTerms, kRoleDueDays, kRoleSalesPerson,
    kRoleBillAddress, kRoleShipAddress, kRoleCustomerRef, kRoleShipBy, kRoleTax, kRoleTracking,
    kRoleQuantity, kRoleItemCode, kRoleItemName, kRoleUnitPrice, kRoleDiscount, kRoleItemTax, kRoleNotes,
    kRoleInternalNotes, kRoleTotal,
};
// There is no reference role here, which goes with the null reference key in kQuoteKind:
// StoreRecord then writes no reference.
const int kQuoteRoles[] = {
    kRoleCode, kRoleCustomer, kRoleDate, kRoleSalesPerson, kRoleBillAddress, kRoleShipAddress, kRoleTax,
    kRoleQuantity, kRoleItemCode, kRoleItemName, kRoleUnitPrice, kRoleDiscount, kRoleItemTax, kRoleNotes,
    kRoleInternalNotes, kRoleTotal,
};

// The number after the roles must equal the length of the role array, because SetField and
// FieldOfRole use it as their bound.
const LDocumentImportKind kInvoiceKind = {kKindInvoice, kInvoiceRoles, 24, "OrderNumber", true, true, true, true,
                                          false};
const LDocumentImportKind kOrderKind = {kKindOrder, kOrderRoles, 22, "QuoteNumber", true, false, false, true,
                                        false};
const LDocumentImportKind kQuoteKind = {kKindQuote, kQuoteRoles, 16, nullptr, false, false, false, false,
                                        true};

// A null list is allowed and ignored, as orders and quotes pass null for lists they do not keep.
void AddOnce(LStringListTemplate<char>* list, const char* text) {
    if (!list) return;
    for (uint64_t i = 0; i < list->GetCount(); i++)
        if (strcmp(list->Get(i), text) == 0) return;
    list->Add(text);
}

bool IsLongRole(int role) {
    return role == kRoleBillAddress || role == kRoleShipAddress || role == kRoleNotes || role == kRoleInternalNotes;
}
}  // namespace

LDocumentImporter::LDocumentImporter(LProfile& profile, const LDocumentImportKind& kind,
                                     LStringListTemplate<char>* touched, LStringListTemplate<char>* lowStock,
                                     LStringListTemplate<char>* shortDocuments, const char* settingsKey,
                                     const LImportField* fields)
    : LRecordImporter(settingsKey, fields),
      m_profile(profile),
      m_kind(kind),
      m_touched(touched),
      m_lowStock(lowStock),
      m_shortDocuments(shortDocuments) {}

// A role the kind lacks gives 0, which is also the code column's number, so ask only for roles the
// kind has. The customer is field 2 for an invoice and field 1 for a quote.
int LDocumentImporter::FieldOfRole(int role) const {
    for (int field = 0; field < m_kind.fieldCount; field++)
        if (m_kind.roles[field] == role) return field;
    return 0;
}

// Returns 0 when the value is taken and 2 when the line must fail, with the error text set. A
// field number outside the kind's roles is ignored, not refused.
int LDocumentImporter::SetField(LTaskMonitor&, int field, const char* text) {
    if (field < 0 || field >= m_kind.fieldCount) return 0;
    if (!text) text = "";
    int role = m_kind.roles[field];
    const LCurrencyFormat& format = m_profile.currencyFormat;
    switch (role) {
        case kRoleDate: {
            // A day that does not exist is refused, as the forms refuse it, never rolled
            // over into another day or taken as today.
            char date[kShortTextSize];
            if (!TakeText(field, text, date, sizeof date)) return 2;
            if (ImportedDateRead(date, m_text[role])) return 0;
            SetErrorText("「%s」は正しい日付でなければなりません（年年年年-月月-日日）", fields[field].name);
            return 2;
        }
        // The value is read as a double because ReadBounded works on doubles; m_terms changes only
        // when the reading succeeded.
        case kRoleTerms: {
            double terms = 0;
            if (ReadBounded(format, LImportNumber::kPaymentTerms, field, text, terms)) return 2;
            m_terms = int(terms);
            return 0;
        }
        case kRoleDueDays: return ReadBounded(format, LImportNumber::kPaymentTermsDays, field, text, m_dueDays);
        case kRoleShipping: return ReadMoney(format, field, text, m_shipping);
        case kRoleUnitPrice: return ReadMoney(format, field, text, m_unitPrice);
        // The document's total is computed from its lines; a stated one is not taken.
        case kRoleTotal: return 0;
        case kRoleShippingTax: return ReadBounded(format, LImportNumber::kTaxRate, field, text, m_shippingTax);
        case kRoleTax: return ReadBounded(format, LImportNumber::kTaxChoice, field, text, m_tax);
        case kRoleQuantity: return ReadNumber(format, field, text, m_quantity);
        case kRoleDiscount: return ReadBounded(format, LImportNumber::kDiscount, field, text, m_discount);
        case kRoleItemTax: return ReadBounded(format, LImportNumber::kTaxRate, field, text, m_itemTax);
        // Notes replace what was there, so with several columns mapped to them the last one stays,
        // whereas the addresses below go through TakeLongText.
        case kRoleNotes:
        case kRoleInternalNotes: m_long[role].SetText(text); return 0;
        default: break;
    }
    if (IsLongRole(role)) {
        TakeLongText(m_long[role], text);
        return 0;
    }
    return TakeText(field, text, m_text[role], kShortTextSize) ? 0 : 2;
}

// Sets the values a line has when a column is not assigned, such as 30 due days. m_pending and
// m_ready are left alone, because a document outlives the line that began it.
int LDocumentImporter::ClearFields(LTaskMonitor&) {
    for (int role = 0; role < kRoleCount; role++) {
        m_text[role][0] = 0;
        m_long[role].SetText("");
    }
    m_terms = 0;
    m_dueDays = 30.0;
    m_tax = m_shippingTax = m_quantity = m_discount = m_itemTax = 0;
    m_shipping = m_unitPrice = 0;
    return 0;
}

// Without a code the document gets the next draft number and table is not used. With one, a stored
// document is opened so that the lines extend it, or a new record is bound to that code. False
// means no usable record could be had.
bool LDocumentImporter::OpenDocument(LDocumentRecord& document, const LRecordTable& table) {
    const char* code = m_text[kRoleCode];
    if (!*code) {
        if (m_kind.kind == kKindInvoice) return InvoiceGetNextDraftNumber(m_profile, document);
        if (m_kind.kind == kKindOrder) return OrderGetNextDraftNumber(m_profile, document);
        return QuoteAssignDraftId(m_profile, document);
    }
    if (table.OpenRecord(document.record, code)) return true;
    table.BindRecord(document.record, code);
    return document.record.IsBound();
}

// Called for every line, so the header of a document with several lines ends up with the values of
// its last line. Keys the kind does not have are not written.
void LDocumentImporter::WriteHeader(LDocumentRecord& document, const char* today) {
    LRecord& doc = document.record;
    doc.SetString("Date", m_text[kRoleDate][0] ? m_text[kRoleDate] : today);
    if (m_kind.terms) {
        doc.SetInt("PaymentTerms", m_terms);
        doc.SetInt("PaymentTermsDays", int(m_dueDays));
    }
    doc.SetString("SalesPerson", m_text[kRoleSalesPerson]);
    doc.SetString("Address", m_long[kRoleBillAddress].GetText() ? m_long[kRoleBillAddress].GetText() : "");
    doc.SetString("ShippingAddress", m_long[kRoleShipAddress].GetText() ? m_long[kRoleShipAddress].GetText() : "");
    if (m_kind.terms) {
        doc.SetString("CustomerPO", m_text[kRoleCustomerRef]);
        doc.SetString("ShipBy", m_text[kRoleShipBy]);
    }
    doc.SetInt("TaxRate", int(m_tax));
    if (m_kind.terms) doc.SetString("TrackingRef", m_text[kRoleTracking]);
    if (m_kind.shipping) {
        doc.SetInt64("ShippingCosts", m_shipping);
        // The rate is stored as three parts divided by slashes; the import fills only the first,
        // and the other two are zero.
        char rate[kShortTextSize], second[kShortTextSize], text[kShortTextSize];
        LDoubleToText(rate, m_shippingTax);
        LDoubleToText(second, 0);
        LFormatTo260(text, "%s/%s/%d", rate, second, 0);
        doc.SetString("ShippingTaxRate", text);
    }
}

// The document the lines gather in until a line names another one.
struct LDocumentImporter::Pending {
    // The stored (or new) document, untouched until the lines are stored, and the lines
    // gathered on an unbound copy: a document refused whole leaves nothing behind.
    LInvoiceRecord invoice;
    LOrderRecord order;
    LQuoteRecord quote;
    // Points at one of the three records above in this same object, so a Pending must not be
    // copied or moved; it is handed on by unique_ptr instead.
    LDocumentRecord* target = nullptr;
    // Serves all three kinds as a plain holder of values; it is never bound to a table or saved
    // itself.
    LQuoteRecord work;
    std::string code;      // the lines' document code; "" for a draft of its own
    int rows = 0;          // "ItemCount" as the lines leave it
    int lastLine = 0;      // the run's line of the last line taken
    // Starts at zero and counts only lines gathered in this Pending, not rows the stored document
    // already had.
    int64_t lineSum = 0;   // the lines' totals, kept within the money range
    std::string storedCustomer;  // whose balance holds the stored document's total
    std::string customer;        // the last line's customer, and its sales person
    std::string salesPerson;
    std::vector<std::string> usedItems;                       // "LastUsed" once each
    std::vector<std::pair<std::string, double>> stockMoves;  // after the save
    std::map<std::string, double> taken;                     // stock the lines ask so far
    // Once finished: the totals before and after, and whether a recorded invoice's
    // balance moves.
    int64_t before = 0, total = 0;
    bool movesBalance = false;
};

// Defined here, where Pending is a complete type, since the unique_ptr members need that to delete
// it. It stores nothing: documents still gathered are dropped.
LDocumentImporter::~LDocumentImporter() = default;

// Adds the current line as one more row of the pending document. Returns 2 if the line is refused,
// in which case the rows gathered earlier stay and are still stored later.
int LDocumentImporter::StoreRecord(LTaskMonitor&) {
    const char* customerName = m_text[kRoleCustomer];
    const char* itemCode = m_text[kRoleItemCode];
    if (!Require(FieldOfRole(kRoleCustomer), customerName)) return 2;
    if (!Require(FieldOfRole(kRoleItemName), m_text[kRoleItemName])) return 2;
    // ClearFields leaves 0, so a line without a quantity counts as one piece; 2.5 stays 2.5.
    double quantity = m_quantity < 1 ? 1 : m_quantity;
    int currencyDigits = m_profile.currencyFormat.currencyDecimals;
    int64_t lineTotal = 0;
    // This total serves only the range checks here and in the sum below. The document's own total
    // is worked out from its rows in StorePending.
    if (!MoneyLineTotal(m_unitPrice, currencyDigits, quantity, m_discount, currencyDigits, lineTotal)) {
        MoneyRangeMessage("金額", errorText);
        return 2;
    }

    // A line of another document (or one without a code) stores what was gathered first;
    // a failure of that is that document's, logged at its last line.
    const char* code = m_text[kRoleCode];
    // For lines coded A, B, A, the second line moves A to the ready batch and the third moves B
    // there. The third then finds A in that batch, has it saved and reopens it, so its row follows
    // A's first row instead of starting the document anew.
    if (m_pending && (!*code || m_pending->code != code)) StorePending();

    LRecordTable misc, customers, items;
    misc.OpenFolder(m_profile.dataFolder, "Misc");
    customers.OpenFolder(m_profile.dataFolder, "Customers");
    items.OpenFolder(m_profile.dataFolder, "Items");
    // An unknown customer is created and flushed at once, which also tests whether the name can be
    // used as an id before any document depends on it.
    if (!customers.RecordExists(customerName)) {
        LRecord customer;
        customers.OpenOrCreateRecord(customer, customerName);
        if (m_kind.customerLink) {
            customer.SetString("LastInvoice", code);
            customer.SetString("SalesPerson", m_text[kRoleSalesPerson]);
        }
        if (!customer.IsBound() || !customer.Flush()) {
            SetErrorText("取引先名「%s」は使えない名前です", customerName);
            return 2;
        }
    }
    // A document saved earlier in this run is read back as saved.
    if (!m_pending && *code && ReadyHolds(code)) StoreReady();
    if (!m_pending) {
        const LRecordTable* table = m_kind.kind == kKindInvoice ? m_profile.recordedInvoices
                                    : m_kind.kind == kKindOrder ? m_profile.recordedOrders
                                                                : m_profile.recordedQuotes;
        // Held in a local until the document is open, so a refused code leaves m_pending empty and
        // the next line starts fresh.
        auto pending = std::make_unique<Pending>();
        pending->target = m_kind.kind == kKindInvoice ? static_cast<LDocumentRecord*>(&pending->invoice)
                          : m_kind.kind == kKindOrder ? static_cast<LDocumentRecord*>(&pending->order)
                                                      : static_cast<LDocumentRecord*>(&pending->quote);
        if (!table || !OpenDocument(*pending->target, *table)) {
            SetErrorText("%s「%s」は使えない名前です", fields[FieldOfRole(kRoleCode)].name, code);
            return 2;
        }
        pending->code = code;
        // From here the lines change only the copy. New rows are numbered after those already
        // stored, so importing to an existing code appends and does not replace.
        pending->work.record.CopyValuesFrom(pending->target->record);
        pending->rows = DocumentRowCount(pending->work.record);
        // The former customer has to be remembered now, because each line overwrites "Customer" in
        // the copy and StoreReady must still know whose balance carried the old total.
        char stored[kShortTextSize];
        pending->work.record.GetString("Customer", "", stored);
        pending->storedCustomer = stored;
        m_pending = std::move(pending);
    }
    Pending& pending = *m_pending;
    // The limit covers stored rows as well as imported ones, since rows started from the stored
    // document's count.
    if (pending.rows >= kMaxItemRows) {
        SetErrorText("%s", kItemRowsTooMany);
        return 2;
    }
    // Kept in a local until the row is written, so a refused line does not count in the document's
    // sum.
    int64_t sum = 0;
    if (!MoneyAdd(pending.lineSum, lineTotal, sum)) {
        MoneyRangeMessage("合計", errorText);
        return 2;
    }

    LRecord options;
    misc.OpenRecord(options, "Options");
    bool warnAboutQty = options.GetBool("WarnAboutQty", 0);
    options.Close();
    // No line is refused past this point. A new check that can fail belongs above, otherwise a
    // refused line would leave half its values in the document.
    LRecord& doc = pending.work.record;
    if (m_kind.referenceKey) doc.SetString(m_kind.referenceKey, m_text[kRoleReference]);
    doc.SetString("Customer", customerName);
    pending.customer = customerName;
    const char* salesPerson = m_text[kRoleSalesPerson];
    pending.salesPerson = salesPerson;
    if (*salesPerson && m_profile.salesPersons && !m_profile.salesPersons->RecordExists(salesPerson)) {
        LRecord person;
        m_profile.salesPersons->BindRecord(person, salesPerson);
        m_profile.salesPersons->WriteRecord(person);
    }

    char today[kShortTextSize];
    LDateToText(clock ? clock() : time(nullptr), today);
    WriteHeader(pending.work, today);

    // n counts from zero while the row keys count from one: with two rows present n is 2, the keys
    // start with "Item3" and "ItemCount" becomes 3. DocumentSetItemTaxRate takes the zero-based n.
    int n = pending.rows;
    bool moveStock = false;
    // A known item is noted for "LastUsed" and may move stock. An unknown code becomes a new item
    // with this line's name and price, and since moveStock stays false this line takes no stock
    // from it.
    if (*itemCode) {
        LRecord item;
        if (items.OpenRecord(item, itemCode)) {
            item.Close();
            bool listed = false;
            for (const std::string& used : pending.usedItems) listed = listed || used == itemCode;
            if (!listed) pending.usedItems.push_back(itemCode);
            LRecord stock;
            items.OpenRecord(stock, itemCode);
            moveStock = m_kind.stock && stock.GetBool("ManageInventory", 0);
            // With the option off, no quantity is checked or cut, though the stock still moves.
            if (moveStock && warnAboutQty) {
                // What earlier lines of this document take is still in the item's record.
                double inStock = stock.GetDoubleOr("Quantity", 0) - pending.taken[itemCode] - m_readyTaken[itemCode];
                if (stock.GetDoubleOr("WarnQuantity", 0) >= inStock - quantity) AddOnce(m_lowStock, itemCode);
                // Say 10 are recorded, earlier lines took 3 and ready documents 4, so 3 are left.
                // A line for 5 is then written with quantity 0 and its document listed as short; a
                // line for 2 keeps its quantity, but leaves 1 and is listed as low when the
                // warning level is 2.
                if (inStock < quantity) {
                    quantity = 0;
                    AddOnce(m_shortDocuments, pending.target->record.GetId());
                }
            }
        } else {
            items.BindRecord(item, itemCode);
            if (item.IsBound()) {
                item.SetString("Description", m_text[kRoleItemName]);
                item.SetInt64("Value", m_unitPrice);
                item.SetString("LastUsed", today);
            }
            item.Close();
        }
    }

    // Where the kind wants whole rates the fraction is cut off, not rounded: 7.5 goes in as 7.
    double itemTax = m_kind.wholeItemTax ? double(int64_t(m_itemTax)) : m_itemTax;
    DocumentSetItemTaxRate(doc, n, false, itemTax, 0);
    doc.SetString("Notes", m_long[kRoleNotes].GetText() ? m_long[kRoleNotes].GetText() : "");
    doc.SetString("NotesIternal", m_long[kRoleInternalNotes].GetText() ? m_long[kRoleInternalNotes].GetText() : "");
    char key[64];
    LFormatToChars(key, sizeof key, "Item%dQty", n + 1);
    doc.SetDouble(key, quantity);
    LFormatToChars(key, sizeof key, "Item%dCode", n + 1);
    doc.SetString(key, itemCode);
    LFormatToChars(key, sizeof key, "Item%dDescription", n + 1);
    doc.SetString(key, m_text[kRoleItemName]);
    LFormatToChars(key, sizeof key, "Item%dUnitValue", n + 1);
    doc.SetInt64(key, m_unitPrice);
    LFormatToChars(key, sizeof key, "Item%dDiscount", n + 1);
    doc.SetDouble(key, m_discount);
    doc.SetInt("ItemCount", n + 1);
    pending.rows = n + 1;
    pending.lineSum = sum;
    pending.lastLine = currentLine;
    // Only noted here; the item's own record changes in StoreReady. A row cut to quantity 0 moves
    // nothing.
    if (*itemCode && moveStock && quantity != 0) {
        pending.stockMoves.emplace_back(itemCode, quantity);
        pending.taken[itemCode] += quantity;
    }
    // A line without a code is a draft of its own: nothing more gathers in it.
    if (!*code) StorePending();
    return 0;
}

// Closes the gathered document and queues it for saving. The member is emptied first, so whichever
// way this ends the next line begins a new document; without a pending document nothing happens.
void LDocumentImporter::StorePending() {
    std::unique_ptr<Pending> pending = std::move(m_pending);
    if (!pending) return;
    LRecord& doc = pending->work.record;
    // One recalculation, checked before anything is saved; a recorded invoice then moves
    // its customer's balance once, by what its total changed.
    LRecordTable misc;
    misc.OpenFolder(m_profile.dataFolder, "Misc");
    LRecord options, tax;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(tax, "Tax");
    int64_t before = 0;
    // Works on the copy and yields both the new total and, through before, the earlier one.
    // StoreReady needs the pair to move the balance by the difference alone.
    int64_t total = DocumentRecalculateTotalsWith(options, tax, m_profile.currencyFormat.currencyDecimals, doc,
                                                  m_kind.shipping, before);
    char message[kShortTextSize] = {};
    if (!DocumentTotalsInRange(doc, message)) {
        // Nothing of it is stored: the lines' own checks leave this to taxes at the edge.
        CsvImportLogFailure(*this, pending->lastLine, message);
        return;
    }
    // The target record takes the new values only after the range check; until here a refused
    // document has not been touched.
    pending->target->record.CopyValuesFrom(doc);
    pending->before = before;
    pending->total = total;
    // Lines with a code make recorded invoices; one without makes a draft.
    pending->movesBalance = m_kind.kind == kKindInvoice && !pending->code.empty();
    // Item records do not show these amounts until StoreReady runs, so StoreRecord subtracts them
    // when it checks the stock for later documents.
    for (const auto& move : pending->stockMoves) m_readyTaken[move.first] += move.second;
    // Counts all rows of the document, including those stored before. With 19990 rows waiting, a
    // document of 30 makes 20020 and the batch is stored at once.
    m_readyRows += pending->rows;
    m_ready.push_back(std::move(pending));
    // A batch of long documents is held in memory whole: it is saved sooner.
    if (m_ready.size() >= LImportBatch::kMost || m_readyRows >= kReadyRowsMost) StoreReady();
}

// Drafts wait under an empty code, so the caller asks only with a code that is not empty.
bool LDocumentImporter::ReadyHolds(const char* code) const {
    for (const auto& ready : m_ready)
        if (ready->code == code) return true;
    return false;
}

namespace {

// Keeps each id once, in the order first met, and leaves out the empty id that a new document has
// as its stored customer.
void AddCustomer(std::vector<std::string>& ids, const std::string& id) {
    if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Writes one line per item, with code, tab and quantity to six decimals, sorted by code as the map
// is: 2.5 of item A1 gives "A1", a tab and "2.500000".
std::string StockMovesText(const std::map<std::string, double>& moves) {
    std::string text;
    for (const auto& move : moves) {
        char quantity[64];
        LFormatToChars(quantity, sizeof quantity, "%.6f", move.second);
        text += move.first + "\t" + quantity + "\n";
    }
    return text;
}

}  // namespace

// Saves the batch in a fixed order: the intent, the documents, the customers, then the stock. Each
// later step uses only documents that were really written, so the order must not be changed.
void LDocumentImporter::StoreReady() {
    // The batch is taken out of the members before any work, so an early return leaves them ready
    // for a new one. A vector that was moved from has no promised content, hence the clear.
    std::vector<std::unique_ptr<Pending>> ready = std::move(m_ready);
    m_ready.clear();
    m_readyTaken.clear();
    m_readyRows = 0;
    if (ready.empty()) return;
    LRecordTable customers, items;
    customers.OpenFolder(m_profile.dataFolder, "Customers");
    items.OpenFolder(m_profile.dataFolder, "Items");
    // The customers the batch moves, named in its intent before the first document is
    // saved.
    std::vector<std::string> customerIds;
    std::map<std::string, double> moves;
    for (const auto& p : ready) {
        AddCustomer(customerIds, p->customer);
        // An invoice that changes hands moves two balances, so its former customer must be named
        // in the intent too.
        if (p->movesBalance) AddCustomer(customerIds, p->storedCustomer);
        for (const auto& move : p->stockMoves) moves[move.first] += move.second;
    }
    LRecord planned;
    planned.SetString(kIntentKind, kIntentKindBalance);
    RecordingIntentNameCustomers(planned, customerIds);
    if (!moves.empty()) planned.SetInt(kIntentTakeStock, 1);
    LRecordingIntent intent;
    // Without an intent on record nothing is saved: every document of the batch is logged as
    // failed at its last line.
    if (!intent.Begin(m_profile.dataFolder, planned)) {
        for (const auto& p : ready) CsvImportLogFailure(*this, p->lastLine, kImportSaveFailedText);
        return;
    }
    // Recorded documents and drafts live in two tables: one batch each.
    const LRecordTable* recorded = m_kind.kind == kKindInvoice ? m_profile.recordedInvoices
                                   : m_kind.kind == kKindOrder ? m_profile.recordedOrders
                                                               : m_profile.recordedQuotes;
    const LRecordTable* drafts = m_kind.kind == kKindInvoice ? m_profile.draftInvoices
                                 : m_kind.kind == kKindOrder ? m_profile.draftOrders
                                                             : m_profile.draftQuotes;
    // The first pass takes documents with a code, the second the drafts.
    for (bool coded : {true, false}) {
        std::vector<LRecord*> records;
        for (const auto& p : ready)
            if (p->code.empty() != coded) records.push_back(&p->target->record);
        const LRecordTable* table = coded ? recorded : drafts;
        if (!records.empty() && table) table->WriteRecords(records.data(), records.size());
    }
    // A document the store could not write moves nothing.
    std::vector<Pending*> saved;
    // The first sums covered the whole batch for the plan. They are built again from the saved
    // documents, so a failed one takes no stock.
    moves.clear();
    for (const auto& p : ready) {
        if (p->target->record.IsDirty()) {
            CsvImportLogFailure(*this, p->lastLine, kImportSaveFailedText);
            continue;
        }
        saved.push_back(p.get());
        for (const auto& move : p->stockMoves) moves[move.first] += move.second;
    }
    // Noted once the documents stand: the next start makes these moves only then.
    if (!moves.empty()) intent.Note(kIntentStockMoves, StockMovesText(moves).c_str());
    RecordingIntentStep("documents");

    // Each customer once: the balance by what its documents changed (a document that
    // changed hands takes its whole total along), the last invoice and sales person.
    struct CustomerMove {
        // The link is the customer's last saved document in the batch, or null for a customer who
        // only loses a total to someone else.
        int64_t delta = 0;
        const Pending* link = nullptr;
    };
    std::map<std::string, CustomerMove> byCustomer;
    for (const Pending* p : saved) {
        if (m_kind.customerLink) byCustomer[p->customer].link = p;
        if (!p->movesBalance) continue;
        // If the customer stays and the total goes from 3000 to 5000, the balance moves by 2000.
        // If the invoice passes from A to B, A loses 3000 and B gains 5000. A new invoice has no
        // stored customer, so its whole total is added.
        if (p->storedCustomer == p->customer) {
            byCustomer[p->customer].delta += p->total - p->before;
        } else {
            if (p->before && !p->storedCustomer.empty()) byCustomer[p->storedCustomer].delta -= p->before;
            byCustomer[p->customer].delta += p->total;
        }
    }
    // Two parallel lists: the index the update passes to its callback picks the entry of both. The
    // pointers lead into byCustomer, which must not change until the update is over.
    std::vector<const char*> ids;
    std::vector<const CustomerMove*> customerMoves;
    for (const auto& entry : byCustomer) {
        if (entry.second.delta == 0 && !entry.second.link) continue;
        ids.push_back(entry.first.c_str());
        customerMoves.push_back(&entry.second);
    }
    customers.UpdateRecordsWith(ids.data(), ids.size(), [&](size_t i, LRecord& customer) {
        const CustomerMove& move = *customerMoves[i];
        // A customer record without values is passed over when only a balance would move, so a
        // deleted former customer is not brought back.
        if (!customer.GetValues() && !move.link) return false;
        // A balance that would wrap is left as it is, never turned negative.
        CustomerAddToBalance(customer, move.delta);
        if (move.link) {
            customer.SetString("LastInvoice", move.link->code.c_str());
            customer.SetString("SalesPerson", move.link->salesPerson.c_str());
        }
        return true;
    });
    RecordingIntentStep("balance");

    // The stock moves only once the documents are saved, so a failed save never moves it.
    char today[kShortTextSize];
    LDateToText(clock ? clock() : time(nullptr), today);
    std::map<std::string, bool> itemsTouched;  // code: used (takes "LastUsed")
    for (const Pending* p : saved)
        for (const std::string& code : p->usedItems) itemsTouched[code] = true;
    // Leaves an entry that is already there as it is, so an item marked as used keeps its mark.
    for (const auto& move : moves) itemsTouched.emplace(move.first, false);
    std::vector<const char*> codes;
    for (const auto& entry : itemsTouched) codes.push_back(entry.first.c_str());
    // This note and the one after the update enclose the stock moves, so the intent shows whether
    // they had not begun, were under way or were finished.
    intent.Note(kIntentStockStarted, "1");
    items.UpdateRecordsWith(codes.data(), codes.size(), [&](size_t i, LRecord& item) {
        if (!item.GetValues()) return false;
        if (itemsTouched[codes[i]]) item.SetString("LastUsed", today);
        auto move = moves.find(codes[i]);
        // An item without a recorded quantity gets none from the import. Each item is written once
        // with the sum for all saved documents: two invoices taking 2 and 3 lower 10 to 5.
        if (move != moves.end() && item.HasValue("Quantity"))
            item.SetDouble("Quantity", item.GetDouble("Quantity") - move->second);
        return true;
    });
    intent.Note(kIntentStockDone, "1");
    RecordingIntentStep("stock");
    if (m_kind.customerLink)
        for (const Pending* p : saved) AddOnce(m_touched, p->customer.c_str());
    // Ends the intent only after the documents, balances and stock have all had their turn.
    intent.Finish();
}

// The last document has no following line to close it, so it is closed here. It must join the
// ready batch before that batch is saved, so the two calls keep this order.
int LDocumentImporter::FinishRecords(LTaskMonitor&) {
    StorePending();
    StoreReady();
    return 0;
}

LInvoiceImporter::LInvoiceImporter(LProfile& profile, LStringListTemplate<char>* touched,
                                   LStringListTemplate<char>* lowStock, LStringListTemplate<char>* shortDocuments,
                                   const char* settingsKey, const LImportField* fields)
    : LDocumentImporter(profile, kInvoiceKind, touched, lowStock, shortDocuments, settingsKey, fields) {}

// Orders report low stock and short documents but no touched customers.
LOrderImporter::LOrderImporter(LProfile& profile, LStringListTemplate<char>* lowStock,
                               LStringListTemplate<char>* shortDocuments, const char* settingsKey,
                               const LImportField* fields)
    : LDocumentImporter(profile, kOrderKind, nullptr, lowStock, shortDocuments, settingsKey, fields) {}

// Quotes keep none of the three lists.
LQuoteImporter::LQuoteImporter(LProfile& profile, const char* settingsKey, const LImportField* fields)
    : LDocumentImporter(profile, kQuoteKind, nullptr, nullptr, nullptr, settingsKey, fields) {}
