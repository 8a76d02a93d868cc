// The X12 810 export: the exact text of one invoice (clock and counter fixed), the
// number forms, the checks of the typed identifiers, and the overwrite question of a
// multiple export.
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/records/EditorTotals.h"
#include "app/reports/EdiExport.h"
#include "app/reports/EdiWriter.h"
#include "framework/core/LSettings.h"
#include "framework/core/LUserFileMode.h"
#include "tests/app/reports/CsvImportFixture.h"
#include "tests/support/AwkwardDiscounts.h"

namespace reportstest {
namespace {

// What the two callbacks answer and how often they were called. The order of values must match the
// fields array in Fill, and the cases of TypedIdentifiersAreChecked index into it too. The
// asterisk in PARTNER*1 is the X12 element separator and must come out as a space in the ISA.
struct Details {
    const char* values[6] = {"ZZ", "ORVANTA", "01", "PARTNER*1", "SND", "RCV"};
    int asked = 0;
    int overwriteQuestions = 0;
    bool overwriteAnswer = false;
};

// Stands in for the dialog that asks for the identifiers. The context is the Details passed along
// with the callback, and returning true lets the export go on.
bool Fill(EdiInvoiceExport& record, void* context) {
    Details& d = *static_cast<Details*>(context);
    d.asked++;
    char* fields[] = {record.senderQualifier, record.senderId, record.receiverQualifier,
                      record.receiverId, record.appSenderCode, record.appReceiverCode};
    // The one size is used for all six fields, so each of them must hold at least kShortTextSize
    // bytes.
    for (int i = 0; i < 6; i++) snprintf(fields[i], kShortTextSize, "%s", d.values[i]);
    return true;
}

// Checks the wording of the question, counts it and gives the answer the test has set beforehand.
bool Answer(const char* text, void* context) {
    Details& d = *static_cast<Details*>(context);
    EXPECT_STREQ(text, "選択したフォルダ内に同名のEDIファイルがあります。既存のファイルを上書きしますか？");
    d.overwriteQuestions++;
    return d.overwriteAnswer;
}

class EdiExportTest : public CsvImportTest {
protected:
    void SetUp() override {
        CsvImportTest::SetUp();
        // The remembered mask lives outside the fixture, so it is saved here and put back in
        // TearDown; otherwise later tests in the process would run with 022.
        userMask = LUserUmask();
        LUserUmaskRemember(022);
        // The colon and the slash are there for the file name, which must drop them, while the N1
        // segment keeps them.
        Put("Misc", "Company", {{"Name", "Orvanta: Shop/JP"}});
        // The three items differ in their price digits: 12345 with 2 digits is 123.45, 12345 with
        // 0 is 12345.00 and 1500 with 3 is 1.50. Item 2 has no description, so no PID segment
        // follows its IT1.
        Put("Invoices", "INV-7", {{"Date", "2024-04-10"}, {"Customer", "Acme"}, {"CustomerPO", "PO-1"},
                                  {"PaymentTermsDays", "30"}, {"ItemCount", "3"}, {"Total", "1234567"},
                                  {"Item1Code", "A1"}, {"Item1Description", "Pen *blue*"}, {"Item1Qty", "2"},
                                  {"Item1UnitValue", "12345"}, {"Item1UnitValueDigits", "2"},
                                  {"Item2Code", "B2"}, {"Item2Qty", "1.5"}, {"Item2UnitValue", "12345"},
                                  {"Item2UnitValueDigits", "0"},
                                  {"Item3Code", "C3"}, {"Item3Description", "Ink~"}, {"Item3Qty", "1"},
                                  {"Item3UnitValue", "1500"}, {"Item3UnitValueDigits", "3"}});
    }
    // The fixed time gives the 240430 and 0905 of the envelope; without it the exact text could
    // not be compared.
    int Export(const char* number, const std::string& path, char* message) {
        return ExportInvoiceEdiFile(profile, number, Fill, &details, path.c_str(), At("2024-04-30", "09:05:00"),
                                    message);
    }
    void TearDown() override {
        LUserUmaskRemember(userMask);
        CsvImportTest::TearDown();
    }
    Details details;
    mode_t userMask = 022;
};

TEST_F(EdiExportTest, TheFileIsConformingX12WithItsLinesInTheInvoicesOrder) {
    char path[kShortTextSize], message[kShortTextSize];
    EdiExportFilePath(path, profile, "INV-7", home.Home().c_str());
    EXPECT_EQ(std::string(path), home.Home() + "/Orvanta ShopJP_edi_INV-7.txt")
        << "colons and slashes leave the file name";
    snprintf(path, sizeof path, "%s/inv7.txt", home.Home().c_str());
    ASSERT_EQ(Export("INV-7", path, message), kEdiWritten) << message;
    // The due date in ITD is 10 April plus 30 days, 20240510. SE counts the segments from ST to
    // itself, 12 here, so adding or dropping a segment changes that number too. Separators inside
    // the texts become spaces, as in "Pen  blue ".
    const char* expected =
        "ISA*00*          *00*          *ZZ*ORVANTA        *01*PARTNER 1      *240430*0905*U*00401*000000001*0*P*>~\r\n"
        "GS*IN*SND*RCV*20240430*0905*1*X*004010~\r\n"
        "ST*810*0001~\r\n"
        "BIG*20240410*INV-7**PO-1****00*NA~\r\n"
        "N1*VN*Orvanta: Shop/JP~\r\n"
        "N1*BT*Acme~\r\n"
        "ITD*03*03****20240510*30~\r\n"
        "IT1*A1*2.00*UN*123.45~\r\n"
        "PID*F*08***Pen  blue ~\r\n"
        "IT1*B2*1.50*UN*12345.00~\r\n"
        "IT1*C3*1.00*UN*1.50~\r\n"
        "PID*F*08***Ink ~\r\n"
        "TDS*1234567~\r\n"
        "SE*12*0001~\r\n"
        "GE*1*1~\r\n"
        "IEA*1*000000001~\r\n";
    std::string text = ReadAll(path);
    EXPECT_EQ(text, expected);
    // The 106 characters before the line break include the closing tilde.
    EXPECT_EQ(text.find("\r\n"), 106u) << "the ISA is fixed-width";
    // The user's document: the mode their own mask (022 here) gives a new file.
    struct stat st;
    ASSERT_EQ(stat(path, &st), 0);
    // A new file starts from 0666, and taking away 022 leaves 0644.
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // The counter rises by one per file; a yen invoice's total is in hundredths.
    Options({{"CurrencyDigits", "0"}});
    // 10000 yen have no decimals, so TDS, which counts in hundredths, shows 1000000.
    Put("Invoices", "JPY-1", {{"Date", "2024-04-10"}, {"Customer", "Kato"}, {"PaymentTerms", "1"}, {"Total", "10000"}});
    ASSERT_EQ(Export("JPY-1", path, message), kEdiWritten);
    text = ReadAll(path);
    EXPECT_NE(text.find("*000000002*0*P*>~"), std::string::npos);
    EXPECT_NE(text.find("TDS*1000000~"), std::string::npos);
    EXPECT_EQ(text.find("ITD"), std::string::npos) << "terms below 2 write no ITD";
}

// The elements of every segment of an X12 text whose name is tag.
std::vector<std::vector<std::string>> Segments(const std::string& text, const std::string& tag) {
    std::vector<std::vector<std::string>> out;
    // A segment ends at the tilde and the line break, three characters, which the step to the next
    // one skips. Text after the last terminator is ignored.
    for (size_t at = 0, end; (end = text.find("~\r\n", at)) != std::string::npos; at = end + 3) {
        std::vector<std::string> elements;
        std::string segment = text.substr(at, end - at);
        // Empty elements are kept, so an index equals the element's position: in
        // IT1*A1*2.00*UN*123.45 the quantity is at 2 and the price at 4.
        for (size_t from = 0, star;; from = star + 1) {
            star = segment.find('*', from);
            // For the last element star is npos, which as a length means the rest of the segment.
            elements.push_back(segment.substr(from, star == std::string::npos ? star : star - from));
            if (star == std::string::npos) break;
        }
        if (elements[0] == tag) out.push_back(elements);
    }
    return out;
}

// Hundredths of a decimal element ("1234.5678" -> 123457), half away from zero.
int64_t Hundredths(long double value) { return std::llround(value * 100); }

// Yen invoices with a percentage discount line over awkward amounts at both rates,
// line discounts, untaxed lines and shipping: the lines (the discount line and the lines
// with their own discount at the amounts the totals count), the tax rows and the
// shipping charge add up to TDS01, as an 810 reader adds them up.
TEST_F(EdiExportTest, TheLinesTaxesAndChargeAddUpToTheTotal) {
    Options({{"CurrencySymbol", "¥"}, {"CurrencyDigits", "0"}});
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    ASSERT_TRUE(testsupport::WriteBothRates(misc));
    LRecordTable invoices;
    invoices.OpenFolder(profile.dataFolder, "Invoices");
    int n = 0;
    for (const testsupport::AwkwardDiscount& c : testsupport::AwkwardDiscounts()) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the option would otherwise carry over from the case
        // before.
        Options({{"DontShowDiscountColumn", c.lineDiscounts ? "0" : "1"}});
        // A number of its own for each case keeps the invoices and their files apart.
        std::string number = "D-" + std::to_string(++n);
        LRecord tax;
        misc.OpenRecord(tax, "Tax");
        LInvoiceRecord invoice;
        invoices.BindRecord(invoice.record, number.c_str());
        invoice.record.SetString("Date", "2024-04-10");
        invoice.record.SetString("Customer", "Acme");
        // Shipping and its tax go on the record before the rows are stored, so that a total worked
        // out with the rows can include them.
        invoice.record.SetInt64("ShippingCosts", c.shipping);
        DocumentSetShippingTax(tax, c.shippingTaxEntry, invoice.record);
        testsupport::StorePostedRows(profile.dataFolder, profile.currencyFormat, invoice, c.rows, c.percent, true);
        // The export is given just the number and reads the invoice from the store, so the record
        // must be written first.
        ASSERT_TRUE(invoices.WriteRecord(invoice.record));

        std::string path = home.Home() + "/" + number + ".txt";
        char message[kShortTextSize];
        ASSERT_EQ(Export(number.c_str(), path, message), kEdiWritten) << message;
        std::string text = ReadAll(path);
        // Kept as whole hundredths, with each amount rounded before it is added, so the comparison
        // with TDS can be exact.
        int64_t sum = 0;
        auto lines = Segments(text, "IT1");
        // One IT1 for each row and one more for the percentage discount, which comes last.
        ASSERT_EQ(lines.size(), c.rows.size() + 1);
        for (const auto& it1 : lines) sum += Hundredths(std::stold(it1[2]) * std::stold(it1[4]));
        EXPECT_LT(std::stold(lines.back()[4]), 0) << "the discount line takes off";
        auto taxes = Segments(text, "TXI");
        EXPECT_EQ(taxes.size(), 2u);
        for (const auto& txi : taxes) sum += Hundredths(std::stold(txi[2]));
        // The charge is already written in whole hundredths, unlike the decimal amounts in IT1 and
        // TXI, so it is added without conversion.
        for (const auto& sac : Segments(text, "SAC")) sum += std::stoll(sac[5]);
        auto tds = Segments(text, "TDS");
        ASSERT_EQ(tds.size(), 1u);
        EXPECT_EQ(sum, std::stoll(tds[0][1])) << text;
        // The stored total is in whole yen, hence the factor of 100.
        EXPECT_EQ(std::stoll(tds[0][1]), invoice.record.GetInt64("Total", 0) * 100);
        EXPECT_EQ(Segments(text, "SAC").size(), c.shipping ? 1u : 0u);
    }
}

TEST_F(EdiExportTest, UnknownOrOverlongNumbersAndUnwritableFilesFailWithoutAFile) {
    char message[kShortTextSize];
    std::string path = home.Home() + "/x.txt";
    EXPECT_EQ(Export("NOPE", path, message), kEdiFailed);
    EXPECT_NE(std::string(message).find("NOPE"), std::string::npos);
    // This invoice exists, so the failure comes from its number of 24 characters and not from a
    // missing record.
    Put("Invoices", "N12345678901234567890123", {{"Date", "2024-04-10"}});
    EXPECT_EQ(Export("N12345678901234567890123", path, message), kEdiFailed);
    // Neither of the two failures above may leave a file at the path.
    EXPECT_EQ(access(path.c_str(), F_OK), -1);
    // The invoice is good this time; only the missing folder makes the export fail, and the
    // message must say that the file cannot be written.
    EXPECT_EQ(Export("INV-7", home.Home() + "/no/such/folder/x.txt", message), kEdiFailed);
    EXPECT_NE(std::string(message).find("書き込めません"), std::string::npos);
}

TEST_F(EdiExportTest, TypedIdentifiersAreChecked) {
    // The refused column is the code EdiValidateDetails returns, 0 for accepted. The cases cover
    // wrong lengths, an empty identifier and the separators * ~ > inside a value; the last one
    // shows that 15 characters still pass as a receiver code.
    struct Case {
        int field;
        const char* value;
        int refused;
    } cases[] = {
        {0, "ABC", 104}, {0, "Z", 104}, {1, "1234567890123456", 106}, {1, "", 106},
        {3, "A~B", 112}, {4, "S>N", 115}, {5, "R*", 117}, {2, "0*", 110}, {5, "123456789012345", 0},
    };
    for (const Case& c : cases) {
        Details d;
        // The default PARTNER*1 contains a separator, so it is replaced to leave the field under
        // test as the only possible fault.
        d.values[3] = "PARTNER";
        d.values[c.field] = c.value;
        EdiInvoiceExport record;
        // Fill writes only the six text fields, so the record is reset first.
        EdiInvoiceExportReset(record);
        Fill(record, &d);
        char message[kShortTextSize];
        EXPECT_EQ(EdiValidateDetails(record, message), c.refused) << c.value;
        // A message must be there exactly when the details are refused.
        EXPECT_EQ(message[0] != 0, c.refused != 0) << c.value;
    }
}

TEST_F(EdiExportTest, ExistingFilesAreAskedAboutOnceAndTheFolderIsKept) {
    Put("Invoices", "INV-8", {{"Date", "2024-04-10"}, {"Customer", "Acme"}});
    Put("Invoices", "INV-9", {{"Date", "2024-04-10"}, {"Customer", "Acme"}});
    std::string folder = home.Home();
    for (const char* number : {"INV-7", "INV-8"}) {
        char path[kShortTextSize];
        // The old files are named by the same function the export uses, so they really collide.
        EdiExportFilePath(path, profile, number, folder.c_str());
        std::ofstream(path) << "old";
    }
    LStringListTemplate<char> numbers, messages;
    for (const char* number : {"INV-7", "INV-8", "INV-9"}) numbers.Add(number);
    details.overwriteAnswer = false;
    // INV-7 and INV-8 exist and are skipped after one question for both; only INV-9 is written,
    // hence 1.
    EXPECT_EQ(ExportInvoiceEdiFiles(profile, numbers, folder.c_str(), Fill, Answer, &details, gNow, messages), 1);
    EXPECT_EQ(details.overwriteQuestions, 1);
    char path[kShortTextSize];
    EdiExportFilePath(path, profile, "INV-8", folder.c_str());
    EXPECT_EQ(ReadAll(path), "old") << "キャンセル skips both";
    char kept[kShortTextSize];
    // The folder is remembered even though two of the files were declined.
    EdiExportFolder(kept);
    EXPECT_EQ(std::string(kept), folder);

    details.overwriteAnswer = true;
    // Now all three files exist, INV-9 from the first run, and all are written. The question
    // counter goes on from the first run, so 2 means one more question.
    EXPECT_EQ(ExportInvoiceEdiFiles(profile, numbers, folder.c_str(), Fill, Answer, &details, gNow, messages), 3);
    EXPECT_EQ(details.overwriteQuestions, 2);
    // Searching backwards from position 0 can match only at the start, so this checks that the new
    // text begins with ISA*.
    EXPECT_EQ(ReadAll(path).rfind("ISA*", 0), 0u);
    // The list served both runs, so a declined file is not reported as an error either.
    EXPECT_EQ(messages.GetCount(), 0u);
}

TEST(EdiNumbers, UnitValuesAndTotalsComeFromTheIntegers) {
    // The text has at least two decimals and more only when needed: 7 with 1 digit is padded to
    // 0.70, 1500 with 3 is cut to 1.50, and 12345 with 4 keeps 1.2345. The -5 shows that the sign
    // survives when the whole part is 0.
    struct Case {
        int64_t value;
        int digits;
        const char* text;
    } cases[] = {{12345, 2, "123.45"}, {12345, 0, "12345.00"}, {1500, 3, "1.50"}, {12345, 4, "1.2345"},
                 {-5, 2, "-0.05"},     {7, 1, "0.70"}};
    for (const Case& c : cases) {
        char out[64];
        EdiFormatUnitValue(c.value, c.digits, out);
        EXPECT_STREQ(out, c.text);
    }
    EXPECT_EQ(EdiHundredths(10000, 0), 1000000);
    // 12.345 is 1234.5 hundredths, and the half is rounded away from zero, to 1235 and, for the
    // negative value, to -1235.
    EXPECT_EQ(EdiHundredths(12345, 3), 1235);
    EXPECT_EQ(EdiHundredths(-12345, 3), -1235);
}

}  // namespace
}  // namespace reportstest
