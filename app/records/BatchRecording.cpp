/*
 * Takes a batch of invoices or orders through four stages in a fixed order: the intent, the
 * numbered documents, the customers (invoices only) and the stock. The intent is begun first and
 * finished last, and its notes in between record how far the batch came. Only documents found
 * saved after the writing step reach the later stages and the returned count.
 */
#include "app/records/BatchRecording.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/records/CustomerBalance.h"
#include "app/records/Inventory.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/RecordingIntents.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Handed to DocumentAssignNumbersAndWrite as its callback, with the intent of RecordNewDocuments
// as context. The numbers go into the intent as one text: ids 101, 102 and 103 become
// "101,102,103".
void NoteNumbers(const char* const* ids, size_t count, void* context) {
    LStringLongTemplate<char> numbers;
    for (size_t i = 0; i < count; i++) {
        if (i) numbers.AppendChar(',');
        numbers.Append(ids[i]);
    }
    static_cast<LRecordingIntent*>(context)->Note(kIntentDocuments, numbers.GetText());
    RecordingIntentStep("numbers");
}

}  // namespace

size_t RecordNewDocuments(LProfile& profile, int kind, LDocumentRecord* const* documents, size_t count) {
    bool invoices = kind == kKindInvoice;
    if (count == 0 || (!invoices && kind != kKindOrder)) return 0;
    std::vector<std::string> customerIds;
    for (size_t i = 0; i < count; i++) {
        char customer[kShortTextSize];
        documents[i]->record.GetString("Customer", "", customer);
        // A customer goes in once, in order of first appearance, and a document without a customer
        // adds none.
        if (customer[0] && std::find(customerIds.begin(), customerIds.end(), customer) == customerIds.end())
            customerIds.push_back(customer);
    }
    LRecord planned;
    planned.SetString(kIntentKind, kIntentKindNewDocuments);
    planned.SetString(kIntentDocumentKind, invoices ? "Invoice" : "Order");
    RecordingIntentNameCustomers(planned, customerIds);
    planned.SetInt(kIntentTakeStock, 1);
    LRecordingIntent intent;
    // The intent has to stand before any document is written; when it cannot be begun, nothing is
    // recorded and the result is 0.
    if (!intent.Begin(profile.dataFolder, planned)) return 0;
    DocumentAssignNumbersAndWrite(profile, kind, documents, count, NoteNumbers, &intent);
    RecordingIntentStep("documents");
    std::vector<LDocumentRecord*> stand;
    // A document counts as saved when its record has no unsaved changes and carries an id. The
    // others must stay out of balances and stock, as no document would account for those moves.
    for (size_t i = 0; i < count; i++)
        if (!documents[i]->record.IsDirty() && documents[i]->record.GetId()[0]) stand.push_back(documents[i]);

    if (invoices) {
        // Each customer once: its invoices' totals, then each invoice in order as a
        // recording leaves the customer (oldest due date, sales person, last invoice).
        std::map<std::string, std::vector<const LDocumentRecord*>> byCustomer;
        for (const LDocumentRecord* invoice : stand) {
            char customer[kShortTextSize];
            invoice->record.GetString("Customer", "", customer);
            if (customer[0]) byCustomer[customer].push_back(invoice);
        }
        std::vector<const char*> ids;
        std::vector<const std::vector<const LDocumentRecord*>*> lists;
        // The ids point into the map's keys and the lists into its values, so byCustomer must stay
        // unchanged until the update below returns. Both vectors share one index.
        for (const auto& entry : byCustomer) {
            ids.push_back(entry.first.c_str());
            lists.push_back(&entry.second);
        }
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        customers.UpdateRecordsWith(ids.data(), ids.size(), [&](size_t i, LRecord& customer) {
            // A balance move never creates a customer.
            if (!customer.GetValues()) return false;
            // Invoices of 100 and 25 for one customer are both added within this single update of
            // the record.
            for (const LDocumentRecord* invoice : *lists[i]) {
                // A balance that would wrap is left as it is, never turned negative.
                CustomerAddToBalance(customer, invoice->record.GetInt64("Total", 0));
                InvoiceApplyToCustomer(customer, invoice->record, false);
            }
            return true;
        });
        RecordingIntentStep("balance");
    }
    // Noted before the first stock move: an intent with this note but without kIntentStockDone
    // means that the stock may be part moved.
    intent.Note(kIntentStockStarted, "1");
    for (const LDocumentRecord* document : stand) {
        if (invoices)
            InvoiceApplyStock(profile, document->record.GetId());
        else
            OrderApplyToStock(profile, document->record.GetId());
    }
    intent.Note(kIntentStockDone, "1");
    RecordingIntentStep("stock");
    intent.Finish();
    return stand.size();
}
