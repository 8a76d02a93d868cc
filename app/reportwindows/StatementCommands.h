#pragma once
// The main window's two statement commands: the customer statements of the ticked
// customers (1311) as print, preview, e-mail, fax or PDF, and the automatic statements
// that are due (1403, 1406). Main thread.
class LProfile;
class LWindow;
struct StatementRef;

// Output kinds of the customer statements dialog.
enum : int {
    kStatementPrint = 0,
    kStatementPreview = 1,
    kStatementEmail = 2,
    kStatementFax = 3,
    kStatementPdf = 4,
};

// The customer statements dialog, then each ticked customer's statement in list order.
void RunCustomerStatements(LWindow* mainWindow, LProfile* business);
// One customer's statement by the output kind. A customer without a usable address is
// asked for one (kept as the customer's "Email" when the box stays ticked); a cancelled
// question skips the customer; a failed mail offers the e-mail settings.
void OutputCustomerStatement(LProfile* business, LWindow* owner, int outputKind, const StatementRef* ref);

// What the automatic statements take from the windows above this folder, handed in by
// the program: the dialog that asks how (by e-mail, on paper) and the statements work.
// Unset: the commands are not available and say so in the log.
struct AutomaticStatementSeams {
    bool (*askMethod)(LWindow* owner, LProfile* business, bool* byEmail, bool* print) = nullptr;
    int (*createStatements)(LProfile* business, LWindow* owner, bool byEmail, bool print) = nullptr;
};
AutomaticStatementSeams& GetAutomaticStatementSeams();
bool AutomaticStatementsAvailable();

// The statements work as a modal progress task "明細書を作成"; true when it reported 0.
bool RunCreateStatementsTask(LProfile* business, LWindow* owner, bool byEmail, bool print);
// The dialog, then the task; afterwards refresh (may be null) updates the main window.
void RunAutomaticStatementsDialog(LWindow* mainWindow, LProfile* business, void (*refresh)(LWindow* mainWindow));
