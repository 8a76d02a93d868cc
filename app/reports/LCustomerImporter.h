#pragma once
// The customers target of the CSV import: one "Customers" record per line, the name its
// id. An existing customer gets only the values whose column is assigned; a sales person
// not yet in "SalesPerson" gets a record there.
#include "app/reports/LImportBatch.h"
#include "app/reports/LImportedIds.h"
#include "app/reports/LRecordImporter.h"

class LProfile;

class LCustomerImporter : public LRecordImporter {
public:
    enum Field {
        kName, kContact, kContactFirst, kFullAddress, kFullShipAddress, kPhone,
        kPhone2, kFax, kEmail, kNotes, kSalesPerson, kAdditionalInfo,
    };

    LCustomerImporter(LProfile& profile, const char* settingsKey, const LImportField* fields);

    // Fixed fields take the text (trimmed; over 259 bytes the line fails); the two
    // addresses and the notes append it, so several columns mapped to one are joined.
    int SetField(LTaskMonitor& monitor, int field, const char* text) override;
    int ClearFields(LTaskMonitor& monitor) override;
    // The line's record joins the batch, saved when full and at the end of the run.
    int StoreRecord(LTaskMonitor& monitor) override;
    int FinishRecords(LTaskMonitor& monitor) override;

private:
    char* FixedField(int field);

    LProfile& m_profile;
    char m_name[kShortTextSize] = {};
    char m_contact[kShortTextSize] = {};
    char m_contactFirst[kShortTextSize] = {};
    char m_phone[kShortTextSize] = {};
    char m_phone2[kShortTextSize] = {};
    char m_fax[kShortTextSize] = {};
    char m_email[kShortTextSize] = {};
    char m_salesPerson[kShortTextSize] = {};
    char m_additionalInfo[kShortTextSize] = {};
    LStringLongTemplate<char> m_fullAddress;
    LStringLongTemplate<char> m_fullShipAddress;
    LStringLongTemplate<char> m_notes;
    LImportedIds m_stored;
    LImportBatch m_batch;
};
