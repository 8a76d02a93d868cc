// Customer record utilities: the full address and its cache, the customer name list and the statement e-mail's attachment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/records/CustomerUtilities.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringListTemplate.h"
#include "support/TempDir.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

class CustomerUtilitiesTest : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Comes before OpenFolder, which needs the profile.dataFolder of the selected business.
        SelectBusiness(profile, Folder().c_str());
        customers.OpenFolder(profile.dataFolder, "Customers");
    }
    std::string Get(const char* id, const char* key) {
        LRecord record;
        if (!customers.OpenRecord(record, id)) return "<missing>";
        LStringLongTemplate<char> text;
        record.GetLongString(key, "<none>", text);
        return text.GetText();
    }

    LProfile profile;
    LRecordTable customers;
};

// Composing the address is a read: the record is never written, so a record that has no
// cache keeps none (a damaged value elsewhere in it would be rewritten by a save).
TEST_F(CustomerUtilitiesTest, FullAddressJoinsThePartsAndLeavesTheRecordAsItWas) {
    struct Case {
        const char *street, *city, *state, *zip, *country, *expected;
    } cases[] = {
        {"1-2-3 Chiyoda", "Tokyo", "", "100-0001", "Japan", "1-2-3 Chiyoda\r\nTokyo、100-0001\r\nJapan"},
        {"", "", "CA", "94000", "", "CA、94000\r\n"},
        {"Main St", "", "", "", "", "Main St\r\n"},
        {"", "", "", "", "", ""},
    };
    // The cases become records C0 to C3 in order; the cache check after the loop relies on C0
    // being the Tokyo address.
    int n = 0;
    for (const Case& c : cases) {
        std::string id = "C" + std::to_string(n++);
        {
            // The block closes this record before its file is read and opened again below.
            LRecord customer;
            customers.OpenOrCreateRecord(customer, id.c_str());
            customer.SetString("ShippingAddress", c.street);
            customer.SetString("ShipCity", c.city);
            customer.SetString("ShipState", c.state);
            customer.SetString("ShipZIPCode", c.zip);
            customer.SetString("ShipCountry", c.country);
            customer.SetString("Balance", "1%E");
            ASSERT_TRUE(customers.WriteRecord(customer));
        }
        std::string path = Folder() + "/Customers/" + id + ".dat";
        // Taken after the write and before the address is composed, so a later save of any kind
        // would show as a difference in the bytes.
        std::string stored = testsupport::ReadFile(path);
        LStringLongTemplate<char> out;
        {
            LRecord customer;
            ASSERT_TRUE(customers.OpenRecord(customer, id.c_str()));
            RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                                 "FullShipAddress", out);
            // Checked while the record is still open: a dirty record could be written when it goes
            // out of scope, and the file comparison below would then fail.
            EXPECT_FALSE(customer.IsDirty()) << id;
        }
        EXPECT_STREQ(out.GetText(), c.expected) << id;
        EXPECT_EQ(testsupport::ReadFile(path), stored) << id << ": the record file is left as it was";
        EXPECT_EQ(Get(id.c_str(), "FullShipAddress"), "<none>") << id;
    }

    LRecord customer;
    customers.OpenRecord(customer, "C0");
    // With a cached text present the parts are not joined: C0 now says Osaka, yet the result is
    // the imported text, without Osaka or the stored street.
    customer.SetString("FullShipAddress", "Imported\r\nText");
    customer.SetString("ShipCity", "Osaka");
    LStringLongTemplate<char> out;
    EXPECT_TRUE(RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode",
                                     "ShipCountry", "FullShipAddress", out));
    EXPECT_STREQ(out.GetText(), "Imported\r\nText") << "the cache wins over changed parts";
}

TEST_F(CustomerUtilitiesTest, NamesListLeavesOutInactiveCustomersWhenAsked) {
    for (const char* id : {"A", "B", "C"}) {
        LRecord customer;
        customers.OpenOrCreateRecord(customer, id);
        // There is no explicit write here; the lists below depend on the flag being stored when
        // the record goes out of scope at the end of each turn.
        customer.SetBool("Active", strcmp(id, "B") != 0);
    }
    LStringList all, active;
    CollectCustomerNames(profile, all, false);
    CollectCustomerNames(profile, active, true);
    EXPECT_EQ(all.GetCount(), 3u);
    ASSERT_EQ(active.GetCount(), 2u);
    // The count of two does not tell who was left out; this shows it was B, the one customer
    // stored as inactive.
    for (uint64_t i = 0; i < active.GetCount(); i++) EXPECT_STRNE(active.Get(i), "B");
}

struct Sent {
    std::string rendered, prepared, replyTo, recipient;
    bool existedWhenSent = false;
};
// The send callback captures nothing, so it leaves what it saw here. The texts are copied into
// strings to be compared after the call has returned.
Sent g_sent;

TEST_F(CustomerUtilitiesTest, StatementIsRenderedNamedSentAndRemoved) {
    char path[260];
    // An empty name falls back to one built from the thread id, so the expected text is put
    // together from gettid() at run time.
    StatementAttachmentPath("", path);
    EXPECT_NE(strstr(path, ("/Orvanta" + std::to_string(gettid()) + ".pdf").c_str()), nullptr) << path;
    // Slashes in the name become hyphens, so "../Acme/Statement" ends as the single file name
    // "..-Acme-Statement.pdf" and cannot lead into another folder.
    StatementAttachmentPath("../Acme/Statement", path);
    EXPECT_NE(strstr(path, "/..-Acme-Statement.pdf"), nullptr) << path;
    EXPECT_EQ(strchr(strstr(path, "..-Acme"), '/'), nullptr);

    LStatementEmailJob job;
    strcpy(job.recipient, "ito@example.com");
    job.subject.SetText("Statement");
    job.render = [](const char* file, const LStatementEmailJob&) {
        FILE* pdf = fopen(file, "w");
        if (!pdf) return false;
        fputs("%PDF-1.4\n", pdf);
        fclose(pdf);
        return true;
    };
    job.send = [](LTaskMonitor&, const LStatementEmailMessage& message) {
        g_sent.rendered = message.renderedPdf;
        g_sent.prepared = message.preparedAttachment;
        g_sent.recipient = message.recipient;
        // The file has to be looked for during the send, because it is removed by the time
        // EmailDocumentPdfToCustomer returns.
        g_sent.existedWhenSent = access(message.renderedPdf, F_OK) == 0;
        // An arbitrary result; getting 7 back from the call shows that the sender's own result is
        // passed on.
        return 7;
    };
    LPlainTaskMonitor monitor;
    EXPECT_EQ(EmailDocumentPdfToCustomer(monitor, job), 7);
    EXPECT_TRUE(g_sent.existedWhenSent);
    EXPECT_NE(g_sent.rendered.find("/Orvanta"), std::string::npos);
    EXPECT_EQ(g_sent.recipient, "ito@example.com");
    EXPECT_NE(access(g_sent.rendered.c_str(), F_OK), 0) << "the rendered file is removed";

    // A prepared attachment is sent as it is and nothing is rendered.
    strcpy(job.attachmentPath, "/tmp/ready.pdf");
    // The render callback is still set, so the empty rendered path below shows that it was passed
    // over. The attachment need not exist, since this sender does not open it.
    EXPECT_EQ(EmailDocumentPdfToCustomer(monitor, job), 7);
    EXPECT_EQ(g_sent.prepared, "/tmp/ready.pdf");
    EXPECT_EQ(g_sent.rendered, "");
}

}  // namespace
