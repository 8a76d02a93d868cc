#pragma once
// The recurring invoice and order profiles: every profile with its schedule and next
// run; new, delete, edit, schedule, preview, find and issuing what is due now. One
// window over a table of what differs between invoices and orders. Opening and every
// refill take the item list's current prices into profiles that ask for it. Main thread.
#include <cstddef>

#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LListWindow.h"

class LProfile;
class LDocumentRecord;
struct LVColDynamicGlobal;

struct LRecurringListKind {
    bool invoice;
    const char* title;
    const char* settingsStem;
    const char* helpTopic;
    const LToolBarItem* toolBar;
    size_t toolBarCount;
    const LKeyToCommandMap* keys;
    size_t keyCount;
    const LVColDynamicGlobal* columns;
    LListFindTexts findTexts;
    const char* deleteText;
    const char* editedText;   // number and next run date
    const char* previewKind;  // the preview's kind title
    const char* madeText;     // with the count
    const char* noneMadeText;
    const LListMenuEntry* menu;  // titles; enabled by the window's rules
    size_t menuCount;
};

class LRecurringListWindow : public LListWindow {
public:
    static constexpr int kListId = 101;
    static constexpr int kCommandNew = 1001;
    static constexpr int kCommandDelete = 1002;
    static constexpr int kCommandSchedule = 1003;
    static constexpr int kCommandEdit = 1004;
    static constexpr int kCommandPreview = 1005;
    static constexpr int kCommandFind = 1006;
    static constexpr int kCommandFindNext = 1007;
    static constexpr int kCommandGenerate = 1011;
    static constexpr int kCommandHistory = 1012;
    static constexpr int kCommandIgnored = 1999;
    static constexpr int kCommandNotifyTarget = 5555;
    enum Column { kColumnNumber, kColumnCustomer, kColumnAmount, kColumnInterval, kColumnStart, kColumnLast, kColumnNext };

    LRecurringListWindow(const LRecurringListKind& kind, LProfile& profile);
    ~LRecurringListWindow() override;

    void OnInit() override;
    void OnDestroy() override;
    void OnHelp() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    // Refills the rows (repricing the profiles that ask for it), the selection kept by number.
    void FillList() override;

    const LRecurringListKind& kind;
    LListColumnSorter sorter;
    LProfile& profile;

protected:
    // Builds the list view and its columns (checkBoxes for the window of due profiles).
    void CreateList(bool checkBoxes, const char* emptyText);
    void RestoreSort();
    // Whether the profile gets a row.
    virtual bool Lists(LDocumentRecord&) { return true; }
    // The number of the only selected row ("" unless exactly one).
    bool SelectedNumber(char (&number)[260]) const;
    void EditSchedule();
    void Edit();
    void Preview();
    void DeleteSelected();
    // Issues what is due of each profile of numbers, asking first before a long
    // catch-up; the number of documents made, -1 when the user declined.
    int GenerateDue(const char* const* numbers, size_t count);
    void GenerateSelected();
    void ShowMenu();
    virtual bool Available(int command) const;
};

// The invoice list's table, which the window of due invoices starts from.
const LRecurringListKind& RecurringInvoiceListKind();

class LRecurringInvoiceListWindow : public LRecurringListWindow {
public:
    explicit LRecurringInvoiceListWindow(LProfile& profile);
};

class LRecurringOrderListWindow : public LRecurringListWindow {
public:
    explicit LRecurringOrderListWindow(LProfile& profile);
};

// The main window's openers: the list modal over parent under "RecurringList" /
// "RecurringOrderList", 120 x 30, at least 119 x 15.
void RunRecurringInvoiceList(LProfile& profile, LWindow& parent);
void RunRecurringOrderList(LProfile& profile, LWindow& parent);
