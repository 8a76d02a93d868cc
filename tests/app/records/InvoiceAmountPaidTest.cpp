// The amounts paid and refunded that an invoice derives from its customer's payments.
#include <gtest/gtest.h>

#include "app/records/InvoicePayments.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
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

}  // namespace
