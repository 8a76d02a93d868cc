#pragma once
// The schedule of a recurring order: "orderschedule" edits an existing profile's
// schedule (a new start keeps the last run); "orderschedulesave" is the last step of
// saving the order editor's working draft as a recurring order, and makes the first
// order at once when the schedule is already due (never a second one for the day of the
// order it was made from). Accounts that may only read store nothing (checked on the
// server for every submit), and a save over another user's change of the profile stores
// nothing. Connection thread only.
#include "app/webpages/LDocumentSchedulePage.h"

class LOrderSchedulePage : public LDocumentSchedulePage {
public:
    explicit LOrderSchedulePage(LWebRequest& request);

protected:
    // The schedule's values and whether the goods go elsewhere.
    void StoreScheduleValues(LDocumentRecord& profile) override;
};

class LOrderScheduleRecordPage : public LOrderSchedulePage {
public:
    using LOrderSchedulePage::LOrderSchedulePage;
    bool Submit() override;
};

class LOrderScheduleSavePage : public LOrderSchedulePage {
public:
    explicit LOrderScheduleSavePage(LWebRequest& request);
    void Load() override { LoadWorkingDraft(); }
    bool Submit() override;
    // Drops the working draft (its number is not given back).
    void Cancel() override;
};

void WebHandleOrderSchedule(LWebRequest& request);
void WebHandleOrderScheduleSave(LWebRequest& request);
