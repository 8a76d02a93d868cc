// Finding and deleting documents across their tables on a business data context, the
// links orders and quotes keep, recording a draft order, and the small utilities.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Fixture whose helpers take a table pointer, so a test can write and read any table of a profile
// directly and check what the lookup functions did behind its back.
class Lookups : public recordstest::StoreTest {
protected:
    // Sets one value and keeps the record's other keys. The record is let go on return, so it is
    // not held open while a lookup or deletion works on the same id.
    void Put(const LRecordTable* table, const char* id, const char* key, const char* value) {
        LRecord record;
        table->OpenOrCreateRecord(record, id);
        record.SetString(key, value);
    }
    std::string Get(const LRecordTable* table, const char* id, const char* key) {
        return recordstest::StoredValue(table, id, key);
    }
};

TEST_F(Lookups, FindPrefersTablesOverTheTemporaryStorage) {
    LProfile profile;
    // The same number goes into both places with a different "Where", which makes it visible which
    // of the two the lookup opened.
    Put(profile.recordedInvoices, "10000", "Where", "recorded");
    LRecord sample;
    profile.tempInvoices->BindRecord(sample, "10000");
    sample.SetString("Where", "sample");
    sample.Close();
    LInvoiceRecord invoice;
    ASSERT_TRUE(ProfileFindInvoice(profile, invoice, "10000"));
    EXPECT_EQ(Get(profile.recordedInvoices, "10000", "Where"), "recorded");
    char where[260];
    invoice.record.GetString("Where", "", where);
    EXPECT_STREQ(where, "recorded");

    LRecord onlySample;
    // This id is in the temporary storage only, so the lookup has to go on there after the tables
    // had no match.
    profile.tempInvoices->BindRecord(onlySample, "DFT9");
    onlySample.SetString("Where", "sample");
    onlySample.Close();
    LInvoiceRecord other;
    ASSERT_TRUE(ProfileFindInvoice(profile, other, "DFT9"));
    other.record.GetString("Where", "", where);
    EXPECT_STREQ(where, "sample");
    LInvoiceRecord none;
    // A number found in neither place gives false.
    EXPECT_FALSE(ProfileFindInvoice(profile, none, "77"));
}

TEST_F(Lookups, DeletingOrdersAndQuotesKeepsLinksRight) {
    LProfile profile;
    // Status 1 says that an order was made from the quote. It may only go back to 0 when the last
    // order naming the quote is deleted, which is why two orders point to Q1.
    Put(profile.recordedQuotes, "Q1", "Status", "1");
    Put(profile.recordedOrders, "10000", "QuoteNumber", "Q1");
    Put(profile.recordedOrders, "10001", "QuoteNumber", "Q1");
    Put(profile.recordedInvoices, "500", "OrderNumber", "10000");
    // This invoice names the quote itself, not an order. It still does so when Q1 falls back to
    // status 0 below, so only orders keep the status up.
    Put(profile.recordedInvoices, "501", "QuoteNumber", "Q1");

    // One of two orders made from the quote: the quote stays as it is.
    ProfileDeleteOrder(profile, "10001");
    EXPECT_FALSE(profile.recordedOrders->RecordExists("10001"));
    EXPECT_EQ(Get(profile.recordedQuotes, "Q1", "Status"), "1");
    // The only one left: the quote's status goes back to 0, the invoice loses the link.
    ProfileDeleteOrder(profile, "10000");
    EXPECT_EQ(Get(profile.recordedQuotes, "Q1", "Status"), "0");
    EXPECT_EQ(Get(profile.recordedInvoices, "500", "OrderNumber"), "");

    // A recurring order lies in a table of its own, and the same delete call must find it there
    // and clear the invoice's link just as for a recorded order.
    Put(profile.recurringOrders, "RCR1", "Note", "profile");
    Put(profile.recordedInvoices, "502", "OrderNumber", "RCR1");
    ProfileDeleteOrder(profile, "RCR1");
    EXPECT_FALSE(profile.recurringOrders->RecordExists("RCR1"));
    EXPECT_EQ(Get(profile.recordedInvoices, "502", "OrderNumber"), "");

    ProfileDeleteQuote(profile, "Q1");
    EXPECT_FALSE(profile.recordedQuotes->RecordExists("Q1"));
    EXPECT_EQ(Get(profile.recordedInvoices, "501", "QuoteNumber"), "");

    // Documents made from several name them all: each link is kept or undone on its own.
    Put(profile.recordedQuotes, "Q2", "Status", "1");
    Put(profile.recordedQuotes, "Q3", "Status", "1");
    // Several sources are kept in one value, joined by commas without spaces.
    Put(profile.recordedOrders, "10002", "QuoteNumber", "Q2,Q3");
    Put(profile.recordedOrders, "10003", "QuoteNumber", "Q3");
    Put(profile.recordedInvoices, "503", "OrderNumber", "10002,10003");
    Put(profile.recordedInvoices, "504", "QuoteNumber", "Q2,Q3");
    // Q2 was named by this order alone and goes back to 0, while Q3 is still named by 10003. In
    // invoice 503 only the deleted number goes, and its comma with it: "10002,10003" becomes
    // "10003".
    ProfileDeleteOrder(profile, "10002");
    EXPECT_EQ(Get(profile.recordedQuotes, "Q2", "Status"), "0");
    EXPECT_EQ(Get(profile.recordedQuotes, "Q3", "Status"), "1") << "order 10003 was made from it too";
    EXPECT_EQ(Get(profile.recordedInvoices, "503", "OrderNumber"), "10003");
    ProfileDeleteQuote(profile, "Q2");
    EXPECT_EQ(Get(profile.recordedInvoices, "504", "QuoteNumber"), "Q3");
}

TEST_F(Lookups, RecordingADraftOrder) {
    LProfile profile;
    LOrderRecord draft;
    ASSERT_TRUE(OrderAssignDraftId(profile, draft));
    EXPECT_STREQ(draft.record.GetId(), "DFT1");
    draft.record.SetString("Customer", "C1");
    // The draft is closed before it is recorded, so that the recording works from the stored
    // record and its customer.
    draft.record.Close();

    // The buffer goes in holding the draft's id and comes back holding the order number, so it
    // must be a writable array with room for the new one.
    char id[260] = "DFT1";
    ASSERT_TRUE(OrderRecordDraft(profile, id, false));
    EXPECT_STREQ(id, "10000");
    EXPECT_EQ(Get(profile.recordedOrders, "10000", "Customer"), "C1");
    // Recording moves the draft: once the order exists, the draft record is gone and its id is
    // free, so the next draft is DFT1 again.
    EXPECT_FALSE(profile.draftOrders->RecordExists("DFT1"));
    LOrderRecord next;
    ASSERT_TRUE(OrderAssignDraftId(profile, next));
    EXPECT_STREQ(next.record.GetId(), "DFT1");
    // An id that is no draft is refused, even though an order 10000 exists by now.
    char notADraft[260] = "10000";
    EXPECT_FALSE(OrderRecordDraft(profile, notADraft, false));

    LOrderRecord recurring;
    ASSERT_TRUE(OrderAssignRecurringId(profile, recurring));
    EXPECT_STREQ(recurring.record.GetId(), "RCR1");
    LInvoiceRecord invoice;
    ASSERT_TRUE(InvoiceAssignNumber(profile, invoice, ""));
    // Invoices are numbered apart from orders: 10000 is free here although the order above already
    // has it.
    EXPECT_STREQ(invoice.record.GetId(), "10000");
    LQuoteRecord sample;
    ASSERT_TRUE(QuoteEditorAssignDraftId(profile, sample));
    // Drafts of the quote editor start in the temporary storage, not in the table of draft quotes.
    EXPECT_TRUE(profile.tempQuotes->FindRecord(sample.record.GetId()));
}

TEST_F(Lookups, Utilities) {
    // Case does not count and several spaces may separate words, but the word must stand alone:
    // "def" is not found inside "abcdef".
    EXPECT_TRUE(TextContainsWord("abc  DEF", "def"));
    EXPECT_FALSE(TextContainsWord("abcdef", "def"));
    EXPECT_FALSE(TextContainsWord("", "def"));

    LProfile profile;
    EXPECT_FALSE(CountOtherBusinesses());
    std::string other = std::string(profile.dataFolder) + "/MultiBus/b1";
    // A folder with an empty Misc is not yet a business, and neither is the hidden folder made
    // next; only the stored company name below makes the answer true.
    std::filesystem::create_directories(other + "/Misc");
    std::filesystem::create_directories(std::string(profile.dataFolder) + "/MultiBus/.hidden");
    EXPECT_FALSE(CountOtherBusinesses());
    LRecordTable misc;
    misc.OpenFolder(other.c_str(), "Misc");
    Put(&misc, "Company", "Name", "支店");
    EXPECT_TRUE(CountOtherBusinesses());

    LRecordTable ownMisc;
    ownMisc.OpenFolder(profile.dataFolder, "Misc");
    Put(&ownMisc, "Company", "Name", "山田商店");
    char path[260];
    // The result says whether the file is there already, so it is false until the PDF is written,
    // yet the path is filled in either case. The text after the company name brings its own
    // leading space; the one before the number is added.
    EXPECT_FALSE(MakeDocumentPdfPath(profile, "10000", dir.Path().c_str(), " 請求書", path));
    EXPECT_EQ(std::string(path), dir.Path() + "/山田商店 請求書 10000.pdf");
    testsupport::WriteFile(path, "%PDF");
    // The path argument may be left out when only the existence matters.
    EXPECT_TRUE(MakeDocumentPdfPath(profile, "10000", dir.Path().c_str(), " 請求書"));
}

}  // namespace
