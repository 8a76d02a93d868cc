#pragma once
// The main window's road to a report: the report menu (103), and the run of a report
// command that asks the report's option dialog, makes the report with the choices and
// shows it. Main thread.
#include "app/reports/LReportGenerator.h"

class LProfile;
class LWindow;

// The pop-up menu of the thirteen reports at the mouse; the chosen item comes back to
// mainWindow as its command.
void ShowReportMenu(LWindow* mainWindow);

// Test seam: the tests fix the moment the reports take as now.
// The moment the reports and their dialogs take as "now" (null: the system clock).
void ReportCommandsSetClock(LReportClock clock);

// Runs report command 1201-1214 (not 1210) over mainWindow; false when the command is
// not a report. 1212 and 1213 say so before any dialog when there are no invoices.
bool RunReportCommand(LWindow* mainWindow, LProfile* business, int command);

// The inventory report (1208), which the item list runs too.
void RunInventoryReport(LWindow* mainWindow, LProfile* business);
