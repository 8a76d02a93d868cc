// The amounts paid and refunded that an invoice derives from its customer's payments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoicePayNow.h"
#include "app/records/InvoicePayments.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Payments.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

class AmountPaid : public recordstest::StoreTest {
protected:
    void Payment(LProfile& profile, const char* id, const char* customer, const char* amounts, bool refund = false) {
        LRecordTable payments;
        payments.OpenFolder(profile.dataFolder, "Payments");
        LRecord p;
        payments.OpenOrCreateRecord(p, id);
        p.SetString("Customer", customer);
        p.SetString("InvoiceNumber", "10000");
        p.SetString("InvoiceAmounts", amounts);
        if (refund) p.SetInt("IsRefund", 1);
    }
};

TEST_F(AmountPaid, SumsTheCustomersPaymentsAndReleasesAnOverpayment) {
    LProfile profile;
    Payment(profile, "P1", "C1", "\"6000\"");
    Payment(profile, "P2", "C2", "\"999\"");
    Payment(profile, "R1", "C1", "\"100\"", true);
    LInvoiceRecord invoice;
    profile.recordedInvoices->OpenOrCreateRecord(invoice.record, "10000");
    invoice.record.SetString("Customer", "C1");
    invoice.record.SetInt64("Total", 10000);
    ASSERT_TRUE(invoice.record.Flush());
    EXPECT_EQ(InvoiceComputeAmountPaid(invoice, profile), 6000);
    EXPECT_EQ(invoice.record.GetInt64("AmountPaid", -1), 6000);
    EXPECT_EQ(InvoiceComputeAmountRefunded(invoice, profile), 100);

    Payment(profile, "P3", "C1", "\"6000\"");
    EXPECT_EQ(InvoiceComputeAmountPaid(invoice, profile), 10000);
    EXPECT_EQ(invoice.record.GetInt64("AmountPaid", -1), 10000);
    LRecord stored;
    ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, "10000"));
    EXPECT_EQ(stored.GetInt64("AmountPaid", -1), 10000);
}

// An invoice stored without its refunded amount (an older program's) has it summed from
// the customer's refunds when asked, and stored; a stored amount is taken as it is.
TEST_F(AmountPaid, AMissingRefundedAmountIsSummedAndStoredWhenAsked) {
    LProfile profile;
    Payment(profile, "R1", "C1", "\"300\"", true);
    Payment(profile, "R2", "C2", "\"999\"", true);  // another customer's
    Payment(profile, "P1", "C1", "\"6000\"");        // no refund
    {
        LInvoiceRecord invoice;
        profile.recordedInvoices->OpenOrCreateRecord(invoice.record, "10000");
        invoice.record.SetString("Customer", "C1");
        invoice.record.SetInt64("Total", 10000);
    }
    EXPECT_EQ(300, DocumentGetAmountRefunded(profile, "10000"));
    LRecord stored;
    ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, "10000"));
    EXPECT_EQ(300, stored.GetInt64("AmountRefunded", -1));
    stored.SetInt64("AmountRefunded", 120);
    stored.Close();
    EXPECT_EQ(120, DocumentGetAmountRefunded(profile, "10000"));
    EXPECT_EQ(0, DocumentGetAmountRefunded(profile, "404"));
}

// The mend after a recording stopped part way: every amount summed again from what the
// payments, refunds and credit notes apply (a credit set against refunds lowers the
// refunded amount), whatever the invoice held, and the same again on a second run.
TEST_F(AmountPaid, AppliedAmountsAreSummedAgainFromPaymentsRefundsAndCreditNotes) {
    LProfile profile;
    Payment(profile, "P1", "C1", "\"6000\"");
    Payment(profile, "P2", "C2", "\"999\"");  // another customer's payment names it too
    Payment(profile, "R1", "C1", "\"300\"", true);
    LRecordTable notes;
    notes.OpenFolder(profile.dataFolder, "CreditNotes");
    LRecord note;
    notes.OpenOrCreateRecord(note, "CN1");
    note.SetString("Customer", "C1");
    note.SetString("InvoiceNumbers", "10000,10000");
    note.SetString("InvoiceAmounts", "\"500\",\"-100\"");
    note.Flush();
    for (const char* id : {"10000", "10001"}) {
        LInvoiceRecord invoice;
        profile.recordedInvoices->OpenOrCreateRecord(invoice.record, id);
        invoice.record.SetString("Customer", "C1");
        invoice.record.SetInt64("Total", 10000);
        invoice.record.SetInt64("AmountPaid", 7777);
        invoice.record.SetInt64("AmountRefunded", 55);
        ASSERT_TRUE(invoice.record.Flush());
    }
    const char* customers[] = {"C1"};
    for (int round = 0; round < 2; round++) {
        InvoicesRecomputeAppliedAmounts(profile, customers, 1, nullptr, 0);
        LRecord invoice;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(invoice, "10000"));
        EXPECT_EQ(6000 + 999 + 500, invoice.GetInt64("AmountPaid", -1)) << round;
        EXPECT_EQ(300 - 100, invoice.GetInt64("AmountRefunded", -1)) << round;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(invoice, "10001"));
        EXPECT_EQ(0, invoice.GetInt64("AmountPaid", -1)) << round;
        EXPECT_EQ(0, invoice.GetInt64("AmountRefunded", -1)) << round;
    }
}

// A payment the store cannot write leaves the invoice as unpaid as it was.
TEST_F(AmountPaid, APaymentThatCannotBeStoredTakesNothingFromTheInvoice) {
    LProfile profile;
    LInvoiceRecord invoice;
    profile.recordedInvoices->OpenOrCreateRecord(invoice.record, "10000");
    invoice.record.SetString("Customer", "C1");
    invoice.record.SetString("Date", "2024-03-01");
    invoice.record.SetInt64("Total", 500);
    ASSERT_TRUE(invoice.record.Flush());
    invoice.record.Reset();
    // Where the payments live, a file: no payment record can be written.
    std::string payments = std::string(profile.dataFolder) + "/Payments";
    rmdir(payments.c_str());
    FILE* blocker = fopen(payments.c_str(), "w");
    ASSERT_NE(nullptr, blocker);
    fclose(blocker);
    LPlainTaskMonitor monitor;
    EXPECT_EQ(kInvoicePayNotStored, InvoicePayNow(profile, "10000", InvoicePayAmount::StillDue, "現金", "", monitor,
                                                  nullptr));
    LRecord stored;
    ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, "10000"));
    EXPECT_EQ(0, stored.GetInt64("AmountPaid", 0));
}

}  // namespace
