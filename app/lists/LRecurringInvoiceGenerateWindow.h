#pragma once
// The recurring invoices due now, each with a check box, all ticked at first: the user
// unticks what should wait and issues the rest. A row the user unticked stays unticked
// when the list is filled again. Main thread.
#include "app/lists/LRecurringListWindow.h"

class LRecurringInvoiceGenerateWindow : public LRecurringListWindow {
public:
    static constexpr int kCommandScheduleHere = 1008;
    static constexpr int kCommandChecked = 1023;

    explicit LRecurringInvoiceGenerateWindow(LProfile& profile);

    void OnInit() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void FillList() override;

protected:
    bool Lists(LDocumentRecord& document) override;
    bool Available(int command) const override;

private:
    void GenerateTicked();
    void ShowGenerateMenu();
    bool m_tickAll = true;
};
