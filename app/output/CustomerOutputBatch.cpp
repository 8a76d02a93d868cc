/*
 * Writes customers' envelopes and shipping labels as PDFs into a folder, and fills the mail-merge
 * table. Both save loops build a customer's path, put it to the batch object's ShouldWrite, and
 * draw the file only when that agrees. The batch object carries the user's answer from one file to
 * the next, so one object has to serve a whole run and a new run needs a fresh one. A file kept by
 * that rule counts neither as written nor as failed.
 */
#include "app/output/CustomerOutputBatch.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "app/output/DocumentOutput.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LProfile.h"
#include "app/render/CustomerEnvelopeRef.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LPath.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// lstat looks at the name itself, so a symbolic link whose target is gone still counts as
// existing. A lookup that fails for any reason counts as absent.
bool Exists(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0;
}

// CustomerMailMergeTable hands over its texts by position, so these 12 columns and its texts array
// must keep the same order. The null entry ends the list.
const ReportColumn kMailMergeColumns[] = {
    {"取引先", 16}, {"問い合わせ先", 16}, {"名", 12},        {"住所", 24},   {"送付先住所", 24}, {"電話番号", 12},
    {"電話番号２", 12}, {"Fax", 12},   {"電子メール", 16}, {"メモ", 24},   {"営業担当者", 12}, {"追加情報", 16},
    {nullptr, 0},
};

}  // namespace

bool LEnvelopeSaveBatch::ShouldWrite(const char* path) {
    if (!Exists(path)) return true;
    // A remembered answer settles existing files only: after a remembered "keep", a customer
    // without a file still gets one, because the test above comes first.
    if (m_remembered >= 0) return m_remembered == 1;
    const char* slash = strrchr(path, '/');
    bool remember = false;
    // With no callback set the result is false, so existing files are kept.
    bool overwrite = m_ask && m_ask(slash ? slash + 1 : path, &remember);
    if (remember) m_remembered = overwrite ? 1 : 0;
    return overwrite;
}

bool LLabelSaveBatch::ShouldWrite(const char* path) {
    if (!Exists(path)) return true;
    // Asked once, while m_answer is -1. A missing callback is stored as 0 just like a refusal, so
    // the question does not come back for later files.
    if (m_answer < 0) m_answer = m_ask && m_ask() ? 1 : 0;
    return m_answer == 1;
}

void CustomerEnvelopePdfPath(const char* folder, const char* customer, char* path4096) {
    LStringShortTemplate<char> name, path;
    DocumentPdfFileName("封筒印刷", customer, name);
    LPathJoin(path, folder, name.GetText(), ".pdf");
    snprintf(path4096, 4096, "%s", path.GetText());
}

// The return value and failed need not add up to the number of customers: with five customers, one
// file kept and one write failing, it returns 3 and adds one name. Names are appended to failed,
// which is not cleared here.
int SaveCustomerEnvelopesToFolder(LProfile* business, const std::vector<std::string>& customers, const char* folder,
                                  LEnvelopeSaveBatch& batch, std::vector<std::string>* failed) {
    int written = 0;
    for (const std::string& customer : customers) {
        // The name tested is the one written: a raw "a/b:c" would test another file.
        char path[4096];
        CustomerEnvelopePdfPath(folder, customer.c_str(), path);
        // Files written earlier in this same run count as existing, so a customer listed twice
        // brings up the overwrite rule at the second turn.
        if (!batch.ShouldWrite(path)) continue;
        CustomerEnvelopeRef ref;
        ref.business = business;
        ref.customer = customer.c_str();
        if (DocumentWritePdfTo(path, GetPaperSize(business), CustomerEnvelopePdfRenderer(), &ref)) written++;
        else if (failed) failed->push_back(customer);
    }
    return written;
}

bool SaveCustomerShippingLabelToFolder(LProfile* business, const char* customer, const char* instructions,
                                       const char* path) {
    DocumentRef ref;
    ref.business = business;
    ref.id = customer;
    // The label has no template of its own to name; this field carries the instructions to the
    // renderer.
    ref.templateName = instructions;
    return DocumentWritePdfTo(path, DocumentGetPaperSize(&ref), CustomerShippingLabelPdfRenderer(), &ref);
}

int SaveCustomerShippingLabelsToFolder(LProfile* business, const std::vector<std::string>& customers,
                                       const char* instructions, const char* folder, LLabelSaveBatch& batch,
                                       std::vector<std::string>* failed) {
    int written = 0;
    for (const std::string& customer : customers) {
        if (customer.empty()) continue;
        char path[260];
        MakeDocumentPdfPath(*business, customer.c_str(), folder, "出荷ラベル", path);
        // An empty path means there is nowhere to write; the customer is passed over before the
        // batch can ask about it.
        if (!path[0] || !batch.ShouldWrite(path)) continue;
        if (SaveCustomerShippingLabelToFolder(business, customer.c_str(), instructions, path)) written++;
        else if (failed) failed->push_back(customer);
    }
    return written;
}

void CustomerMailMergeTable(LProfile* business, const std::vector<std::string>& customers, ReportTable& table) {
    ReportTableReset(table, business, kMailMergeColumns);
    LRecordTable records;
    records.OpenFolder(business->dataFolder, "Customers");
    for (const std::string& name : customers) {
        LRecord customer;
        if (!records.OpenRecord(customer, name.c_str())) continue;
        LStringLongTemplate<char> contact, first, address, shipping, phone, phone2, fax, email, notes, person,
            additional;
        customer.GetLongString("Contact", "", contact);
        customer.GetLongString("ContactFirst", "", first);
        // Done before the texts are collected, so a customer with only a contact shows it in both
        // the contact and the first name column.
        if (!*first.GetText()) first.Append(contact.GetText());
        RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
        RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                             "FullShipAddress", shipping);
        const struct {
            const char* key;
            LStringLongTemplate<char>* out;
        } plain[] = {{"Phone", &phone}, {"Phone2", &phone2}, {"Fax", &fax},   {"Email", &email},
                     {"Notes", &notes}, {"SalesPerson", &person}, {"AdditionalInfo", &additional}};
        for (const auto& field : plain) customer.GetLongString(field.key, "", *field.out);
        // The pointers are taken after every field is filled, since filling a string may move its
        // buffer. They stay good until the end of this turn of the loop.
        const char* texts[] = {name.c_str(),       contact.GetText(), first.GetText(),  address.GetText(),
                               shipping.GetText(), phone.GetText(),   phone2.GetText(), fax.GetText(),
                               email.GetText(),    notes.GetText(),   person.GetText(), additional.GetText()};
        ReportAddRowTexts(table, 12, kRowNormal, 0, 0, false, texts);
        table.rowCount++;
    }
}
