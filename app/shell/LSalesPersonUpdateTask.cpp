/*
 * Carries out a sales person's rename as a progress task: the constructor copies both names into
 * the task's arguments, Run hands them to the rename over the records, and success needs a rename
 * result of 0. Deletion is the same task with an empty new name, followed by removing the person's
 * own record.
 */
#include "app/shell/LSalesPersonUpdateTask.h"

#include <cstdio>

#include "app/records/LProfile.h"
#include "framework/store/LRecordTable.h"

LSalesPersonUpdateTask::LSalesPersonUpdateTask(LProfile& profile, const char* oldName, const char* newName)
    : LProgressTask(kSalesPersonUpdateText) {
    args.profile = &profile;
    snprintf(args.oldName, sizeof args.oldName, "%s", oldName ? oldName : "");
    snprintf(args.newName, sizeof args.newName, "%s", newName ? newName : "");
}

int LSalesPersonUpdateTask::Run() {
    SetStatusText(kSalesPersonUpdateText, 0);
    BeginIndeterminateProgress();
    // The window's Cancel may have come in while it opened.
    if (IsStopRequested()) return 1;
    int result = RenameSalesPersonEverywhere(*this, args);
    m_completed = result == 0;
    return result;
}

bool RunSalesPersonUpdate(LViewHandle parentView, LProfile& profile, const char* oldName, const char* newName,
                          LSalesPersonUpdateTask** runningTask) {
    LSalesPersonUpdateTask task(profile, oldName, newName);
    // The caller's pointer leads to a local object, so it holds only during Execute and is cleared
    // before the task goes out of scope.
    if (runningTask) *runningTask = &task;
    int result = task.Execute(parentView);
    if (runningTask) *runningTask = nullptr;
    // Completed guards against a 0 from Execute without a finished Run.
    return result == 0 && task.Completed();
}

bool DeleteSalesPerson(LViewHandle parentView, LProfile& profile, const char* name) {
    LRecordTable persons;
    persons.OpenFolder(profile.dataFolder, "SalesPerson");
    // A name deleted meanwhile keeps its references as they are.
    if (!name || !*name || !persons.RecordExists(name)) return false;
    if (!RunSalesPersonUpdate(parentView, profile, name, "")) return false;
    return persons.DeleteRecord(name);
}
