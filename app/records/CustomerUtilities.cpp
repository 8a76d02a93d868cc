#include "app/records/CustomerUtilities.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/RecordsUserSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"

namespace {

// One leading blank and every trailing blank go, so "Tokyo" + " Chiyoda" reads as two
// words while texts without blanks join directly.
void TrimJoined(LStringLongTemplate<char>& text) {
    uint64_t length = text.GetLength();
    const char* data = text.GetText();
    while (length > 0 && data[length - 1] == ' ') length--;
    uint64_t start = (length > 0 && data[0] == ' ') ? 1 : 0;
    LStringLongTemplate<char> trimmed;
    trimmed.Append(data + start, length - start);
    text.SetText(trimmed.GetText());
}

}  // namespace

void CollectCustomerNames(LProfile& profile, LStringListTemplate<char>& names, bool activeOnly) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    while (customer.IsBound()) {
        if (!activeOnly || customer.GetBool("Active", 1)) names.Add(customer.GetId());
        walk->Next(customer);
    }
    walk->DeleteThis();
}

void RecordGetFullAddress(LRecord& record, const char* streetKey, const char* cityKey, const char* stateKey,
                          const char* zipKey, const char* countryKey, const char* cacheKey,
                          LStringLongTemplate<char>& out) {
    if (record.HasValue(cacheKey)) {
        record.GetLongString(cacheKey, "", out);
        return;
    }
    LStringLongTemplate<char> street, line2, part, country;
    record.GetLongString(streetKey, "", street);
    record.GetLongString(cityKey, "", line2);
    const char* const parts[] = {stateKey, zipKey};
    for (const char* key : parts) {
        record.GetLongString(key, "", part);
        if (part.IsEmpty()) continue;
        if (!line2.IsEmpty()) line2.Append("、");
        line2.AppendString(part);
    }
    record.GetLongString(countryKey, "", country);
    out.SetText("");
    if (!street.IsEmpty()) {
        out.AppendString(street);
        out.Append("\r\n");
    }
    if (!line2.IsEmpty()) {
        out.AppendString(line2);
        out.Append("\r\n");
    }
    out.AppendString(country);
    record.SetString(cacheKey, out.GetText());
    record.Flush();
}

char* LCustomerImporter::FixedField(int number) {
    switch (number) {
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

void LCustomerImporter::SetField(int number, const char* text) {
    if (!text) text = "";
    if (char* field = FixedField(number)) {
        LTextCopyUtf8(field, text, kShortTextSize);
        TrimBlanks(field);
        return;
    }
    LStringLongTemplate<char>* growable = number == kFullAddress       ? &m_fullAddress
                                          : number == kFullShipAddress ? &m_fullShipAddress
                                          : number == kNotes           ? &m_notes
                                                                       : nullptr;
    if (!growable) return;
    growable->Append(text);
    TrimJoined(*growable);
}

void LCustomerImporter::ClearFields() {
    for (int number = kName; number <= kAdditionalInfo; number++)
        if (char* field = FixedField(number)) field[0] = 0;
    m_fullAddress.SetText("");
    m_fullShipAddress.SetText("");
    m_notes.SetText("");
}

int LCustomerImporter::StoreRecord() {
    if (!m_name[0]) return 2;
    LRecordTable customers;
    customers.OpenFolder(m_profile.dataFolder, "Customers");
    LRecord customer;
    customers.OpenOrCreateRecord(customer, m_name);
    if (!customer.IsBound()) return 2;  // a name no record file can hold
    customer.SetString("Contact", m_contact);
    customer.SetString("ContactFirst", m_contactFirst);
    customer.SetString("FullAddress", m_fullAddress.GetText());
    customer.SetString("FullShipAddress", m_fullShipAddress.GetText());
    customer.SetString("Phone", m_phone);
    customer.SetString("Phone2", m_phone2);
    customer.SetString("Fax", m_fax);
    customer.SetString("Email", m_email);
    customer.SetString("Notes", m_notes.GetText());
    customer.SetString("SalesPerson", m_salesPerson);
    customer.SetString("AdditionalInfo", m_additionalInfo);
    if (m_salesPerson[0] && m_profile.salesPersons && !m_profile.salesPersons->RecordExists(m_salesPerson)) {
        LRecord person;
        m_profile.salesPersons->BindRecord(person, m_salesPerson);
        m_profile.salesPersons->WriteRecord(person);
    }
    return customer.Flush() ? 0 : 2;
}

void StatementAttachmentPath(const char* baseName, char* out) {
    char name[kShortTextSize];
    if (baseName && *baseName)
        snprintf(name, sizeof name, "%s.pdf", baseName);
    else
        snprintf(name, sizeof name, "Orvanta%ld.pdf", long(gettid()));
    LStringReplaceChar(name, '/', '-');
    LStringShortTemplate<char> folder;
    LStandardFolderPath(LStandardFolder::Caches, folder);
    // A path that would not fit is left empty rather than cut.
    int length = snprintf(out, kShortTextSize, "%s/%s", folder.GetText(), name);
    if (length < 0 || length >= int(kShortTextSize)) out[0] = 0;
}

int EmailDocumentPdfToCustomer(LTaskMonitor& monitor, LStatementEmailJob& job) {
    monitor.SetStatusText("電子メールを送信中", 0);
    monitor.SetStatusText(job.recipient, 1);
    if (monitor.IsStopRequested()) return 1;
    char rendered[kShortTextSize] = {};
    if (!job.attachmentPath[0] && job.render) {
        StatementAttachmentPath(job.pdfBaseName, rendered);
        if (rendered[0] && !job.render(rendered, job)) {
            unlink(rendered);
            rendered[0] = 0;
        }
    }
    char replyTo[kShortTextSize];
    RecordsUserSettingGet("Email", "ReplyToEmail", "", replyTo);
    LStatementEmailMessage message{job.recipient, job.subject.GetText(), job.body.GetText(), job.attachmentPath,
                                   rendered, replyTo};
    int result = job.send ? job.send(monitor, message) : 2;
    if (rendered[0]) unlink(rendered);
    return result;
}
