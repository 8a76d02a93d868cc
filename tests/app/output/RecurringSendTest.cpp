// Recurring profiles whose action is fax or e-mail really send through the program's
// output: the invoice is recorded, the document reaches the gateway or the customer,
// and a refused send leaves the invoice recorded with the failure line in its history.
#include <gtest/gtest.h>

#include "OutputFixture.h"
#include "app/output/DocumentRecurringOutput.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "framework/core/LDate.h"
#include "framework/core/LPlainTaskMonitor.h"

using namespace outputtest;

namespace {

// Pins the clock to one day and runs a due recurring profile, once per way of sending, against a
// local mail sink. The fixture sets the clock and output hooks and stores customer C1 with an
// address and a fax number; each test then starts the sink, sets the gateway, writes profile RCR1
// and runs it. The sink shows what was sent and recordedInvoices what was recorded, while the
// history line is read from RCR1 and not from the new invoice. TearDown has to clear both hooks,
// since they outlive the fixture.
time_t Now() {
    time_t t = 0;
    LDateFromText(t, "2024-04-20");
    return t + 12 * 3600;
}

class RecurringSend : public OutputFixture {
protected:
    void SetUp() override {
        OutputFixture::SetUp();
        RecurringSetClock(Now);
        InstallDocumentRecurringOutput();
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord c;
        customers.OpenOrCreateRecord(c, "C1");
        c.SetString("Email", "c1@customer.test");
        c.SetString("Fax", "03-1234-5678");
        ASSERT_TRUE(customers.WriteRecord(c));
    }
    void TearDown() override {
        RecurringSetClock(nullptr);
        RecurringSetOutput(nullptr);
        OutputFixture::TearDown();
    }
    // A monthly profile last run on 2024-03-15: one period is due on 2024-04-20.
    void MakeProfile(LDocumentRecord& recurring, int action) {
        profile.recurringInvoices->OpenOrCreateRecord(recurring.record, "RCR1");
        LRecord& r = recurring.record;
        r.SetString("Customer", "C1");
        testsupport::SetNumberedItemLines(r, 1);
        r.SetInt64("Total", 1000);
        r.SetString("RecurStart", "2024-01-15");
        r.SetString("RecurLast", "2024-03-15");
        // After 15 March the next monthly dates are 15 April, already past on the test's clock,
        // and 15 May, still ahead, so one run is due.
        r.SetInt("RecurInterval", 2);
        r.SetInt("RecurAction", action);
        ASSERT_TRUE(r.Flush());
    }
    std::string History() {
        LRecord r;
        LStringLongTemplate<char> log;
        if (profile.recurringInvoices->OpenRecord(r, "RCR1")) r.GetLongString("InvLog", "", log);
        return log.GetText();
    }
    LPlainTaskMonitor monitor;
};

TEST_F(RecurringSend, FaxAndEmailProfilesSendTheirInvoice) {
    StartSink();
    LSettingsSetString(kSettingsCurrentUser, "Fax", "Gateway", "fax.test");
    LInvoiceRecord recurring;
    MakeProfile(recurring, kRecurFax);
    EXPECT_EQ(RunDueRecurringInvoice(monitor, profile, recurring), 1);
    ASSERT_EQ(Delivered(), 1);
    EXPECT_TRUE(Has(Envelope(1), "03-1234-5678@fax.test"));
    // Called for its effect: AttachmentText takes no number and reads the message checked last.
    Check(1);
    EXPECT_TRUE(Has(AttachmentText(), "10000")) << AttachmentText();
    EXPECT_TRUE(profile.recordedInvoices->RecordExists("10000"));
    EXPECT_TRUE(Has(History(), "がファックス送信されました（送信先：03-1234-5678）")) << History();

    LInvoiceRecord mailed;
    // Writes RecurLast back to 2024-03-15, so the same RCR1 is due a second time; its invoice then
    // takes the next number, 10001.
    MakeProfile(mailed, kRecurEmail);
    EXPECT_EQ(RunDueRecurringInvoice(monitor, profile, mailed), 1);
    ASSERT_EQ(Delivered(), 2);
    EXPECT_TRUE(Has(Envelope(2), "c1@customer.test"));
    std::string seen = Check(2);
    EXPECT_TRUE(Has(seen, "ACME請求書（10001）")) << seen;
    EXPECT_TRUE(Has(seen, "ACME-請求書-10001.pdf"));
}

TEST_F(RecurringSend, ARefusedFaxLeavesTheInvoiceRecordedWithTheFailureLine) {
    StartSink();
    // A well-formed host name, so the refusal comes from the mail server and not from the check
    // made before sending.
    LSettingsSetString(kSettingsCurrentUser, "Fax", "Gateway", "refused.fax.test");
    LInvoiceRecord recurring;
    MakeProfile(recurring, kRecurFax);
    RunDueRecurringInvoice(monitor, profile, recurring);
    EXPECT_EQ(Delivered(), 0);
    EXPECT_TRUE(profile.recordedInvoices->RecordExists("10000"));
    EXPECT_TRUE(Has(History(), "のファックス送信に失敗しました（送信先：03-1234-5678）")) << History();
}

}  // namespace
