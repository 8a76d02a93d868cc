/*
 * Leads from a report's kind number to its captions, its report command and the report object
 * built for it. Both factory functions choose a class by kind and finish through BuildOnItsPaper,
 * so a caller receives a report that is already built, or null for a kind the function does not
 * handle. Their two switches share no kind and together cover 1 to 13.
 */
#include "app/webpages/WebReportKinds.h"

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
#include "app/reports/ReportKinds.h"
#include "app/webpages/WebHandlerFrame.h"

namespace {

// Kind n stands at index n - 1, so rows must not be reordered. The commands do not follow the
// kinds: kind 9 is kKinds[8] with command 1211, while kind 10 has 1209.
const WebReportKind kKinds[kWebReportKindCount] = {
    {"未回収売掛金", "未払い", 1201, true},
    {"注文書", "注文書", 1204, true},
    {"請求書", "請求書", 1202, true},
    {"見積書", "見積書", 1203, true},
    {"入金/返金レポート", "入金", 1205, true},
    {"営業担当者別売上", "営業担当者", 1206, true},
    {"品目別売上", "品目売上", 1207, true},
    {"在庫", "在庫", 1208, true},
    {"取引先別品目", "取引先別品目", 1211, true},
    {"取引先", "取引先", 1209, true},
    {"取引先別売上", "取引先売上", 1212, true},
    {"売掛金年齢表", "年齢表", 1213, false},
    {"消費税報告書", "消費税", 1214, false},
};

// A report that the table prints on the page's side does so from the web too, as the
// report commands set it (only the invoices report sets the flag itself).
void BuildOnItsPaper(LReportGenerator& report, int kind) {
    // The flag is raised before Build so that it is in place while the report is built. It is
    // never lowered here, so a report that turned itself on its side stays that way.
    const ReportKind* entry = WebReportTableEntry(kind);
    if (entry && entry->landscape) report.landscape = true;
    report.Build();
}

}  // namespace

const WebReportKind* WebReportKindOf(int kind) {
    // The range is checked before the index is formed: 0 and 14 give null, 13 gives kKinds[12].
    return kind >= 1 && kind <= kWebReportKindCount ? &kKinds[kind - 1] : nullptr;
}

const ReportKind* WebReportTableEntry(int kind) {
    const WebReportKind* k = WebReportKindOf(kind);
    return k ? ReportKindOfCommand(k->command) : nullptr;
}

// These must stay the same kinds as the cases of WebMakeDirectReport.
bool WebReportIsDirect(int kind) { return kind == 1 || kind == 8 || kind == 10; }

std::unique_ptr<LReportGenerator> WebMakeDirectReport(LProfile& business, int kind) {
    std::unique_ptr<LReportGenerator> report;
    switch (kind) {
        case 1: report.reset(new LUnpaidReceivablesReport(&business, 2, false, WebPagesNow)); break;
        case 8: report.reset(new LInventoryReport(&business, 0, false, true, WebPagesNow)); break;
        case 10: report.reset(new LCustomersReport(&business, 2, false, WebPagesNow)); break;
        // Returns the still empty pointer before BuildOnItsPaper would dereference it.
        default: return report;
    }
    BuildOnItsPaper(*report, kind);
    return report;
}

std::unique_ptr<LReportGenerator> WebMakePeriodReport(LProfile& business, const WebReportChoice& c) {
    std::unique_ptr<LReportGenerator> report;
    // The reports are given pointers into c for the period and the customer list, not copies made
    // here.
    const ReportPeriod* period = &c.period;
    LProfile* b = &business;
    switch (c.kind) {
        case 2: report.reset(new LOrdersReport(b, period, c.sortColumn, c.ascending, &c.customers, WebPagesNow)); break;
        case 3: report.reset(new LInvoicesReport(b, period, c.sortColumn, c.ascending, &c.customers, WebPagesNow)); break;
        case 4: report.reset(new LQuotesReport(b, period, c.sortColumn, c.ascending, &c.customers, WebPagesNow)); break;
        case 5: report.reset(new LPaymentsReport(b, period, c.sortColumn, c.ascending, &c.customers, WebPagesNow)); break;
        case 6: report.reset(new LSalesPersonsReport(b, period, c.sortColumn, c.ascending, WebPagesNow)); break;
        case 7: report.reset(new LItemSalesReport(b, period, c.sortColumn, c.ascending, WebPagesNow)); break;
        // This kind takes the single customer of the choice, not the customer list.
        case 9:
            report.reset(new LItemsPerCustomerReport(b, period, c.customer, c.sortColumn, c.ascending, WebPagesNow));
            break;
        case 11:
            report.reset(new LSalesByCustomerReport(b, period, c.sortColumn, c.ascending, &c.customers, WebPagesNow));
            break;
        // The one kind here that is built without the period.
        case 12: report.reset(new LAgedReceivablesReport(b, c.sortColumn, c.ascending, &c.customers, WebPagesNow)); break;
        case 13:
            // Sub-type 1 builds the cash report and any other value the accrual one; neither is
            // given a sort column.
            if (c.subType == 1) report.reset(new LTaxCashReport(b, period, c.subType, WebPagesNow));
            else report.reset(new LTaxAccrualReport(b, period, c.subType, WebPagesNow));
            break;
        default: return report;
    }
    BuildOnItsPaper(*report, c.kind);
    return report;
}
