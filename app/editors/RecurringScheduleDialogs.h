#pragma once
// The schedule of a recurring invoice or order profile: start date, frequency, what is
// done with each document issued, and the two switches. Both dialogs are one class over
// a table of their differences; the recurring lists, the editors and the preview open
// them through the two Show functions. A save over a profile that changed since the
// dialog read it (a run moved "RecurLast", another editor saved) stores nothing.
// Main thread.
#include "framework/gui/LDialog.h"

class LProfile;

enum : int {
    kScheduleStartId = 101,
    kScheduleStartLabelId = 102,
    kScheduleIntervalId = 103,
    kScheduleIntervalLabelId = 104,
    kScheduleActionId = 105,
    kScheduleActionLabelId = 106,
    kScheduleReplaceTextId = 107,
    kScheduleUpdatePricesId = 109,
};

constexpr const char* kRecurStartChangedText =
    "新しい開始日が入力されました。新開始日から、全ての自動請求書処理はリセットされます。";

// The controls at fixed rectangles from (x, y); the button row only with withButtons.
void RecurringInvoiceScheduleLayout(LWindow* window, int x, int y, int withButtons);
void RecurringOrderScheduleLayout(LWindow* window, int x, int y, int withButtons);

struct LRecurringScheduleKind {
    const char* title;
    const char* helpTopic;
    void (*layout)(LWindow* window, int x, int y, int withButtons);
    // Invoices restart their schedule at a new start date (after asking); orders go on
    // from their last run.
    bool invoice;
};

class LRecurringScheduleDialog : public LDialog {
public:
    static constexpr int kWidth = 504;
    static constexpr int kHeight = 211;

    // number: the profile's id (not owned); startDate: the date to show (null or ""
    // for the stored start, else today).
    LRecurringScheduleDialog(const LRecurringScheduleKind& kind, LProfile* business, const char* number,
                             const char* startDate)
        : business(business), number(number), startDate(startDate), m_kind(kind) {}

    // Modal over parent; true when the schedule was stored.
    bool Run(LViewHandle parent);
    void OnInit() override;
    bool OnOK() override;
    void OnHelp() override;

    LProfile* business;
    const char* number;
    const char* startDate;

private:
    const LRecurringScheduleKind& m_kind;
    char m_loadedDigest[33] = {};
    bool m_found = false;
};

class LRecurringInvoiceDialog : public LRecurringScheduleDialog {
public:
    LRecurringInvoiceDialog(LProfile* business, const char* number, const char* startDate);
};

class LRecurringOrderDialog : public LRecurringScheduleDialog {
public:
    LRecurringOrderDialog(LProfile* business, const char* number, const char* startDate);
};

// The dialog for the invoice / order invoiceId / orderId over parent: a recurring
// profile, or the recorded or draft document an editor makes a profile of (the schedule
// is stored in that document's record). startDate may be null or "". True when saved.
bool ShowRecurringInvoiceScheduleDialog(LProfile& business, const char* invoiceId, LViewHandle parent,
                                        const char* startDate);
bool ShowRecurringOrderScheduleDialog(LProfile& business, const char* orderId, LViewHandle parent,
                                      const char* startDate);
