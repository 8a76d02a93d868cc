#pragma once
// The one table of the thirteen reports, by their command numbers 1201-1214 (no 1210):
// the texts of the report menu and the explorer bar, the sort choices and the default
// one, which option dialog asks for the choices, and whether the report prints
// landscape. The window commands, the web report form and MakeReport all read it. Any
// thread.
#include <memory>

#include "app/reports/LReportGenerator.h"
#include "app/reports/ReportPeriod.h"
#include "framework/core/LStringListTemplate.h"

class LProfile;

enum class ReportOptions {
    Sort,             // sort column and direction
    Period,           // a period and the sort
    CustomerPeriod,   // ticked customers, a period and the sort
    ItemsPerCustomer, // one customer, a period and the sort
    Aged,             // ticked customers and the sort
    Tax,              // a period, the basis and the tax report kind
};

struct ReportKind {
    int command;
    const char* menuText;
    const char* barText;
    // The sort choices, null-ended; null when the report is not sorted.
    const char* const* sortChoices;
    int defaultColumn;
    ReportOptions options;
    bool landscape;
};

constexpr int kReportMenuCount = 13;
// The report menu's commands in their order (1211 between 1207 and 1208).
extern const int kReportMenuCommands[kReportMenuCount];

// The kind of a report command; null for any other number.
const ReportKind* ReportKindOfCommand(int command);

// The tax report basis: 0 accrual, 1 cash.
constexpr int kTaxBasisCash = 1;
extern const char* const kTaxBasisChoices[];  // null-ended
extern const char* const kTaxReportKinds[];   // null-ended

// What an option dialog chose. It must outlive the report made from it.
struct ReportChoices {
    ReportPeriod period;
    int column = 0;
    bool ascending = false;
    LStringListTemplate<char> customers;
    char customer[260] = "";
    int basis = 0;
    int taxKind = 0;
};

// The report of the command, made with the choices and its landscape flag set, not yet
// built; null for a command that is not a report.
std::unique_ptr<LReportGenerator> MakeReport(LProfile* business, int command, const ReportChoices& choices,
                                             LReportClock clock = nullptr);
