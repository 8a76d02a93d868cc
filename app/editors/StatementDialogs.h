#pragma once
// What a statement covers and how it is output: the period of one customer's statement,
// and the customers, order, period and output of statements by customer. They only
// collect choices into the caller's variables. Main thread.
#include <cstdint>
#include <ctime>

#include "framework/gui/LDialog.h"
#include "framework/gui/LListColumnSorter.h"

class LProfile;
template <typename C>
class LStringListTemplate;

// Test seam: the tests fix the day the default period is taken from.
// The clock the dialogs' default period is taken from (null: the system's).
using LStatementClock = time_t (*)();
void StatementDialogsSetClock(LStatementClock clock);
// The 1st of this month at 00:00:00 and today at 23:59:59, local time.
void StatementDefaultPeriod(int64_t& start, int64_t& end);

void StatementPeriodDialogLayout(LWindow* window, int x, int y, int withButtons);
void CustomerStatementsDialogLayout(LWindow* window, int x, int y, int withButtons);

class LStatementPeriodDialog : public LDialog {
public:
    LStatementPeriodDialog(LProfile* business, int* periodGiven, int64_t* periodStart, int64_t* periodEnd)
        : business(business), periodGiven(periodGiven), periodStart(periodStart), periodEnd(periodEnd) {}
    // "明細書期間", 480 x 193; true for OK.
    bool Run(LViewHandle parent);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    LProfile* business;
    int* periodGiven;
    int64_t* periodStart;
    int64_t* periodEnd;
};

class LCustomerStatementsDialog : public LDialog {
public:
    LCustomerStatementsDialog(LProfile* business, LStringListTemplate<char>* customerIds, int* outputKind,
                              int* periodGiven, int64_t* periodStart, int64_t* periodEnd, bool* sortByDate,
                              bool* ascending)
        : business(business), customerIds(customerIds), outputKind(outputKind), periodGiven(periodGiven),
          periodStart(periodStart), periodEnd(periodEnd), sortByDate(sortByDate), ascending(ascending) {}
    // "取引先別明細書", 480 x 647; true for OK.
    bool Run(LViewHandle parent);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    // Places the controls by the dialog's layout table in a client area of that size
    // (pixels): the output choices take as many lines as the width needs.
    void ArrangeToSize(int width, int height);

    LListColumnSorter sorter;
    LProfile* business;
    LStringListTemplate<char>* customerIds;
    int* outputKind;
    int* periodGiven;
    int64_t* periodStart;
    int64_t* periodEnd;
    bool* sortByDate;
    bool* ascending;

private:
    void BuildLayoutTable();
    // The table built and placed at the window's size, which grows when the table needs
    // more height than the first rectangles had.
    void ArrangeAtOpening();
};

struct StatementRef;

// Test seam: the tests answer the save panel.
// The save panel the statement's PDF goes through; tests answer it. Returns true with
// the chosen path in fileName and its folder in folder (260 bytes each).
using LStatementSavePanel = bool (*)(LViewHandle owner, char* fileName, char* folder);
void StatementSetSavePanel(LStatementSavePanel panel);

// Lets the user choose a PDF file (path: in the suggested name, out the chosen path;
// 260 bytes) and renders the statement into it. The file is written beside the target
// and renamed over it only when complete; true only then. A file another program holds
// locked, or a file that could not be written, is said so and left as it was.
bool SaveStatementsAsPdf(LViewHandle parent, const StatementRef* ref, char* path);
