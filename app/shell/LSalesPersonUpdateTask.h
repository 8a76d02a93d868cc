#pragma once
// Renames a sales person in every document and customer, or with an empty new name takes
// the name off them, under a progress window. The list's delete and the sales-person
// dialog's rename both run it. Main thread.
#include "app/records/DataRewrites.h"
#include "framework/gui/LProgressTask.h"

class LProfile;

constexpr const char* kSalesPersonUpdateText = "この営業担当者の関連項目を変更しています";

class LSalesPersonUpdateTask : public LProgressTask {
public:
    LSalesPersonUpdateTask(LProfile& profile, const char* oldName, const char* newName);
    // 0 when every record was changed, 1 when stopped.
    int Run() override;
    // True once Run has gone through every table.
    bool Completed() const { return m_completed; }

    LSalesPersonRenameArgs args;

private:
    bool m_completed = false;
};

// Runs the task over the window of parentView; true only when it went through every
// record (a task that was stopped, or that never ran, changed nothing the caller may
// build on).
bool RunSalesPersonUpdate(LViewHandle parentView, LProfile& profile, const char* oldName, const char* newName,
                          LSalesPersonUpdateTask** runningTask = nullptr);
// Takes the name off every record, then deletes the sales person's record. A stopped
// task keeps the record, so no document is left naming a person who is gone.
bool DeleteSalesPerson(LViewHandle parentView, LProfile& profile, const char* name);
