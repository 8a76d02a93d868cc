/*
 * Holds the fixed table of reports and turns a command number plus the dialog's choices into a
 * report object. ReportKindOfCommand searches the table; MakeReport picks the class in a switch of
 * its own and then goes back to the table for the landscape flag. A new report therefore needs a
 * row in kKinds, a case in MakeReport and a place in kReportMenuCommands, all under the same
 * number.
 */
#include "app/reports/ReportKinds.h"

#include <iterator>

#include "app/reports/LAgedReceivablesReport.h"
#include "app/reports/LCustomersReport.h"
#include "app/reports/LInventoryReport.h"
#include "app/reports/LInvoicesReport.h"
#include "app/reports/LItemSalesReport.h"
#include "app/reports/LItemsPerCustomerReport.h"
#include "app/reports/LOrdersReport.h"
#include "app/reports/LPaymentsReport.h"
#include "app/reports/LQuotesReport.h"
#include "app/reports/LSalesByCustomerReport.h"
#include "app/reports/LSalesPersonsReport.h"
#include "app/reports/LTaxAccrualReport.h"
#include "app/reports/LTaxCashReport.h"
#include "app/reports/LUnpaidReceivablesReport.h"

namespace {

// defaultColumn in kKinds is a zero-based position in these lists: 7 for kInvoices is 金額, the last
// of its eight texts. Inserting or moving a text means checking that number and the columns of the
// report that sorts by it. kKinds keeps only a pointer to each list, so the closing nullptr is the
// one mark of its end.
const char* const kUnpaid[] = {"取引先", "残高", "支払い期日", "超過日数", "直近の請求書", nullptr};
const char* const kInvoices[] = {"日付", "請求書", "取引先", "営業担当者", "状況", "送料", "税金", "金額", nullptr};
const char* const kQuotes[] = {"日付", "見積書", "取引先", "営業担当者", "状況", "金額", nullptr};
const char* const kOrders[] = {"日付", "注文書", "取引先", "営業担当者", "状況", "金額", nullptr};
const char* const kPayments[] = {"日付", "取引先", "請求書", "入金方法", "金額", nullptr};
const char* const kSalesPersons[] = {"営業担当者", "売上比率", "売上", nullptr};
const char* const kItemSales[] = {"品目コード", "品名", "数量", "価格", "売上価格", nullptr};
const char* const kItemsPerCustomer[] = {"品目コード", "品名", "数量", nullptr};
const char* const kInventory[] = {"品目コード", "品名", "数量", "価格", nullptr};
const char* const kCustomers[] = {"取引先名", "住所", "残高", "支払い期日", "直近の請求書", "電話番号", nullptr};
const char* const kSalesByCustomer[] = {"取引先", "請求書総計", "入金額合計", nullptr};
const char* const kAged[] = {"取引先", "当月", "1～31日", "32～60日", "61～90日", "90日超", "合計", nullptr};

using O = ReportOptions;
// clang-format off
const ReportKind kKinds[] = {
    {1201, "未回収売掛金", "未回収売掛金", kUnpaid, 0, O::Sort, false},
    {1202, "請求書", "請求書", kInvoices, 7, O::CustomerPeriod, true},
    {1203, "見積書", "見積書", kQuotes, 5, O::CustomerPeriod, false},
    {1204, "注文書", "注文書", kOrders, 5, O::CustomerPeriod, false},
    {1205, "入金", "入金/返金処理", kPayments, 4, O::CustomerPeriod, false},
    {1206, "営業担当者", "営業担当者別売上", kSalesPersons, 2, O::Period, false},
    {1207, "品目別売上", "品目別売上", kItemSales, 2, O::Period, false},
    {1211, "取引先別品目", "取引先別品目", kItemsPerCustomer, 2, O::ItemsPerCustomer, false},
    {1208, "在庫", "在庫", kInventory, 2, O::Sort, false},
    {1209, "取引先", "取引先", kCustomers, 2, O::Sort, true},
    {1212, "取引先売上", "取引先別売上", kSalesByCustomer, 1, O::CustomerPeriod, false},
    {1213, "売掛金年齢表", "売掛金年齢表", kAged, 6, O::Aged, true},
    {1214, "消費税報告書", "消費税報告書", nullptr, 0, O::Tax, false},
};
// clang-format on

}  // namespace

// Must hold the same numbers as kKinds. The array size rejects one number too many, but one too
// few would leave a 0 at the end, for which ReportKindOfCommand returns null.
const int kReportMenuCommands[kReportMenuCount] = {1201, 1202, 1203, 1204, 1205, 1206, 1207,
                                                   1211, 1208, 1209, 1212, 1213, 1214};
// The texts stand in the order of the basis numbers, so the cash text has to stay at position 1,
// the value of kTaxBasisCash that MakeReport compares with.
const char* const kTaxBasisChoices[] = {"見越計上(有給/未払い)", "現金（支払済み）", nullptr};
const char* const kTaxReportKinds[] = {"消費税報告書（全般）", "消費税報告書（カナダ）", "消費税報告書（VAT 英国、欧州）",
                                       "消費税報告書（GST オーストラリア）", nullptr};

// The result points into the static table: it stays valid until the program ends and must not be
// freed.
const ReportKind* ReportKindOfCommand(int command) {
    for (const ReportKind& kind : kKinds)
        if (kind.command == command) return &kind;
    return nullptr;
}

std::unique_ptr<LReportGenerator> MakeReport(LProfile* b, int command, const ReportChoices& c, LReportClock clock) {
    std::unique_ptr<LReportGenerator> report;
    // These point into the caller's c, not at copies. LSalesByCustomerReport, for one, stores both
    // and reads them again in Build, after MakeReport has returned.
    const ReportPeriod* period = &c.period;
    const LStringListTemplate<char>* customers = &c.customers;
    switch (command) {
        case 1201: report.reset(new LUnpaidReceivablesReport(b, c.column, c.ascending, clock)); break;
        case 1202: report.reset(new LInvoicesReport(b, period, c.column, c.ascending, customers, clock)); break;
        case 1203: report.reset(new LQuotesReport(b, period, c.column, c.ascending, customers, clock)); break;
        case 1204: report.reset(new LOrdersReport(b, period, c.column, c.ascending, customers, clock)); break;
        case 1205: report.reset(new LPaymentsReport(b, period, c.column, c.ascending, customers, clock)); break;
        case 1206: report.reset(new LSalesPersonsReport(b, period, c.column, c.ascending, clock)); break;
        case 1207: report.reset(new LItemSalesReport(b, period, c.column, c.ascending, clock)); break;
        // Takes the single name in c.customer, where the other reports that filter by customer
        // take the ticked list.
        case 1211:
            report.reset(new LItemsPerCustomerReport(b, period, c.customer, c.column, c.ascending, clock));
            break;
        case 1208: report.reset(new LInventoryReport(b, c.column, c.ascending, true, clock)); break;
        case 1209: report.reset(new LCustomersReport(b, c.column, c.ascending, clock)); break;
        case 1212:
            report.reset(new LSalesByCustomerReport(b, period, c.column, c.ascending, customers, clock));
            break;
        case 1213: report.reset(new LAgedReceivablesReport(b, c.column, c.ascending, customers, clock)); break;
        case 1214:
            // Both tax reports share one command and one row in kKinds, and the basis alone picks
            // the class: any value but kTaxBasisCash gives accrual. The sort choices in c are not
            // passed on.
            if (c.basis == kTaxBasisCash) report.reset(new LTaxCashReport(b, period, c.taxKind, clock));
            else report.reset(new LTaxAccrualReport(b, period, c.taxKind, clock));
            break;
        default: return report;
    }
    // An unknown command has already returned null through default, so report is set here. The
    // constructors are not given the flag; a report made without MakeReport would miss the table's
    // value.
    const ReportKind* kind = ReportKindOfCommand(command);
    report->landscape = kind && kind->landscape;
    return report;
}
