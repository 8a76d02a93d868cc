/*
 * Looks a document number up through the tables of a profile and, for quotes and orders, removes
 * the number again together with what hangs on it. All three finders go through one search that
 * differs only in the tables it is given. A delete first clears the references in other documents,
 * then undoes an order's effect while the order still stands in its table, and only then removes
 * the record. That order matters because a quote is reopened by counting the orders that name it,
 * the departing one included. The remaining functions are independent helpers for words, company
 * names and PDF paths.
 */
#include "app/records/DocumentLookups.h"

#include <dirent.h>
#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "app/records/Inventory.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "app/records/RecordingIntents.h"
#include "app/records/WorkingDrafts.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LFormat.h"
#include "framework/core/LPath.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// Tables are tried in the order given and null ones are skipped, so a number present in two tables
// opens from the earlier one. The storage is asked last, and a null or empty number finds nothing.
bool FindIn(std::initializer_list<const LRecordTable*> tables, LQVTempRecordStorage* storage,
            LDocumentRecord& document, const char* number) {
    if (!number || !number[0]) return false;
    for (const LRecordTable* table : tables)
        if (table && table->RecordExists(number) && table->OpenRecord(document.record, number)) return true;
    return storage && storage->OpenRecord(document.record, number);
}

// Orders of a table that name the quote among those they were made from.
int CountOrdersOfQuote(const LRecordTable* table, const char* quoteNumber) {
    // A profile without this table simply adds no orders to the sum the caller builds.
    if (!table) return 0;
    int count = 0;
    LRecord order;
    LRecordEnumerator* walk = table->EnumerateRecords(order);
    if (!walk) return 0;
    char value[kShortTextSize];
    while (order.IsBound()) {
        // The field can name several quotes: an order holding "Q1,Q2" counts once for Q1 and once
        // for Q2.
        order.GetString("QuoteNumber", "", value);
        // An editor's working draft made from the quote is nobody's order yet.
        if (LCommaListContains(value, quoteNumber) && !DocumentIsWorkingDraft(order)) count++;
        walk->Next(order);
    }
    walk->DeleteThis();
    return count;
}

// The undo has to come before DeleteRecord, because OrderUpdateLinkedQuote expects to count this
// order among those still stored. The inner block closes the order and ends its life before the
// table deletes the record.
void UndoAndDelete(LProfile& profile, const LRecordTable* table, const char* number, bool recorded) {
    if (!table || !table->RecordExists(number)) return;
    {
        LOrderRecord order;
        if (table->OpenRecord(order.record, number)) {
            OrderUpdateLinkedQuote(profile, order, recorded);
            order.record.Close();
        }
    }
    table->DeleteRecord(number);
}

}  // namespace

bool ProfileFindInvoice(LProfile& profile, LDocumentRecord& document, const char* number) {
    return FindIn({profile.recordedInvoices, profile.recurringInvoices, profile.draftInvoices}, profile.tempInvoices,
                  document, number);
}

bool ProfileFindOrder(LProfile& profile, LDocumentRecord& document, const char* number) {
    return FindIn({profile.recordedOrders, profile.recurringOrders, profile.draftOrders}, profile.tempOrders,
                  document, number);
}

bool ProfileFindQuote(LProfile& profile, LDocumentRecord& document, const char* number) {
    return FindIn({profile.recordedQuotes, profile.draftQuotes}, profile.tempQuotes, document, number);
}

void ProfileDeleteQuote(LProfile& profile, const char* number) {
    if (!number || !number[0]) return;
    ClearQuoteReferences(profile, number);
    // The loop does not stop at the first hit, so a number that is both a draft and recorded
    // leaves both tables.
    for (const LRecordTable* table : {profile.draftQuotes, profile.recordedQuotes})
        if (table && table->RecordExists(number)) table->DeleteRecord(number);
    if (profile.tempQuotes) profile.tempQuotes->DeleteRecord(number);
}

void ProfileDeleteOrder(LProfile& profile, const char* number) {
    if (!number || !number[0]) return;
    ClearOrderReferences(profile, number);
    UndoAndDelete(profile, profile.draftOrders, number, false);
    // A recurring order goes without any undo: it returns no stock, and the count of a quote's
    // orders does not look at this table.
    if (profile.recurringOrders && profile.recurringOrders->RecordExists(number))
        profile.recurringOrders->DeleteRecord(number);
    // With the same number in both tables, the draft's undo counts 2 and leaves the quote alone;
    // the draft is then deleted, this undo counts 1 and reopens the quote.
    UndoAndDelete(profile, profile.recordedOrders, number, true);
    if (profile.tempOrders) profile.tempOrders->DeleteRecord(number);
}

void OrderUpdateLinkedQuote(LProfile& profile, LDocumentRecord& order, bool returnStock) {
    // An order of status 1 has become an invoice, which carries the stock move now.
    if (returnStock && order.record.GetInt("Status", 0) != 1) OrderRevertFromStock(profile, order);
    // Each quote the order was made from is open again unless another order names it.
    char quotes[kShortTextSize];
    order.record.GetString("QuoteNumber", "", quotes);
    LCommaTokenizer ids;
    for (ids.Begin(quotes); !ids.IsEnd(); ids.Next()) {
        const char* quoteNumber = ids.GetField();
        if (!quoteNumber || !quoteNumber[0]) continue;
        int count = CountOrdersOfQuote(profile.draftOrders, quoteNumber) +
                    CountOrdersOfQuote(profile.recordedOrders, quoteNumber);
        // The order being removed is still stored, so 1 means it stands alone. At 2 another order
        // still holds the quote; at 0 the order is in neither table or is only a working draft.
        if (count != 1) continue;
        LQuoteRecord quote;
        if (!ProfileFindQuote(profile, quote, quoteNumber)) continue;
        quote.record.SetInt("Status", 0);
        quote.record.Flush();
    }
}

bool OrderRecordDraft(LProfile& profile, char* id260, bool keepDraft) {
    LOrderRecord order;
    return RecordingRecordDraft(profile, profile.draftOrders, "Order", kKindOrder, OrderAssignNumber, nullptr, order, id260,
                                     keepDraft);
}

bool TextContainsWord(const char* text, const char* word) {
    if (!text || !word) return false;
    // Read as unsigned so that UTF-8 bytes from 0x80 up compare greater than a blank; as negative
    // chars they would split words.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        while (*p && *p <= ' ') p++;
        if (!*p) break;
        char current[kShortTextSize];
        size_t n = 0;
        // Bytes past the buffer are still consumed, so the tail of a 300-byte word is not taken
        // for a new word.
        while (*p > ' ') {
            if (n < kShortTextSize - 1) current[n++] = static_cast<char>(*p);
            p++;
        }
        current[n] = 0;
        if (strcasecmp(current, word) == 0) return true;
    }
    return false;
}

bool CountOtherBusinesses() {
    LShortString folder;
    LFormatTo260(folder.GetText(), "%s/MultiBus", LSharedFolderPathCached());
    DIR* dir = opendir(folder.GetText());
    if (!dir) return false;
    bool found = false;
    while (struct dirent* entry = readdir(dir)) {
        // The dot test drops "." and ".." as well as hidden entries; "__MACOSX" is the folder
        // macOS archives leave behind.
        if (entry->d_name[0] == '.' || strncmp(entry->d_name, "__MACOSX", 8) == 0) continue;
        // Read without opening the table, which would create folders in the business.
        LShortString file;
        LFormatTo260(file.GetText(), "%s/%s/Misc/Company.dat", folder.GetText(), entry->d_name);
        LRecord company;
        if (!company.ReadFile(file.GetText())) continue;
        char name[kShortTextSize];
        company.GetString("Name", "", name);
        if (name[0]) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

void BusinessGetCompanyName(const char* dataFolder, char* out260) {
    // Set first, so an unreadable company file leaves an empty name.
    out260[0] = 0;
    LShortString file;
    LFormatTo260(file.GetText(), "%s/Misc/Company.dat", dataFolder);
    LRecord company;
    if (company.ReadFile(file.GetText())) company.GetString("Name", "", out260);
}

bool MakeDocumentPdfPath(LProfile& profile, const char* text, const char* folder, const char* prefix,
                         char* path260) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord company;
    misc.OpenRecord(company, "Company");
    char companyName[kShortTextSize];
    company.GetString("Name", "", companyName);
    LStringLongTemplate<char> name;
    name.Format("%s%s %s", companyName, prefix ? prefix : "", text ? text : "");
    LShortString safe, path;
    if (!LFileNameFromText(name.GetText(), safe)) return false;
    LFormatTo260(path.GetText(), "%s/%s.pdf", folder ? folder : "", safe.GetText());
    // The path is handed out even when no such PDF exists yet; only the result tells whether it
    // does. When no file name can be made, path260 stays untouched.
    if (path260) strcpy(path260, path.GetText());
    return FileExists(path.GetText());
}
