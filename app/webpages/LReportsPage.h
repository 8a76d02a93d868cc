#pragma once
// "reports": the thirteen reports of the business. The three without a period are
// fetched at once as PDF or CSV after a quick question whether they have rows; the
// others lead to the report form. Connection thread only.
#include "app/webpages/LWebListPage.h"

class LReportsPage : public LWebListPage {
public:
    explicit LReportsPage(LWebRequest& request);
    void Build() override;
};

void WebHandleReports(LWebRequest& request);
// " id=<kind>&count=<rows>&csv=<csv>" for the kinds without period, else " id=<kind>&count=".
void WebHandleGetReportItemCount(LWebRequest& request);
// A report without period as "<name>.pdf" or "<name>.csv"; back to "reports" when it
// is empty or of another kind.
void WebHandleGenerateReport(LWebRequest& request);
