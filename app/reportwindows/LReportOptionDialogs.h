#pragma once
// The six option dialogs a report asks before it is built: sort only; a period; ticked
// customers and a period; one customer and a period; ticked customers (aged
// receivables); a period, the basis and the kind of tax report. They share one base
// (period choices, date pickers, sort choices, the customer list) and differ by a table
// of control ids. Each opener runs its dialog modally and copies the choices back only
// on OK. The accepted period (and the tax basis and kind) is remembered per dialog kind
// for as long as the program runs, never in the settings. Main thread.
#include <ctime>

#include "framework/gui/LDialog.h"
#include "framework/gui/LListViewSorter.h"

class LProfile;
struct ReportPeriod;
template <typename C>
class LStringListTemplate;

// The moment the dialogs take as "now" (null: the system clock); tests fix it.
void ReportDialogsSetClock(time_t (*clock)());
// Test seam: forgets every remembered choice, as a fresh start of the program does, so
// that each test starts from the dialogs' defaults (they remember in memory only).
void ReportDialogsForget();

// Where a dialog's controls are; 0: the dialog has no such control.
struct ReportDialogIds {
    int periodChoice, start, end, sortChoice, descending, ascending, checkAll, customers, customer, basis, kind;
};

class LReportOptionsDialog : public LDialog {
public:
    static constexpr int kCommandPeriodChoice = 1001;
    static constexpr int kCommandRowChecked = 1002;
    static constexpr int kCommandAgedRowChecked = 1003;

    // What the caller gives and gets back; a member is null when the dialog has no use for it.
    struct Holders {
        ReportPeriod* period = nullptr;
        const char* const* sortChoices = nullptr;
        int* column = nullptr;
        bool* ascending = nullptr;
        LStringListTemplate<char>* customers = nullptr;
        char* customer260 = nullptr;
        const char* const* basisChoices = nullptr;
        int* basis = nullptr;
        int* kind = nullptr;
    };

    ~LReportOptionsDialog() override;

    // Runs the dialog over the window of parentView; true for OK.
    bool Run(LViewHandle parentView);
    const ReportDialogIds& Ids() const { return *m_ids; }

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    // The dialog being run (null when none), for tests that answer it.
    static LReportOptionsDialog* Current();

    LProfile* business;
    Holders holders;
    int sortColumn = 0;
    bool sortAscending = false;
    LListViewSorter sorter;
    bool allChecked = false;

    // What tells the six dialogs apart: title, size, layout, ids and behaviours.
    struct Kind;

protected:
    explicit LReportOptionsDialog(const Kind* kind, LProfile* business, const Holders& holders);
    // Aged receivables: the rows follow the box when it differs from the all-checked state.
    void UpdateControls() override;

private:
    void ApplyPeriodChoice();
    void FillCustomers(int listId);
    void SetAllRows(bool checked);
    bool AllRowsChecked() const;
    void SetBox(bool checked);

    const Kind* m_kind = nullptr;
    const ReportDialogIds* m_ids = nullptr;
    bool m_boxSet = false;  // the box as the dialog last set it
};

class LReportSortDialog : public LReportOptionsDialog {
public:
    LReportSortDialog(LProfile* business, const Holders& holders);
};
class LReportPeriodDialog : public LReportOptionsDialog {
public:
    LReportPeriodDialog(LProfile* business, const Holders& holders);
};
class LReportCustomerPeriodDialog : public LReportOptionsDialog {
public:
    LReportCustomerPeriodDialog(LProfile* business, const Holders& holders);
};
class LItemsPerCustomerDialog : public LReportOptionsDialog {
public:
    LItemsPerCustomerDialog(LProfile* business, const Holders& holders);
};
class LAgedReceivablesDialog : public LReportOptionsDialog {
public:
    LAgedReceivablesDialog(LProfile* business, const Holders& holders);
};
class LTaxReportDialog : public LReportOptionsDialog {
public:
    LTaxReportDialog(LProfile* business, const Holders& holders);
};

// The openers: true when accepted (the holders then hold the choices).
bool ShowReportSortDialog(LWindow* parent, LProfile* business, const char* const* sortChoices, int* column,
                          bool* ascending);
bool ShowReportPeriodDialog(LWindow* parent, LProfile* business, ReportPeriod* period, const char* const* sortChoices,
                            int* column, bool* ascending);
bool ShowReportCustomerPeriodDialog(LWindow* parent, LProfile* business, ReportPeriod* period,
                                    const char* const* sortChoices, int* column, bool* ascending,
                                    LStringListTemplate<char>* customers);
bool ShowItemsPerCustomerDialog(LWindow* parent, LProfile* business, ReportPeriod* period,
                                const char* const* sortChoices, int* column, bool* ascending, char* customer260);
bool ShowAgedReceivablesDialog(LWindow* parent, LProfile* business, const char* const* sortChoices, int* column,
                               bool* ascending, LStringListTemplate<char>* customers);
bool ShowTaxReportDialog(LWindow* parent, LProfile* business, ReportPeriod* period, const char* const* basisChoices,
                         int* basis, int* kind);
