/*
 * Checks the import of items, customers and address book cards into a business that already has
 * data of its own. The fixture builds two data folders, here and other; a test adds records with
 * Put, runs an import from other or from a card file, and reads the outcome back from here with
 * Get. The rules under test are that item and customer imports leave existing records alone, that
 * numbers tied to one business (tax entries, price digits) are translated for the other, and that
 * balances stay behind. Address book rows do update an existing customer.
 */
#include "app/reports/BusinessImports.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/records/LProfile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

// Adds fields to a record, creating folder and record when needed. The mkdir result is ignored
// because the folder often exists already. A failed ASSERT leaves only this helper; the calling
// test goes on.
void Put(const std::string& folder, const char* table, const char* id,
         std::initializer_list<std::pair<const char*, std::string>> values) {
    mkdir(folder.c_str(), 0700);
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    records.OpenOrCreateRecord(record, id);
    for (auto& [key, value] : values) record.SetString(key, value.c_str());
    ASSERT_TRUE(records.WriteRecord(record));
}

std::string Get(const std::string& folder, const char* table, const char* id, const char* key) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    // Tells a missing record from a missing field, which reads as an empty string. The tests rely
    // on this to show that nothing was written at all.
    if (!records.OpenRecord(record, id)) return "<none>";
    char out[260] = "";
    record.GetString(key, "", out);
    return out;
}

class StopAfter : public LPlainTaskMonitor {
public:
    explicit StopAfter(int checks) : m_left(checks) {}
    // Counts down before comparing: with 0 the first check already asks to stop, with 1 the second
    // does. Later checks keep asking.
    bool IsStopRequested() override { return --m_left < 0; }

private:
    int m_left;
};

class BusinessImportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test has a home and folders of its own, so a path cached by an earlier test must
        // not be carried in, nor this one's carried out.
        LSharedFolderPathCachedReset();
        here = dir.Sub("here");
        other = dir.Sub("other");
        // The other business: a combined tax first, then its two parts.
        Put(other, "Misc", "Tax",
            {{"TaxSystem", "3"}, {"DefaultRate", "2"}, {"TaxName1", "AB"}, {"TaxCombined1", "*A+B"},
             {"TaxRate1", "5/8/1"}, {"TaxName2", "A"}, {"TaxRate2", "5"}, {"TaxName3", "B"}, {"TaxRate3", "8"}});
        Put(other, "Misc", "Options", {{"CurrencyDigits", "2"}});
        // An item's TaxRate is the tax entry's number plus one, 1 meaning no tax. So 2 is entry 1
        // (AB) and 3 is entry 2 (A).
        Put(other, "Items", "X1", {{"Description", "combined"}, {"Value", "1999"}, {"TaxRate", "2"}, {"LastUsed", "x"}});
        Put(other, "Items", "X2", {{"Description", "theirs"}, {"Value", "5"}, {"TaxRate", "3"}});
        Put(other, "Items", "X3", {{"Description", "plain"}, {"Value", "250"}, {"TaxRate", "3"}});
        Put(here, "Misc", "Tax", {{"TaxSystem", "1"}, {"DefaultRate", "1"}, {"TaxName1", "消費税"}, {"TaxRate1", "10"}});
        // One digit more than the other business, so the imported prices have to be rescaled.
        Put(here, "Misc", "Options", {{"CurrencyDigits", "3"}});
        Put(here, "Items", "X2", {{"Description", "mine"}});
    }
    void TearDown() override { LSharedFolderPathCachedReset(); }

    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    std::string here, other;
};

TEST_F(BusinessImportsTest, ItemsBringTheirTaxesAndKeepWhatIsHere) {
    EXPECT_TRUE(BusinessDefaultRatesDiffer(here.c_str(), other.c_str()));
    LPlainTaskMonitor monitor;
    // The first flag brings the taxes along. The result says whether the run was stopped, so an
    // unknown id or an item already here still gives false.
    EXPECT_FALSE(ImportItemsFromBusiness(monitor, here.c_str(), other.c_str(), {"X1", "X2", "X3", "gone"}, true, false));
    // "*A+B" with neither name known: A, B, then the combined entry with its text.
    EXPECT_EQ(Get(here, "Misc", "Tax", "TaxSystem"), "4");
    EXPECT_EQ(Get(here, "Misc", "Tax", "TaxName2"), "A");
    // Rates are rewritten in the full form of first rate, second rate and compound flag, so a
    // plain 5 gains a zero second rate.
    EXPECT_EQ(Get(here, "Misc", "Tax", "TaxRate2"), "5.000000/0.000000/0");
    EXPECT_EQ(Get(here, "Misc", "Tax", "TaxName3"), "B");
    EXPECT_EQ(Get(here, "Misc", "Tax", "TaxName4"), "AB");
    EXPECT_EQ(Get(here, "Misc", "Tax", "TaxCombined4"), "*A+B");
    EXPECT_EQ(Get(here, "Misc", "Tax", "TaxRate4"), "5.000000/8.000000/1");
    // The other business's default of 2 is not taken over; new entries are only added behind the
    // existing one.
    EXPECT_EQ(Get(here, "Misc", "Tax", "DefaultRate"), "1");
    // AB was entry 1 there and is entry 4 here, so the item's number changes from 2 to 5.
    EXPECT_EQ(Get(here, "Items", "X1", "TaxRate"), "5");
    // A name known here maps to the entry already here.
    EXPECT_EQ(Get(here, "Items", "X3", "TaxRate"), "3");
    // 1999 with two digits is 19.99; with three digits the same price is 19990.
    EXPECT_EQ(Get(here, "Items", "X1", "Value"), "19990");
    EXPECT_EQ(Get(here, "Items", "X1", "ValueDigits"), "3");
    EXPECT_EQ(Get(here, "Items", "X1", "LastUsed"), "");
    EXPECT_EQ(Get(here, "Items", "X2", "Description"), "mine");
    EXPECT_EQ(Get(here, "Items", "gone", "Description"), "<none>");

    // Once the defaults agree no second question is asked.
    Put(here, "Misc", "Tax", {{"DefaultRate", "2"}});
    EXPECT_FALSE(BusinessDefaultRatesDiffer(here.c_str(), other.c_str()));
}

TEST_F(BusinessImportsTest, WithoutTaxesItemsHaveNoTaxAndAStopKeepsWhatWasCopied) {
    // With 0 the first check stops the run. X1 is already stored by then and stays, X3 is never
    // reached.
    StopAfter monitor(0);  // asked after the first item
    EXPECT_TRUE(ImportItemsFromBusiness(monitor, here.c_str(), other.c_str(), {"X1", "X3"}, false, false));
    EXPECT_EQ(Get(here, "Items", "X1", "TaxRate"), "1");
    EXPECT_EQ(Get(here, "Items", "X3", "Description"), "<none>");
    // Without the tax flag the tax table stays as it was, with its single entry.
    EXPECT_EQ(Get(here, "Misc", "Tax", "TaxSystem"), "1");

    // Fewer digits cut toward zero, so 1999 and -1999 become 19 and -19 when two digits go. More
    // digits multiply, and a product beyond the 64-bit range is held at INT64_MAX instead of
    // wrapping.
    struct {
        int64_t value;
        int from, to;
        int64_t expected;
    } cases[] = {{1999, 2, 3, 19990}, {1999, 2, 0, 19}, {-1999, 2, 0, -19}, {5, 0, 2, 500}, {INT64_MAX / 2, 0, 2, INT64_MAX}};
    for (auto& c : cases) EXPECT_EQ(ScalePriceDigits(c.value, c.from, c.to), c.expected) << c.value;
}

// Items whose price or quantities are no numbers or beyond the money range stay behind.
TEST_F(BusinessImportsTest, ItemsOutOfRangeAreNotTaken) {
    Put(other, "Items", "H1", {{"Value", "inf"}});
    Put(other, "Items", "H2", {{"Value", "99999999999999999999"}});
    Put(other, "Items", "H3", {{"Value", "100"}, {"Quantity", "nan"}});
    Put(other, "Items", "H4", {{"Value", "100"}, {"WarnQuantity", "1e308"}});
    // The sound item of the set: it shows that the refusals before it do not end the run and that
    // a fractional quantity is accepted.
    Put(other, "Items", "H5", {{"Value", "100"}, {"Quantity", "2.5"}});
    LPlainTaskMonitor monitor;
    ImportItemsFromBusiness(monitor, here.c_str(), other.c_str(), {"H1", "H2", "H3", "H4", "H5"}, false, false);
    // The whole item is refused, not just the bad field: H3 and H4 have a good price and still
    // leave no record.
    for (const char* id : {"H1", "H2", "H3", "H4"}) EXPECT_EQ(Get(here, "Items", id, "Value"), "<none>") << id;
    EXPECT_EQ(Get(here, "Items", "H5", "Quantity"), "2.5");
}

TEST_F(BusinessImportsTest, CustomersArriveWithoutTheirBalanceAndBringTheirGroup) {
    Put(other, "Customers", "C1",
        {{"Balance", "500"}, {"OpeningBalance", "100"}, {"LastInvoice", "12"}, {"Group", "VIP"}, {"SalesPerson", "佐藤"}});
    Put(other, "Customers", "C2", {{"Group", "デフォルト"}, {"Phone", "03"}});
    Put(other, "Customers", "C3", {{"Phone", "theirs"}});
    Put(here, "Customers", "C3", {{"Phone", "mine"}});
    LPlainTaskMonitor monitor;
    EXPECT_FALSE(ImportCustomersFromBusiness(monitor, here.c_str(), other.c_str(), {"C1", "C2", "C3"}));
    // Balances are written as 0 rather than left out, since a missing field would read as empty
    // here.
    EXPECT_EQ(Get(here, "Customers", "C1", "Balance"), "0");
    EXPECT_EQ(Get(here, "Customers", "C1", "OpeningBalance"), "0");
    EXPECT_EQ(Get(here, "Customers", "C1", "LastInvoice"), "");
    // A group or sales person that a customer names is created along with it, except for the
    // default group, which gets no record.
    EXPECT_EQ(Get(here, "CustomerGroups", "VIP", "Type"), "0");
    EXPECT_EQ(Get(here, "CustomerGroups", "デフォルト", "Type"), "<none>");
    EXPECT_EQ(Get(here, "SalesPerson", "佐藤", "Name"), "佐藤");
    EXPECT_EQ(Get(here, "Customers", "C2", "Phone"), "03");
    EXPECT_EQ(Get(here, "Customers", "C3", "Phone"), "mine");
}

TEST_F(BusinessImportsTest, AddressBookPeopleBecomeCustomers) {
    // Four cards: one with organisation, two phones and two addresses, one without an
    // organisation, one sharing the first card's organisation, and one with a 300-letter given
    // name and no family name.
    std::string card = [] {
        auto vcard = [](const std::string& body) { return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n"; };
        return vcard("N:山田;太郎;;;\r\nORG:山田商店\r\nTEL;TYPE=home:09\r\nTEL;TYPE=work:03\r\n"
                     "EMAIL;TYPE=work:w@x.jp\r\nEMAIL;TYPE=home:h@x.jp\r\n") +
               vcard("N:鈴木;花子;;;\r\nTEL;TYPE=home:08\r\n") +
               vcard("N:山田;次郎;;;\r\nORG:山田商店\r\nTEL;TYPE=work:04\r\nEMAIL:jiro@x.jp\r\n"
                     "ADR;TYPE=work:;;丸の内1-1;千代田区;東京都;100-0005;日本\r\n") +
               vcard("N:;" + std::string(300, 'n') + ";;;\r\n");
    }();
    std::string book = dir.Sub("book.vcf");
    testsupport::WriteFile(book, card);
    std::vector<LAddressBookRow> rows = AddressBookReadRows(book.c_str());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "山田商店");
    EXPECT_EQ(rows[0].contact, "山田 太郎") << "a Japanese name family name first";
    EXPECT_EQ(rows[0].contactFirst, "山田") << "addressed by the family name";
    // The work phone is taken although the home phone comes first in the card.
    EXPECT_EQ(rows[0].phone, "03");
    // The home address is put first, against the order in the card.
    EXPECT_EQ(rows[0].email, "h@x.jp, w@x.jp");
    EXPECT_EQ(rows[1].name, "鈴木 花子");  // no organisation: the whole name
    EXPECT_EQ(rows[1].phone, "");          // a home phone only
    EXPECT_EQ(rows[2].email, "jiro@x.jp") << "an address without a type is kept";
    // The postal code has its own line; prefecture, city and street follow without spaces, and the
    // country is dropped.
    EXPECT_EQ(rows[2].address, "〒100-0005\n東京都千代田区丸の内1-1");
    // The given name is cut to 259 bytes; the space before the empty family name remains.
    EXPECT_EQ(rows[3].contact, std::string(259, 'n') + " ") << "a Western name stays given name first";
    EXPECT_EQ(rows[3].name.size(), 259u);

    // A customer already here, to show what a card overwrites and what it leaves.
    Put(here, "Customers", "鈴木 花子", {{"FullAddress", "kept"}, {"Phone", "old"}});
    LProfile profile;
    SelectBusiness(profile, here.c_str());
    std::vector<std::string> refused;
    AddressBookWriteCustomers(profile, rows, refused);
    EXPECT_EQ(Get(here, "Customers", "山田商店", "Contact"), "山田 次郎");  // the later row wins
    EXPECT_EQ(Get(here, "Customers", "山田商店", "Phone"), "04");
    EXPECT_EQ(Get(here, "Customers", "山田商店", "Email"), "jiro@x.jp");
    EXPECT_EQ(Get(here, "Customers", "山田商店", "FullAddress"), "〒100-0005\n東京都千代田区丸の内1-1");
    // The card has no work phone, so the old number is cleared, unlike the address below, which an
    // absent value does not touch.
    EXPECT_EQ(Get(here, "Customers", "鈴木 花子", "Phone"), "");
    EXPECT_EQ(Get(here, "Customers", "鈴木 花子", "FullAddress"), "kept") << "a card without an address";
    ASSERT_EQ(refused.size(), 1u);
    // A refused row is reported by its name and does not keep the other rows from being written.
    EXPECT_EQ(refused[0], rows[3].name);
}

}  // namespace
