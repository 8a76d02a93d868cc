// The customer a document editor records against: a new customer takes the header's
// terms, sales person and country; an existing one only with the editor's "save this
// customer's changes" box (the web form, which has no box, keeps its terms); a customer
// who chose e-mail keeps it as its last method.
#include <gtest/gtest.h>

#include <string>

#include "app/records/DocumentCustomers.h"
#include "app/records/Numbering.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/RecordValues.h"

namespace {

class DocumentCustomersTest : public recordstest::StoreTest {
protected:
    LProfile profile;
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
    }
    void Put(const char* id, const char* key, const char* value) {
        testsupport::PutValue(profile.dataFolder, "Customers", id, key, value);
    }
    std::string Get(const char* id, const char* key) {
        return testsupport::GetValue(profile.dataFolder, "Customers", id, key);
    }
};

}  // namespace

TEST_F(DocumentCustomersTest, TermsAndSalesPersonOnlyForANewCustomerOrWithTheBox) {
    struct Case {
        bool existing;
        bool saveChanges;
        int storedLastMethod;
        const char* terms;       // stored afterwards
        const char* salesPerson;
        const char* country;
        const char* lastMethod;
    } cases[] = {
        {false, false, 0, "1", "山田", "JP", "4"},
        {true, false, 0, "2", "佐藤", "", "4"},
        {true, true, 0, "1", "山田", "", "4"},
        {true, true, 2, "1", "山田", "", "2"},
    };
    for (const Case& c : cases) {
        const char* name = "青葉商店";
        if (c.existing) {
            Put(name, "PaymentTerms", "2");
            Put(name, "SalesPerson", "佐藤");
            Put(name, "Active", "0");
            Put(name, "LastMethod", std::to_string(c.storedLastMethod).c_str());
        }
        LDocumentCustomerSave values;
        values.name = name;
        values.salesPerson = "山田";
        values.address = "東京都";
        values.shipAddress = "";
        values.saveChanges = c.saveChanges;
        values.paymentTerms = 1;
        values.paymentTermsDays = 10;
        values.useForShipping = 1;
        values.countryCode = "JP";
        values.lastMethod = 4;
        ASSERT_TRUE(DocumentSaveCustomer(profile, kKindOrder, values));
        EXPECT_EQ(Get(name, "PaymentTerms"), c.terms) << c.existing << c.saveChanges;
        EXPECT_EQ(Get(name, "SalesPerson"), c.salesPerson) << c.existing << c.saveChanges;
        EXPECT_EQ(Get(name, "CustomerCountryCode"), c.country);
        EXPECT_EQ(Get(name, "LastMethod"), c.lastMethod);
        EXPECT_EQ(Get(name, "FullAddress"), "東京都");
        EXPECT_EQ(Get(name, "FullShipAddress"), "") << "an empty ship-to leaves the stored one";
        EXPECT_EQ(Get(name, "UseForShipping"), "1");
        if (c.existing) EXPECT_EQ(Get(name, "Active"), "1");
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        customers.DeleteRecord(name);
    }
    LDocumentCustomerSave nameless;
    EXPECT_FALSE(DocumentSaveCustomer(profile, kKindOrder, nameless));
}

// One save for every editor; what an existing customer takes from the same header
// differs by kind, and a new customer by where its country comes from.
TEST_F(DocumentCustomersTest, EachKindKeepsItsOwnRulesForTheSameHeader) {
    testsupport::PutValue(profile.dataFolder, "Misc", "Options", "CountryCode", "JP");
    struct Case {
        const char* label;
        int kind;
        bool existing, saveChanges;
        const char* salesPerson;  // typed; stored "佐藤" before
        // stored afterwards
        const char* expectSalesPerson, *address, *terms, *days, *lastMethod, *active, *country;
    } const cases[] = {
        // The invoice editor (no box, so it always passes the box on) updates terms but
        // never an existing customer's sales person.
        {"invoice existing", kKindInvoice, true, true, "山田", "佐藤", "東京都", "2", "45", "2", "1", ""},
        // The invoice page (no box): an existing customer keeps its terms.
        {"invoice page existing", kKindInvoice, true, false, "山田", "佐藤", "東京都", "1", "10", "2", "1", ""},
        {"invoice new", kKindInvoice, false, false, "山田", "山田", "東京都", "2", "45", "4", "", "JP"},
        // Orders and quotes: the box takes terms and sales person, and clears it.
        {"order box", kKindOrder, true, true, "", "", "東京都", "2", "45", "2", "1", ""},
        {"quote box", kKindQuote, true, true, "山田", "山田", "東京都", "2", "45", "2", "1", ""},
        {"order no box", kKindOrder, true, false, "山田", "佐藤", "東京都", "1", "10", "2", "1", ""},
        {"order new", kKindOrder, false, false, "山田", "山田", "東京都", "2", "45", "4", "", "KR"},
        // Credit notes: the address only with the box, an empty sales person never
        // clears, e-mail as last method is overridden, a new customer is active.
        {"note no box", kKindCreditNote, true, false, "山田", "佐藤", "大阪府", "1", "10", "4", "1", ""},
        {"note box", kKindCreditNote, true, true, "", "佐藤", "東京都", "2", "45", "4", "1", ""},
        {"note new", kKindCreditNote, false, false, "山田", "山田", "東京都", "2", "45", "4", "1", "JP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const char* name = "青葉商店";
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        customers.DeleteRecord(name);
        if (c.existing) {
            Put(name, "SalesPerson", "佐藤");
            Put(name, "FullAddress", "大阪府");
            Put(name, "PaymentTerms", "1");
            Put(name, "PaymentTermsDays", "10");
            Put(name, "LastMethod", "2");
            Put(name, "Active", "0");
        }
        LDocumentCustomerSave values;
        values.name = name;
        values.salesPerson = c.salesPerson;
        values.address = "東京都";
        values.saveChanges = c.saveChanges;
        values.paymentTerms = 2;
        values.paymentTermsDays = 45;
        values.countryCode = "KR";
        values.lastMethod = 4;
        ASSERT_TRUE(DocumentSaveCustomer(profile, c.kind, values));
        EXPECT_EQ(Get(name, "SalesPerson"), c.expectSalesPerson);
        EXPECT_EQ(Get(name, "FullAddress"), c.address);
        EXPECT_EQ(Get(name, "PaymentTerms"), c.terms);
        EXPECT_EQ(Get(name, "PaymentTermsDays"), c.days);
        EXPECT_EQ(Get(name, "LastMethod"), c.lastMethod);
        EXPECT_EQ(Get(name, "Active"), c.active);
        EXPECT_EQ(Get(name, "CustomerCountryCode"), c.country);
    }
}
