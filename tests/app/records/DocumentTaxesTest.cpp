// Line amounts and the tax pipeline: lists, bases, exclusive/inclusive, compound and
// combined taxes, document discounts and untaxed lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "framework/store/LRecord.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

#include <cstring>

namespace {

// Lines are numbered from 1 in the record's keys, while the functions under test take indexes from
// 0. A null tax name, a zero discount and negative digits leave their keys absent, which differs
// from storing an empty name. ItemCount only grows, so setting an earlier line again does not cut
// off later ones.
void SetLine(LRecord& doc, int n, double qty, int64_t unit, const char* taxName, double discount = 0,
             int digits = -1) {
    std::string p = "Item" + std::to_string(n);
    doc.SetDouble((p + "Qty").c_str(), qty);
    doc.SetInt64((p + "UnitValue").c_str(), unit);
    if (taxName) doc.SetString((p + "TaxName").c_str(), taxName);
    if (discount != 0) doc.SetDouble((p + "Discount").c_str(), discount);
    if (digits >= 0) doc.SetInt((p + "UnitValueDigits").c_str(), digits);
    if (doc.GetInt("ItemCount", 0) < n) doc.SetInt("ItemCount", n);
}

// Entries: 1 "消費税" 10 %, 2 "軽減税率" 8 %, 3 "QST" combined of GST 5 % and PST 9.975 %.
void JapaneseTax(LRecord& tax) {
    // Entries count from 1, but a tax choice is one higher, because choice 1 means untaxed: choice
    // 2 is the first entry, choice 3 the second.
    tax.SetInt("TaxSystem", 3);
    tax.SetInt("DefaultRate", 1);
    tax.SetString("TaxName1", "消費税");
    SetTaxRateEntry(tax, 1, false, 10, 0);
    tax.SetString("TaxName2", "軽減税率");
    SetTaxRateEntry(tax, 2, false, 8, 0);
    tax.SetString("TaxName3", "QST");
    // The leading star makes the second part fall on the amount plus the first part: on 1000, GST
    // is 50 and PST is 9.975 % of 1050, 104.74, rounded to 105. Without the star PST would be
    // 99.75, rounded to 100.
    tax.SetString("TaxCombined3", "*GST+PST");
    SetTaxRateEntry(tax, 3, true, 5, 9.975);
}

std::string Row(const LRecord& doc, const char* format, int m) {
    char key[64], out[260];
    snprintf(key, sizeof key, format, m);
    doc.GetString(key, "<none>", out);
    return out;
}

TEST(DocumentTaxes, LineAmounts) {
    // Halves round upwards, also below zero: 166.5 becomes 167, -166.5 becomes -166 and -2.5
    // becomes -2. The power is the number of decimals to drop, so 12345 with power 1 is 1234.5 and
    // gives 1235, while -1 multiplies 125 by ten.
    struct Case {
        double qty;
        int64_t unit;
        double discount;
        bool noDiscount;
        int power;
        int64_t expected;
    } cases[] = {
        {3, 1000, 10, false, 0, 2700},
        {3, 1000, 10, true, 0, 3000},
        {0.5, 333, 0, false, 0, 167},
        {-0.5, 333, 0, false, 0, -166},
        {1, 12345, 0, false, 1, 1235},  // 3 decimals in a 2-digit currency
        {1, 125, 0, false, -1, 1250},   // 1 decimal in a 2-digit currency scales up
        {-2.5, 1, 0, false, 0, -2},
    };
    for (const Case& c : cases) {
        LRecord doc;
        SetLine(doc, 1, c.qty, c.unit, nullptr, c.discount);
        EXPECT_EQ(DocumentGetLineAmount(doc, 0, c.noDiscount, c.power), c.expected) << c.qty << " x " << c.unit;
    }
    LRecord doc;
    SetLine(doc, 1, 1, 12345, nullptr, 0, 3);
    SetLine(doc, 2, 1, 5, nullptr, 0, 1);
    // The power is the line's own digits less those of the currency: 3 - 2 = 1 and 1 - 2 = -1. The
    // third call asks for a line that has no digits stored and gets 0, no scaling.
    EXPECT_EQ(DocumentLinePower(doc, 0, 2), 1);
    EXPECT_EQ(DocumentLinePower(doc, 1, 2), -1);
    EXPECT_EQ(DocumentLinePower(doc, 2, 2), 0);
    // The fixed-percentage discount line never takes its own discount.
    SetLine(doc, 3, 1, 1000, nullptr, 10);
    // The line carries a 10 percent discount, yet its amount stays 1000 and not 900, because that
    // percentage is meant for the other lines.
    doc.SetInt("FixedPercentageDiscountItem", 3);
    EXPECT_EQ(DocumentGetLineAmount(doc, 2, false, 0), 1000);
}

TEST(DocumentTaxes, ComputeOnBuiltTables) {
    // A is 5 % and B 10 %. On 1000 the starred kind gives 50 and then 10 % of 1050, 105; the plain
    // one gives 50 and 100. With separate off the whole sum goes to the combined tax and the parts
    // stay at 0. Inclusive, 1150 is split into 1000 + 50 + 100 and nothing is added to the total.
    struct Case {
        const char* kind;
        int64_t base;
        bool inclusive, separate;
        int64_t a, b, combined, totalAdded;
    } cases[] = {
        {"*A+B", 1000, false, true, 50, 105, 0, 155},
        {"A+B", 1000, false, true, 50, 100, 0, 150},
        {"*A+B", 1000, false, false, 0, 0, 155, 155},
        {"A+B", 1000, false, false, 0, 0, 150, 150},
        {"A+B", 1150, true, true, 50, 100, 0, 0},
    };
    for (const Case& c : cases) {
        LTaxTables t;
        // Only the combined tax has a base; its kind text names the parts, and each part needs its
        // own kind, rate and a zero amount and base for the computation to find and fill.
        t.kinds.Set("AB", c.kind);
        t.bases.Set("AB", c.base);
        for (const char* part : {"A", "B"}) {
            t.kinds.Set(part, part);
            t.rates.Set(part, part[0] == 'A' ? 5 : 10);
            t.amounts.Set(part, 0);
            t.bases.Set(part, 0);
        }
        // The total is passed by reference: it goes in as the base, and exclusive taxes are added
        // to it.
        int64_t total = c.base;
        DocumentComputeTaxAmounts(total, t, c.inclusive, c.separate);
        EXPECT_EQ(t.amounts.Get("A", -1), c.a) << c.kind;
        EXPECT_EQ(t.amounts.Get("B", -1), c.b) << c.kind;
        EXPECT_EQ(t.amounts.Get("AB", 0), c.combined) << c.kind;
        EXPECT_EQ(total, c.base + c.totalAdded) << c.kind;
        // Parts that were only used to work out a combined tax are listed as componentOnly, so
        // they can be told from taxes with an amount of their own.
        EXPECT_EQ(StringArrayIndexOf(t.componentOnly, "A") >= 0, !c.separate) << c.kind;
    }
    LTaxTables simple;
    simple.kinds.Set("T", "T");
    simple.rates.Set("T", 8);
    // An inclusive base holds its tax already: 1080 × 8 / 108 = 80, and the total stays as it is.
    simple.bases.Set("T", 1080);
    int64_t total = 1080;
    DocumentComputeTaxAmounts(total, simple, true, true);
    EXPECT_EQ(simple.amounts.Get("T", 0), 80);
    EXPECT_EQ(total, 1080);
}

TEST(DocumentTaxes, PipelineOverADocument) {
    LRecord tax, options, doc;
    JapaneseTax(tax);
    SetLine(doc, 1, 1, 1000, "消費税");
    SetLine(doc, 2, 1, 1000, "QST");
    doc.SetInt("UseOldTaxRates", 0);
    LTaxTables t;
    char label[260];
    // The three steps depend on each other: the list fills kinds and rates, the bases are then
    // summed per listed tax, and the amounts are worked out from both.
    DocumentBuildTaxList(tax, doc, t, 1, false, label);
    EXPECT_STREQ(t.kinds.Get("QST", ""), "*GST+PST");
    EXPECT_DOUBLE_EQ(t.rates.Get("PST", 0), 9.975);
    // The return value is the sum of the lines that bear no tax; both lines here are taxed, so it
    // is 0 and the bases hold everything.
    int64_t untaxed = DocumentCollectTaxBases(tax, 0, doc, t, 1, true, label);
    EXPECT_EQ(untaxed, 0);
    EXPECT_EQ(t.bases.Get("消費税", 0), 1000);
    EXPECT_EQ(t.bases.Get("QST", 0), 1000);
    int64_t total = 2000;
    DocumentComputeTaxAmounts(total, t, false, true);
    EXPECT_EQ(t.amounts.Get("GST", 0), 50);
    EXPECT_EQ(t.amounts.Get("PST", 0), 105);
    EXPECT_EQ(total, 2000 + 100 + 155);

    int64_t oldTotal;
    // The same document in one call, which also stores the result: 2000 + 100 for 消費税 + 155 for
    // the two parts of QST.
    EXPECT_EQ(DocumentRecalculateTotalsWith(options, tax, 0, doc, false, oldTotal), 2255);
    // The rows are in order of name, not of lines. The combined tax is kept in rows of its own,
    // where 155 repeats the sum of GST and PST and must not be added a second time.
    EXPECT_EQ(doc.GetInt("TaxAmountCount", 0), 3);
    EXPECT_EQ(Row(doc, "TaxAmountName%d", 1), "GST");
    EXPECT_EQ(Row(doc, "TaxAmountName%d", 2), "PST");
    EXPECT_EQ(Row(doc, "TaxAmountName%d", 3), "消費税");
    EXPECT_EQ(Row(doc, "TaxAmount%d", 3), "100");
    EXPECT_EQ(Row(doc, "TaxAmountNameCombined%d", 1), "QST");
    EXPECT_EQ(Row(doc, "TaxAmountCombined%d", 1), "155");
}

// A business set up when the presets named both Japanese rates "消費税": lines are told
// apart by their stored rate (else their choice, else the first entry), and every rate
// gets its own tax row: 175,000 at 10 % and 9,800 at 8 % give 17,500 and 784.
TEST(DocumentTaxes, TwoTaxesOfOneNameKeepTheirRates) {
    LRecord tax, options;
    tax.SetInt("TaxSystem", 2);
    tax.SetInt("DefaultRate", 1);
    tax.SetString("TaxName1", "消費税");
    SetTaxRateEntry(tax, 1, false, 10, 0);
    tax.SetString("TaxName2", "消費税");
    SetTaxRateEntry(tax, 2, false, 8, 0);
    // A stored rate picks the entry of that name with the same rate. A rate of 5 fits neither, so
    // the first entry wins; without a rate, entry 2 is taken when it is asked for. A name not in
    // the list gives 0.
    EXPECT_EQ(TaxResolveNamedEntry(tax, "消費税", 0, true, 8), 2);
    EXPECT_EQ(TaxResolveNamedEntry(tax, "消費税", 0, true, 5), 1);
    EXPECT_EQ(TaxResolveNamedEntry(tax, "消費税", 2, false, 0), 2);
    EXPECT_EQ(TaxResolveNamedEntry(tax, "消費税", 0, false, 0), 1);
    EXPECT_EQ(TaxResolveNamedEntry(tax, "VAT", 0, false, 0), 0);
    // Looks for another entry of the same stored name, leaving out the one given. "消費税(8%)" is
    // only a shown name here, not a stored one, so nothing is found.
    EXPECT_EQ(TaxFindOtherEntryNamed(tax, "消費税", 1), 2);
    EXPECT_EQ(TaxFindOtherEntryNamed(tax, "消費税(8%)", 0), 0);
    // A line's rate text comes in two forms: rates parted by slashes, matched by value, or a bare
    // choice number, one above the entry, so "3" is entry 2. "0" stands for the default choice
    // passed last, while an empty text takes the first entry whatever that default is.
    EXPECT_EQ(TaxResolveRowEntry(tax, "消費税", "8.000000/0.000000/0", 1), 2);
    EXPECT_EQ(TaxResolveRowEntry(tax, "消費税", "3", 1), 2);
    EXPECT_EQ(TaxResolveRowEntry(tax, "消費税", "0", 2), 2) << "the default choice";
    EXPECT_EQ(TaxResolveRowEntry(tax, "消費税", "", 2), 1);
    EXPECT_TRUE(TaxListHasSharedNames(tax));
    // Drop-downs show the second as "消費税(8%)" and read it back as its own choice.
    char shown[260];
    GetTaxShownNameByIndex(tax, 3, shown);
    EXPECT_STREQ(shown, "消費税(8%)");
    EXPECT_EQ(TaxFindChoiceByShownName(tax, shown), 3);
    EXPECT_EQ(TaxFindChoiceByShownName(tax, "消費税"), 2);
    // The rate in the brackets must belong to an entry; 5 % does not, so there is no choice for
    // it.
    EXPECT_EQ(TaxFindChoiceByShownName(tax, "消費税(5%)"), 0);

    struct Case {
        const char* what;
        const char* reducedRateText;  // the 8 % line's "Item2TaxRate"
        bool useOldRates;
    } cases[] = {
        {"stored rates, new rates", "8.000000/0.000000/0", false},
        {"stored rates, old rates", "8.000000/0.000000/0", true},
        {"choice of the second entry", "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LRecord doc;
        // Both lines carry the same tax name, so only the second line's rate text keeps its 9,800
        // from being taxed at 10 %.
        SetLine(doc, 1, 1, 175000, "消費税");
        doc.SetString("Item1TaxRate", "10.000000/0.000000/0");
        SetLine(doc, 2, 1, 9800, "消費税");
        doc.SetString("Item2TaxRate", c.reducedRateText);
        doc.SetInt("UseOldTaxRates", c.useOldRates ? 1 : 0);
        int64_t oldTotal;
        EXPECT_EQ(DocumentRecalculateTotalsWith(options, tax, 0, doc, false, oldTotal), 175000 + 9800 + 17500 + 784);
        ASSERT_EQ(doc.GetInt("TaxAmountCount", 0), 2);
        std::map<std::string, std::string> rows;
        // Gathered by name, because the check is that each rate has its own row and not which of
        // them comes first.
        for (int m = 1; m <= 2; m++) rows[Row(doc, "TaxAmountName%d", m)] = Row(doc, "TaxAmount%d", m);
        EXPECT_EQ(rows["消費税"], "17500");
        EXPECT_EQ(rows["消費税(8%)"], "784");
    }
    // Once the entry is stored under the longer name, the two can be told apart by name alone.
    tax.SetString("TaxName2", "消費税(8%)");
    EXPECT_FALSE(TaxListHasSharedNames(tax));
}

TEST(DocumentTaxes, DocumentDiscountAndUntaxedLines) {
    LRecord tax, options, doc;
    JapaneseTax(tax);
    SetLine(doc, 1, 1, 1000, "消費税");
    SetLine(doc, 2, 1, 999, "なし");
    // The discount row itself has no price yet, only its 10 percent; the second line's "なし" makes
    // that line untaxed.
    SetLine(doc, 3, 1, 0, "", 10);
    doc.SetInt("FixedPercentageDiscountItem", 3);
    LTaxTables t;
    char label[260];
    DocumentBuildTaxList(tax, doc, t, 1, true, label);
    int64_t untaxed = DocumentCollectTaxBases(tax, 0, doc, t, 1, true, label);
    // The row takes 10 percent of 1999, cut to 199. The taxed part loses 100 and the untaxed part
    // 99, leaving 900 each, and 10 % tax on the first 900 is 90.
    EXPECT_EQ(t.bases.Get("消費税", 0), 900);
    EXPECT_EQ(untaxed, 900);

    int64_t oldTotal;
    EXPECT_EQ(DocumentRecalculateTotalsWith(options, tax, 0, doc, false, oldTotal), 900 + 900 + 90);
    // Choice 1 makes the whole document untaxed. The tax keeps its row with an amount of 0, and
    // the total is 1800: recalculating with the row already priced does not take the discount off
    // twice.
    doc.SetInt("TaxRate", 1);
    EXPECT_EQ(DocumentRecalculateTotalsWith(options, tax, 0, doc, false, oldTotal), 1800);
    EXPECT_EQ(doc.GetInt("TaxAmountCount", -1), 1);
    EXPECT_EQ(Row(doc, "TaxAmount%d", 1), "0");
    EXPECT_EQ(doc.GetInt("TaxAmountCountCombined", -1), 0);
    EXPECT_EQ(doc.GetInt64("Total", 0), 1800);
}

// The percentage row takes −trunc(S × p / 100) off the lines' sum S, and its parts
// over the taxes and the untaxed lines add up to it: each part is cut, and the units
// the cuts lost go to the parts that lost most.
TEST(DocumentTaxes, APercentageRowIsCutOnceFromTheSum) {
    struct Line {
        int64_t unit;
        const char* tax;
    };
    // In the second case 703.2 is cut to 703, the parts 314.5 and 388.7 to 314 and 388; the
    // missing unit goes to the larger loss, so 3887 - 389 = 3498. In the third, 278.8 twice is a
    // tie that 軽減税率 takes. With a negative line, 69.5 gives 69 while 100 and -30 make 70, so the
    // untaxed part becomes -31 and -305 ends at -274.
    struct Case {
        const char* name;
        std::vector<Line> lines;
        double percent;
        int64_t row;
        std::map<std::string, int64_t> bases;  // after the row; "" the untaxed lines
    };
    const Case cases[] = {
        {"1,005 at 10 %", {{1005, "消費税"}}, 10, -100, {{"消費税", 905}, {"", 0}}},
        {"7,032 over both rates", {{3145, "消費税"}, {3887, "軽減税率"}}, 10, -703,
         {{"消費税", 2831}, {"軽減税率", 3498}, {"", 0}}},
        {"5,576 in halves", {{2788, "消費税"}, {2788, "軽減税率"}}, 10, -557,
         {{"消費税", 2510}, {"軽減税率", 2509}, {"", 0}}},
        {"untaxed lines", {{1000, "消費税"}, {999, "なし"}}, 10, -199, {{"消費税", 900}, {"", 900}}},
        {"after a fixed discount", {{1000, "消費税"}, {-305, "なし"}}, 10, -69, {{"消費税", 900}, {"", -274}}},
        {"three lines of one tax", {{1005, "消費税"}, {1005, "消費税"}, {1005, "軽減税率"}}, 10, -301,
         {{"消費税", 1809}, {"軽減税率", 905}, {"", 0}}},
    };
    LRecord tax, options;
    JapaneseTax(tax);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LRecord doc;
        int n = 0;
        for (const Line& line : c.lines) SetLine(doc, ++n, 1, line.unit, line.tax);
        // The percentage row comes last with a price of 0, and its number is noted in the
        // document, so the recalculation knows which line to price.
        SetLine(doc, ++n, 1, 0, "無し", c.percent);
        doc.SetInt("FixedPercentageDiscountItem", n);
        int64_t oldTotal = 0;
        // This writes the row's price into the document, and the bases below are then collected
        // from that priced document. The order matters, since the parts are checked against the
        // stored row.
        DocumentRecalculateTotalsWith(options, tax, 0, doc, false, oldTotal);
        EXPECT_EQ(doc.GetInt64(("Item" + std::to_string(n) + "UnitValue").c_str(), 0), c.row);
        LTaxTables t;
        char label[260];
        DocumentBuildTaxList(tax, doc, t, 0, true, label);
        std::map<std::string, int64_t> bases;
        // The untaxed sum is filed under the empty name, which no tax here uses, so it can be
        // compared together with the bases.
        bases[""] = DocumentCollectTaxBases(tax, 0, doc, t, 0, true, label);
        for (auto* node = t.bases.GetHead(); node; node = node->next) bases[node->name.GetText()] = node->value;
        // Comparing whole maps also fails on a tax that should not be listed, such as a base for
        // the second rate in the first case.
        EXPECT_EQ(bases, c.bases);
    }
}

TEST(DocumentTaxes, LineTaxAmountsAndTexts) {
    LRecord tax, doc;
    JapaneseTax(tax);
    SetLine(doc, 1, 2, 550, "軽減税率");
    SetLine(doc, 2, 1, 1000, nullptr);
    // The text holds first rate, second rate and whether the second falls on top of the first. On
    // 1000 that is 50 + 104.74, rounded to 155.
    doc.SetString("Item2TaxRate", "5.000000/9.975000/1");
    // Two at 550 make 1100, and 8 % of that is 88. With the inclusive flag set below, the tax is
    // taken out of the amount: 1100 × 8 / 108 = 81.48, so 81.
    EXPECT_EQ(DocumentGetLineTotal(doc, tax, true, false, 0, 0), 88);
    EXPECT_EQ(DocumentGetLineTotal(doc, tax, true, false, 0, 1), 155);
    EXPECT_EQ(DocumentGetLineTotal(doc, tax, true, true, 0, 0), 81);
    // From here the document is untaxed, which overrides the line's own tax name.
    doc.SetInt("TaxRate", 1);
    EXPECT_EQ(DocumentGetLineTotal(doc, tax, true, false, 0, 0), 0);

    LCurrencyFormat f{};
    strcpy(f.decimalSeparator, ".");
    char out[260];
    DocumentFormatLineTax(doc, f, true, 1, out);
    EXPECT_STREQ(out, "5%, 9.975%");
    // Joined into one figure, the compound rates multiply: 1.05 × 1.09975 = 1.1547375, shown with
    // three decimals as 15.474%.
    DocumentFormatLineTax(doc, f, false, 1, out);
    EXPECT_STREQ(out, "15.474%");
    DocumentFormatLineTax(doc, f, true, 0, out);
    EXPECT_STREQ(out, "0%");
    // Writes the text form that the lines are read back from, with six decimals whatever rate is
    // passed.
    DocumentSetItemTaxRate(doc, 0, false, 8, 0);
    EXPECT_EQ(Row(doc, "Item%dTaxRate", 1), "8.000000/0.000000/0");
}

}  // namespace

namespace {

TEST(DocumentTaxes, UntaxedDocumentsOfEveryKind) {
    testsupport::TempDir folder;
    LRecordTable misc;
    misc.OpenFolder(folder.Path().c_str(), "Misc");
    {
        // The block lets go of the tax record before the recalculations open it from the folder by
        // name.
        LRecord tax;
        misc.OpenOrCreateRecord(tax, "Tax");
        JapaneseTax(tax);
    }
    struct Case {
        const char* kind;
        // The four kinds have functions of one signature that read the settings from the data
        // folder, so one loop can run them on the same document.
        void (*recalculate)(const char*, int, LRecord&);
        int rows;  // an invoice lists no tax rows, the others one per tax at 0
    } cases[] = {
        {"invoice", InvoiceRecalculateTotalsIn, 0},
        {"quote", QuoteRecalculateTotalsIn, 2},
        {"order", OrderRecalculateTotalsIn, 2},
        {"credit note", CreditNoteRecalculateTotalsIn, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LRecord doc;
        SetLine(doc, 1, 2, 1000, "消費税");
        SetLine(doc, 2, 1, 500, "軽減税率");
        doc.SetInt("UseOldTaxRates", 0);
        doc.SetInt("TaxRate", 1);
        // A count left from an earlier calculation; each kind must set it back to 0, or combined
        // rows that no longer exist would still be read.
        doc.SetInt("TaxAmountCountCombined", 9);
        c.recalculate(folder.Path().c_str(), 0, doc);
        EXPECT_EQ(doc.GetInt("TaxAmountCount", -1), c.rows);
        for (int m = 1; m <= c.rows; m++) EXPECT_EQ(Row(doc, "TaxAmount%d", m), "0") << m;
        if (c.rows) EXPECT_EQ(Row(doc, "TaxAmountName%d", 1), "消費税");
        EXPECT_EQ(doc.GetInt("TaxAmountCountCombined", -1), 0);
        // 2 × 1000 + 500, with no tax added.
        EXPECT_EQ(doc.GetInt64("Total", 0), 2500);
    }
}

}  // namespace
