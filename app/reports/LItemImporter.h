#pragma once
// The items target of the CSV import: one "Items" record per line, the code its id.
// An existing item gets only the values whose column is assigned.
#include <cstdint>

#include "app/reports/LImportBatch.h"
#include "app/reports/LImportedIds.h"
#include "app/reports/LRecordImporter.h"

class LProfile;

class LItemImporter : public LRecordImporter {
public:
    enum Field { kCode, kName, kPrice, kQuantity, kIdealQuantity, kWarnQuantity, kTax };

    LItemImporter(LProfile& profile, const char* settingsKey, const LImportField* fields);

    int SetField(LTaskMonitor& monitor, int field, const char* text) override;
    int ClearFields(LTaskMonitor& monitor) override;
    // The line's record joins the batch, saved when full and at the end of the run.
    int StoreRecord(LTaskMonitor& monitor) override;
    int FinishRecords(LTaskMonitor& monitor) override;

private:
    LProfile& m_profile;
    char m_code[100] = {};
    char m_name[kShortTextSize] = {};
    int64_t m_price = 0;
    bool ReadTax(const char* text);

    double m_quantity = 0, m_idealQuantity = 0, m_warnQuantity = 0;
    int m_tax = 0;  // the item's tax choice
    LImportedIds m_stored;
    LImportBatch m_batch;
};
