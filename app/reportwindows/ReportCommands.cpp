/*
 * Turns a report command into a report on screen. RunReportCommand looks up the kind, asks its
 * option dialog through AskChoices, makes the report from the choices and runs the view. The
 * choices start from the kind's default column, and the dialogs write straight into them. The
 * clock is shared state that must be set before a command runs.
 */
#include "app/reportwindows/ReportCommands.h"

#include "app/records/BusinessChecks.h"
#include "app/records/LProfile.h"
#include "app/reports/ReportKinds.h"
#include "app/reportwindows/LReportOptionDialogs.h"
#include "app/reportwindows/LReportViewWindow.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/store/LRecordTable.h"

namespace {

LReportClock g_clock = nullptr;

// Hands each dialog only the choices it can fill; the others keep the values RunReportCommand gave
// them. False means cancelled or an option kind without a dialog.
bool AskChoices(LWindow* main, LProfile* business, const ReportKind& kind, ReportChoices& c) {
    const char* const* sort = kind.sortChoices;
    switch (kind.options) {
    case ReportOptions::Sort: return ShowReportSortDialog(main, business, sort, &c.column, &c.ascending);
    case ReportOptions::Period:
        return ShowReportPeriodDialog(main, business, &c.period, sort, &c.column, &c.ascending);
    case ReportOptions::CustomerPeriod:
        return ShowReportCustomerPeriodDialog(main, business, &c.period, sort, &c.column, &c.ascending,
                                              &c.customers);
    case ReportOptions::ItemsPerCustomer:
        return ShowItemsPerCustomerDialog(main, business, &c.period, sort, &c.column, &c.ascending, c.customer);
    case ReportOptions::Aged:
        return ShowAgedReceivablesDialog(main, business, sort, &c.column, &c.ascending, &c.customers);
    case ReportOptions::Tax: return ShowTaxReportDialog(main, business, &c.period, kTaxBasisChoices, &c.basis, &c.taxKind);
    }
    return false;
}

bool NoInvoices(LProfile* business) {
    LRecordTable invoices;
    invoices.OpenFolder(business->dataFolder, "Invoices");
    return IsInvoiceTableEmpty(invoices);
}

}  // namespace

void ReportCommandsSetClock(LReportClock clock) {
    // Dialogs and reports get the same clock, so a period chosen in a dialog and the report made
    // from it agree on the current moment.
    g_clock = clock;
    ReportDialogsSetClock(clock);
}

void ShowReportMenu(LWindow* mainWindow) {
    LPopupMenu menu;
    if (!menu.Create(mainWindow, "")) return;
    // The lookup is used without a null test, so each command in this list must have a report
    // kind.
    for (int command : kReportMenuCommands) menu.AddItem(command, ReportKindOfCommand(command)->menuText);
    LPopupMenu::PopupAtMouse(mainWindow, &menu, false);
}

bool RunReportCommand(LWindow* main, LProfile* business, int command) {
    const ReportKind* kind = ReportKindOfCommand(command);
    if (!kind || !business) return false;
    ReportChoices choices;
    choices.column = kind->defaultColumn;
    choices.ascending = false;
    if ((command == 1212 || command == 1213) && NoInvoices(business)) {
        LMessageBoxOK(main ? main->GetViewHandle() : 0, "この報告書に関する情報はありません。", "報告書");
        return true;
    }
    // Cancelling also returns true: the result says that the command was a report, not that one
    // was shown.
    if (!AskChoices(main, business, *kind, choices)) return true;
    // The pointer owns the report until the modal view has returned.
    std::unique_ptr<LReportGenerator> report = MakeReport(business, command, choices, g_clock);
    ShowReportView(report.get(), main, business);
    return true;
}

void RunInventoryReport(LWindow* m, LProfile* b) { RunReportCommand(m, b, 1208); }
