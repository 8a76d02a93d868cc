// Writes the EDI file of a three-line invoice of a fresh business, at a fixed time, for
// the X12 parser test, and with a third argument that of a yen invoice at both rates
// with a 10 % discount line, line discounts, an untaxed line and shipping:
// edi_sample_writer <data folder> <output file> [<discounted output file>]. Exit 0 written.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "app/records/EditorTotals.h"
#include "app/records/LProfile.h"
#include "app/reports/EdiExport.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/support/AwkwardDiscounts.h"

namespace {
// Passed to both exports below as their callback, with nullptr as the unused second argument. It
// puts the same fixed sender and receiver codes into each record, and snprintf cuts a longer code
// at kShortTextSize.
bool Fill(EdiInvoiceExport& record, void*) {
    snprintf(record.senderQualifier, kShortTextSize, "ZZ");
    snprintf(record.senderId, kShortTextSize, "ORVANTA");
    snprintf(record.receiverQualifier, kShortTextSize, "01");
    snprintf(record.receiverId, kShortTextSize, "123456789");
    snprintf(record.appSenderCode, kShortTextSize, "SND");
    snprintf(record.appReceiverCode, kShortTextSize, "RCV");
    return true;
}

// pairs is a flat list of key, value, key, value, ended by a nullptr in a key's place. The loop
// steps by two, so a key left without its value would carry it past the end.
void Put(LProfile& profile, const char* table, const char* id, const char* const* pairs) {
    LRecordTable records;
    records.OpenFolder(profile.dataFolder, table);
    LRecord record;
    records.OpenOrCreateRecord(record, id);
    for (; pairs[0]; pairs += 2) record.SetString(pairs[0], pairs[1]);
    record.Flush();
}
}  // namespace

int main(int argc, char** argv) {
    // argc counts the program name: 3 means two paths, 4 adds the discounted output file. Wrong
    // usage exits with 2, a failed export with 1.
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: edi_sample_writer <data folder> <output file> [<discounted output file>]\n");
        return 2;
    }
    // Set before any time is converted, so that local times don't depend on the machine's zone.
    setenv("TZ", "UTC", 1);
    mkdir(argv[1], 0700);
    LProfile profile;
    SelectBusiness(profile, argv[1]);
    const char* company[] = {"Name", "Orvanta Shop", nullptr};
    Put(profile, "Misc", "Company", company);
    // ItemCount matches the numbered Item groups. The asterisks in the first description are the
    // usual X12 element separator, the second item has no description, and 12345 appears with both
    // 2 and 0 digits.
    const char* invoice[] = {"Date", "2024-04-10", "Customer", "Acme", "CustomerPO", "PO-1",
                             "PaymentTermsDays", "30", "ItemCount", "3", "Total", "1234567",
                             "Item1Code", "A1", "Item1Description", "Pen *blue*", "Item1Qty", "2",
                             "Item1UnitValue", "12345", "Item1UnitValueDigits", "2",
                             "Item2Code", "B2", "Item2Qty", "1", "Item2UnitValue", "12345",
                             "Item2UnitValueDigits", "0",
                             "Item3Code", "C3", "Item3Description", "Ink", "Item3Qty", "1",
                             "Item3UnitValue", "1500", "Item3UnitValueDigits", "3", nullptr};
    Put(profile, "Invoices", "INV-7", invoice);
    time_t now = 0;
    LDateTimeFromText(now, "2024-04-30", "09:05:00");
    char message[kShortTextSize];
    int result = ExportInvoiceEdiFile(profile, "INV-7", Fill, nullptr, argv[2], now, message);
    if (result != kEdiWritten) fprintf(stderr, "export failed: %s\n", message);
    // The second invoice is tried only when the first was written and a third path was given.
    if (result != kEdiWritten || argc == 3) return result == kEdiWritten ? 0 : 1;

    // Stored before LoadRegionalOptions runs, and only after INV-7 has been exported; the rows
    // below are posted with profile.currencyFormat.
    const char* yen[] = {"CurrencySymbol", "¥", "CurrencyDigits", "0", "DontShowDiscountColumn", "0", nullptr};
    Put(profile, "Misc", "Options", yen);
    LoadRegionalOptions(profile);
    LRecordTable misc, invoices;
    misc.OpenFolder(profile.dataFolder, "Misc");
    invoices.OpenFolder(profile.dataFolder, "Invoices");
    testsupport::WriteBothRates(misc);
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    LInvoiceRecord discounted;
    invoices.BindRecord(discounted.record, "INV-8");
    discounted.record.SetString("Date", "2024-04-10");
    discounted.record.SetString("Customer", "Acme");
    discounted.record.SetInt64("ShippingCosts", 880);
    DocumentSetShippingTax(tax, 1, discounted.record);
    // Each row is quantity, code, unit price, tax, line discount in percent. 7 x 333 is 2331, less
    // 15 % 1981.35, which falls between whole yen; 3 x 5000 less 10 % is an even 13500.
    testsupport::StorePostedRows(profile.dataFolder, profile.currencyFormat, discounted,
                                 {{"3", "RACK", "5000", testsupport::kTax10, "10"},
                                  {"7", "TEA", "333", testsupport::kTax8, "15"},
                                  {"2", "BOX", "1001", testsupport::kUntaxed, "5"}},
                                 "10", true);
    // Must precede the export, which is given only the profile and the id INV-8, not this record.
    invoices.WriteRecord(discounted.record);
    result = ExportInvoiceEdiFile(profile, "INV-8", Fill, nullptr, argv[3], now, message);
    if (result != kEdiWritten) fprintf(stderr, "export failed: %s\n", message);
    return result == kEdiWritten ? 0 : 1;
}
