/*
 * Collects one CSV line's customer values in members and turns them into a record in the
 * "Customers" folder. For each line the fields must be emptied by ClearFields, filled through
 * SetField and then taken by StoreRecord, which puts the record in m_batch. Records are saved when
 * the batch is full, and FinishRecords saves the rest, so a run that skips it loses the last
 * customers.
 */
#include "app/reports/LCustomerImporter.h"

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

LCustomerImporter::LCustomerImporter(LProfile& profile, const char* settingsKey, const LImportField* fields)
    : LRecordImporter(settingsKey, fields), m_profile(profile) {}

// Returns null for the two addresses and the notes, which live in growable strings; SetField and
// ClearFields rely on that null to treat them apart.
char* LCustomerImporter::FixedField(int field) {
    switch (field) {
        case kName: return m_name;
        case kContact: return m_contact;
        case kContactFirst: return m_contactFirst;
        case kPhone: return m_phone;
        case kPhone2: return m_phone2;
        case kFax: return m_fax;
        case kEmail: return m_email;
        case kSalesPerson: return m_salesPerson;
        case kAdditionalInfo: return m_additionalInfo;
        default: return nullptr;
    }
}

int LCustomerImporter::SetField(LTaskMonitor&, int field, const char* text) {
    if (char* fixed = FixedField(field)) return TakeText(field, text, fixed, kShortTextSize) ? 0 : 2;
    LStringLongTemplate<char>* growable = field == kFullAddress       ? &m_fullAddress
                                          : field == kFullShipAddress ? &m_fullShipAddress
                                          : field == kNotes           ? &m_notes
                                                                      : nullptr;
    if (growable) TakeLongText(*growable, text);
    return 0;
}

int LCustomerImporter::ClearFields(LTaskMonitor&) {
    // Walks the whole enum, so kName must stay its first value and kAdditionalInfo its last, or a
    // text carries over into the next line.
    for (int field = kName; field <= kAdditionalInfo; field++)
        if (char* fixed = FixedField(field)) fixed[0] = 0;
    m_fullAddress.SetText("");
    m_fullShipAddress.SetText("");
    m_notes.SetText("");
    return 0;
}

int LCustomerImporter::StoreRecord(LTaskMonitor&) {
    if (!Require(kName, m_name)) return 2;
    LRecordTable customers;
    customers.OpenFolder(m_profile.dataFolder, "Customers");
    // The slot is taken before the name is checked, so the failing path below has to give it back
    // with DropLast.
    LRecord& customer = m_batch.Next(currentLine);
    bool existing = false;
    if (m_stored.OpenOrBind(customers, m_name, "取引先名", customer, existing, errorText)) {
        m_batch.DropLast();
        return 2;
    }
    struct {
        int field;
        const char* key;
        const char* text;
    } const values[] = {
        {kContact, "Contact", m_contact},
        {kContactFirst, "ContactFirst", m_contactFirst},
        {kFullAddress, "FullAddress", m_fullAddress.GetText()},
        {kFullShipAddress, "FullShipAddress", m_fullShipAddress.GetText()},
        {kPhone, "Phone", m_phone},
        {kPhone2, "Phone2", m_phone2},
        {kFax, "Fax", m_fax},
        {kEmail, "Email", m_email},
        {kNotes, "Notes", m_notes.GetText()},
        {kSalesPerson, "SalesPerson", m_salesPerson},
        {kAdditionalInfo, "AdditionalInfo", m_additionalInfo},
    };
    // A file with only name and phone columns changes just "Phone" in an existing customer, while
    // a new one gets all eleven keys, the unassigned ones empty.
    for (const auto& value : values)
        if (!existing || IsFieldAssigned(value.field)) customer.SetString(value.key, value.text ? value.text : "");
    if (m_salesPerson[0] && m_profile.salesPersons && !m_profile.salesPersons->RecordExists(m_salesPerson)) {
        LRecord person;
        m_profile.salesPersons->BindRecord(person, m_salesPerson);
        m_profile.salesPersons->WriteRecord(person);
    }
    m_stored.Add(m_name);
    m_batch.SaveIfFull(customers, this);
    return 0;
}

// Saves what StoreRecord left in a batch that never filled up.
int LCustomerImporter::FinishRecords(LTaskMonitor&) {
    LRecordTable customers;
    customers.OpenFolder(m_profile.dataFolder, "Customers");
    m_batch.Save(customers, this);
    return 0;
}
