#pragma once
// "reportperiod": the report form. It asks, as the report kind needs, for customers,
// a period, the sort column and order, the tax basis and CSV instead of PDF, keeps the
// choice in the session ("periodReport") and sends the browser to the
// download-and-redirect page, which fetches "generatereportperiod". Connection thread
// only.
#include "framework/web/LWebDialog.h"

enum : int {
    kReportFormPresetId = 1001,
    kReportFormStartId = 1002,
    kReportFormEndId = 1003,
    kReportFormCustomerId = 1004,
    kReportFormAllId = 1005,
    kReportFormTableId = 1006,
    kReportFormSortId = 1007,
    kReportFormTaxKindId = 1008,
    kReportFormFirstCheckId = 2000,
    kReportFormCsvId = 3000,
    kReportFormDescendingId = 4000,
    kReportFormAscendingId = 4001,
};

class LReportPeriodPage : public LWebDialog {
public:
    explicit LReportPeriodPage(LWebRequest& request);
    bool CheckAccess() override;
    void Load() override;
    void Build() override;
    bool Submit() override;
    void WriteControlScripts() override;

    int kind;
    bool withCustomers;
    bool withCustomerList;
    bool withCustomerOnly;
    bool sorted;
};

void WebHandleReportPeriod(LWebRequest& request);
// " datestart=<day>&dateend=<day>" of the preset "rps".
void WebHandleCbRpSelChange(LWebRequest& request);
// The report the session's "periodReport" names, from the session's business.
void WebHandleGenerateReportPeriod(LWebRequest& request);
