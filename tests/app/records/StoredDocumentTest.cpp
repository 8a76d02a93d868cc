// The one reading of a stored document: its row count bounded by the rows it holds and
// the row cap, and the stored values that make it read as damaged.
#include <gtest/gtest.h>

#include <string>

#include "app/records/ItemRows.h"
#include "app/records/StoredDocument.h"
#include "framework/store/LRecord.h"
#include "support/TempDir.h"

namespace {

TEST(StoredDocument, RowCountAndDamageOfStoredTexts) {
    testsupport::TempDir dir;
    std::string manyRows;
    for (int n = 1; n <= kMaxItemRows + 5; n++) manyRows += "&Item" + std::to_string(n) + "Qty=1";
    struct Case {
        std::string bytes;
        int rows;
        bool damaged;
    } const cases[] = {
        {"ItemCount=2&Item1Qty=1&Item1UnitValue=100&Item2Qty=2.5&Item2UnitValue=40&Total=200", 2, false},
        {"ItemCount=2147483647", 0, true},
        {"ItemCount=100000000&Item1Qty=1&Item2Qty=1", 2, true},
        {"ItemCount=3&Item1Qty=1", 1, false},  // a count beyond the rows held reads the rows held
        {"ItemCount=-5&Item1Qty=1", 0, true},
        {"ItemCount=many&Item1Qty=1", 0, true},
        {"ItemCount=" + std::to_string(kMaxItemRows + 5) + manyRows, kMaxItemRows, true},
        {"ItemCount=1&Item1Qty=inf&Item1UnitValue=1", 1, true},
        {"ItemCount=1&Item1Qty=nan", 1, true},
        {"ItemCount=1&Item1Qty=1e5", 1, true},
        {"ItemCount=1&Item1Qty=1&Item1Discount=-1e308", 1, true},
        {"ItemCount=1&Item1Qty=10000000&Item1UnitValue=999999999999999", 1, true},  // line beyond the range
        {"ItemCount=1&Item1Qty=1&Item1UnitValue=99999999999999999999", 1, true},
        {"ItemCount=1&Item1Qty=1&Item1UnitValue=100&Item1UnitValueDigits=4", 1, false},
        {"ItemCount=0&Total=9223372036854775807", 0, true},
        {"ItemCount=0&AmountPaid=-1e308", 0, true},
        {"ItemCount=0&TaxAmountCount=1&TaxAmount1=nan", 0, true},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        std::string path = dir.Sub("d.dat");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        LRecord document;
        ASSERT_TRUE(document.ReadFile(path.c_str())) << c.bytes;
        EXPECT_EQ(DocumentRowCount(document), c.rows) << c.bytes.substr(0, 80);
        EXPECT_EQ(DocumentIsDamaged(document, 0), c.damaged) << c.bytes.substr(0, 80);
    }
}

}  // namespace
