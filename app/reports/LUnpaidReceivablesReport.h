#pragma once
// The customers whose stored balance is positive, with their oldest due day, the days
// since it, their last invoice and sales person.
#include "app/reports/LReportGenerator.h"

class LUnpaidReceivablesReport : public LReportGenerator {
public:
    LUnpaidReceivablesReport(LProfile* profile, int sortColumn, bool ascending, LReportClock clock = nullptr);
    void Build() override;

    bool ascending;
};
