#pragma once
// The printable report table.
#include "framework/platform/LPageSource.h"

struct ReportRef;

class LReportPageSource : public LPageSource {
public:
    // report is the caller's and outlives every RenderPages call.
    explicit LReportPageSource(const ReportRef* report) : report(report) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const ReportRef* report;
};
