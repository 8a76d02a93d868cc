#include "app/reports/LDocumentImporter.h"

#include <cstring>

#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/Inventory.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/OrderQuoteRoutines.h"
#include "framework/core/LDate.h"
#include "framework/core/LFormat.h"
#include "framework/core/LNumberFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {
const int kInvoiceRoles[] = {
    kRoleCode, kRoleReference, kRoleCustomer, kRoleDate, kRoleTerms, kRoleDueDays, kRoleSalesPerson,
    kRoleBillAddress, kRoleShipAddress, kRoleCustomerRef, kRoleShipBy, kRoleShipping, kRoleShippingTax,
    kRoleTax, kRoleTracking, kRoleQuantity, kRoleItemCode, kRoleItemName, kRoleUnitPrice, kRoleDiscount,
    kRoleItemTax, kRoleNotes, kRoleInternalNotes, kRoleTotal,
};
const int kOrderRoles[] = {
    kRoleCode, kRoleReference, kRoleCustomer, kRoleDate, kRoleTerms, kRoleDueDays, kRoleSalesPerson,
    kRoleBillAddress, kRoleShipAddress, kRoleCustomerRef, kRoleShipBy, kRoleTax, kRoleTracking,
    kRoleQuantity, kRoleItemCode, kRoleItemName, kRoleUnitPrice, kRoleDiscount, kRoleItemTax, kRoleNotes,
    kRoleInternalNotes, kRoleTotal,
};
const int kQuoteRoles[] = {
    kRoleCode, kRoleCustomer, kRoleDate, kRoleSalesPerson, kRoleBillAddress, kRoleShipAddress, kRoleTax,
    kRoleQuantity, kRoleItemCode, kRoleItemName, kRoleUnitPrice, kRoleDiscount, kRoleItemTax, kRoleNotes,
    kRoleInternalNotes, kRoleTotal,
};

const LDocumentImportKind kInvoiceKind = {kKindInvoice, kInvoiceRoles, 24, "OrderNumber", true, true, true, true,
                                          false, true};
const LDocumentImportKind kOrderKind = {kKindOrder, kOrderRoles, 22, "QuoteNumber", true, false, false, true,
                                        false, false};
const LDocumentImportKind kQuoteKind = {kKindQuote, kQuoteRoles, 16, nullptr, false, false, false, false,
                                        true, false};

void AddOnce(LStringListTemplate<char>* list, const char* text) {
    if (!list) return;
    for (uint64_t i = 0; i < list->GetCount(); i++)
        if (strcmp(list->Get(i), text) == 0) return;
    list->Add(text);
}

bool IsLongRole(int role) {
    return role == kRoleBillAddress || role == kRoleShipAddress || role == kRoleNotes || role == kRoleInternalNotes;
}
}  // namespace

LDocumentImporter::LDocumentImporter(LProfile& profile, const LDocumentImportKind& kind,
                                     LStringListTemplate<char>* touched, LStringListTemplate<char>* lowStock,
                                     LStringListTemplate<char>* shortDocuments, const char* settingsKey,
                                     const LImportField* fields)
    : LRecordImporter(settingsKey, fields),
      m_profile(profile),
      m_kind(kind),
      m_touched(touched),
      m_lowStock(lowStock),
      m_shortDocuments(shortDocuments) {}

int LDocumentImporter::FieldOfRole(int role) const {
    for (int field = 0; field < m_kind.fieldCount; field++)
        if (m_kind.roles[field] == role) return field;
    return 0;
}

int LDocumentImporter::SetField(LTaskMonitor&, int field, const char* text) {
    if (field < 0 || field >= m_kind.fieldCount) return 0;
    if (!text) text = "";
    int role = m_kind.roles[field];
    const char* decimal = m_profile.currencyFormat.decimalSeparator;
    switch (role) {
        case kRoleDate: {
            char date[kShortTextSize];
            if (!TakeText(field, text, date, sizeof date)) return 2;
            if (m_kind.keepValidDate && LDateTextIsValid(date))
                strcpy(m_text[role], date);
            else
                LDateNormaliseText(nullptr, date, m_text[role]);
            return 0;
        }
        case kRoleTerms: m_terms = int(LNumberParseDouble(decimal, text)); return 0;
        case kRoleDueDays: m_dueDays = LNumberParseDouble(decimal, text); return 0;
        case kRoleShipping: m_shipping = m_profile.currencyFormat.ParseAmount(text); return 0;
        case kRoleUnitPrice: m_unitPrice = m_profile.currencyFormat.ParseAmount(text); return 0;
        case kRoleTotal: m_total = m_profile.currencyFormat.ParseAmount(text); return 0;
        case kRoleShippingTax: m_shippingTax = LNumberParseDouble(decimal, text); return 0;
        case kRoleTax: m_tax = LNumberParseDouble(decimal, text); return 0;
        case kRoleQuantity: m_quantity = LNumberParseDouble(decimal, text); return 0;
        case kRoleDiscount: m_discount = LNumberParseDouble(decimal, text); return 0;
        case kRoleItemTax: m_itemTax = LNumberParseDouble(decimal, text); return 0;
        case kRoleNotes:
        case kRoleInternalNotes: m_long[role].SetText(text); return 0;
        default: break;
    }
    if (IsLongRole(role)) {
        TakeLongText(m_long[role], text);
        return 0;
    }
    return TakeText(field, text, m_text[role], kShortTextSize) ? 0 : 2;
}

int LDocumentImporter::ClearFields(LTaskMonitor&) {
    for (int role = 0; role < kRoleCount; role++) {
        m_text[role][0] = 0;
        m_long[role].SetText("");
    }
    m_terms = 0;
    m_dueDays = 30.0;
    m_tax = m_shippingTax = m_quantity = m_discount = m_itemTax = 0;
    m_shipping = m_unitPrice = m_total = 0;
    return 0;
}

bool LDocumentImporter::OpenDocument(LDocumentRecord& document, const LRecordTable& table) {
    const char* code = m_text[kRoleCode];
    if (!*code) {
        if (m_kind.kind == kKindInvoice) return InvoiceGetNextDraftNumber(m_profile, document);
        if (m_kind.kind == kKindOrder) return OrderGetNextDraftNumber(m_profile, document);
        return QuoteAssignDraftId(m_profile, document);
    }
    if (table.OpenRecord(document.record, code)) return true;
    table.BindRecord(document.record, code);
    return document.record.IsBound();
}

void LDocumentImporter::WriteHeader(LDocumentRecord& document, const char* today) {
    LRecord& doc = document.record;
    doc.SetString("Date", m_text[kRoleDate][0] ? m_text[kRoleDate] : today);
    if (m_kind.terms) {
        doc.SetInt("PaymentTerms", m_terms);
        doc.SetInt("PaymentTermsDays", int(m_dueDays));
    }
    doc.SetString("SalesPerson", m_text[kRoleSalesPerson]);
    doc.SetString("Address", m_long[kRoleBillAddress].GetText() ? m_long[kRoleBillAddress].GetText() : "");
    doc.SetString("ShippingAddress", m_long[kRoleShipAddress].GetText() ? m_long[kRoleShipAddress].GetText() : "");
    if (m_kind.terms) {
        doc.SetString("CustomerPO", m_text[kRoleCustomerRef]);
        doc.SetString("ShipBy", m_text[kRoleShipBy]);
    }
    doc.SetInt("TaxRate", int(m_tax));
    if (m_kind.terms) doc.SetString("TrackingRef", m_text[kRoleTracking]);
    if (m_kind.shipping) {
        doc.SetInt64("ShippingCosts", m_shipping);
        char rate[kShortTextSize], second[kShortTextSize], text[kShortTextSize];
        LDoubleToText(rate, m_shippingTax);
        LDoubleToText(second, 0);
        LFormatTo260(text, "%s/%s/%d", rate, second, 0);
        doc.SetString("ShippingTaxRate", text);
    }
}

int LDocumentImporter::StoreRecord(LTaskMonitor&) {
    const char* customerName = m_text[kRoleCustomer];
    const char* itemCode = m_text[kRoleItemCode];
    if (!Require(FieldOfRole(kRoleCustomer), customerName)) return 2;
    if (!Require(FieldOfRole(kRoleItemName), m_text[kRoleItemName])) return 2;

    LRecordTable misc, customers, items;
    misc.OpenFolder(m_profile.dataFolder, "Misc");
    customers.OpenFolder(m_profile.dataFolder, "Customers");
    items.OpenFolder(m_profile.dataFolder, "Items");
    LRecord options;
    misc.OpenRecord(options, "Options");
    bool warnAboutQty = options.GetBool("WarnAboutQty", 0);
    options.Close();

    const LRecordTable* table = m_kind.kind == kKindInvoice ? m_profile.recordedInvoices
                                : m_kind.kind == kKindOrder ? m_profile.recordedOrders
                                                            : m_profile.recordedQuotes;
    LInvoiceRecord invoice;
    LOrderRecord order;
    LQuoteRecord quote;
    LDocumentRecord& document = m_kind.kind == kKindInvoice ? static_cast<LDocumentRecord&>(invoice)
                                : m_kind.kind == kKindOrder ? static_cast<LDocumentRecord&>(order)
                                                            : static_cast<LDocumentRecord&>(quote);
    if (!table || !OpenDocument(document, *table)) {
        SetErrorText("%s「%s」は使えない名前です", fields[FieldOfRole(kRoleCode)].name, m_text[kRoleCode]);
        return 2;
    }
    LRecord& doc = document.record;
    if (m_kind.referenceKey) doc.SetString(m_kind.referenceKey, m_text[kRoleReference]);
    doc.SetString("Customer", customerName);

    LRecord customer;
    customers.OpenOrCreateRecord(customer, customerName);
    if (!customer.IsBound()) {
        SetErrorText("取引先名「%s」は使えない名前です", customerName);
        return 2;
    }
    if (m_kind.customerLink) customer.SetString("LastInvoice", m_text[kRoleCode]);
    const char* salesPerson = m_text[kRoleSalesPerson];
    if (*salesPerson && m_profile.salesPersons && !m_profile.salesPersons->RecordExists(salesPerson)) {
        LRecord person;
        m_profile.salesPersons->BindRecord(person, salesPerson);
        m_profile.salesPersons->WriteRecord(person);
    }
    if (m_kind.customerLink) customer.SetString("SalesPerson", salesPerson);

    char today[kShortTextSize];
    LDateToText(clock ? clock() : time(nullptr), today);
    WriteHeader(document, today);

    int n = doc.GetInt("ItemCount", 0);
    double quantity = m_quantity < 1 ? 1 : m_quantity;
    bool moveStock = false;
    if (*itemCode) {
        LRecord item;
        if (items.OpenRecord(item, itemCode)) {
            item.SetString("LastUsed", today);
            moveStock = m_kind.stock && item.GetBool("ManageInventory", 0);
            if (moveStock && warnAboutQty) {
                double inStock = item.GetDoubleOr("Quantity", 0);
                if (item.GetDoubleOr("WarnQuantity", 0) >= inStock - quantity) AddOnce(m_lowStock, itemCode);
                if (inStock < quantity) {
                    quantity = 0;
                    AddOnce(m_shortDocuments, doc.GetId());
                }
            }
        } else {
            items.BindRecord(item, itemCode);
            if (item.IsBound()) {
                item.SetString("Description", m_text[kRoleItemName]);
                item.SetInt64("Value", m_unitPrice);
                item.SetString("LastUsed", today);
            }
        }
        item.Close();
    }

    double itemTax = m_kind.wholeItemTax ? double(int64_t(m_itemTax)) : m_itemTax;
    DocumentSetItemTaxRate(doc, n, false, itemTax, 0);
    doc.SetString("Notes", m_long[kRoleNotes].GetText() ? m_long[kRoleNotes].GetText() : "");
    doc.SetString("NotesIternal", m_long[kRoleInternalNotes].GetText() ? m_long[kRoleInternalNotes].GetText() : "");
    char key[64];
    LFormatToChars(key, sizeof key, "Item%dQty", n + 1);
    doc.SetDouble(key, quantity);
    LFormatToChars(key, sizeof key, "Item%dCode", n + 1);
    doc.SetString(key, itemCode);
    LFormatToChars(key, sizeof key, "Item%dDescription", n + 1);
    doc.SetString(key, m_text[kRoleItemName]);
    LFormatToChars(key, sizeof key, "Item%dUnitValue", n + 1);
    doc.SetInt64(key, m_unitPrice);
    LFormatToChars(key, sizeof key, "Item%dDiscount", n + 1);
    doc.SetDouble(key, m_discount);
    doc.SetInt("ItemCount", n + 1);
    doc.SetInt64("Total", m_total);
    if (m_kind.kind == kKindInvoice)
        InvoiceRecalculateTotals(m_profile, document);
    else if (m_kind.kind == kKindOrder)
        OrderRecalculateTotals(m_profile, document);
    else
        QuoteRecalculateTotals(m_profile, document);

    if (!doc.Flush() || !customer.Flush()) {
        SetErrorText("%s", kImportSaveFailedText);
        return 2;
    }
    // The stock moves only once the line is saved, so a failed line never moves it.
    if (*m_text[kRoleItemCode] && moveStock) ItemAdjustQuantity(items, itemCode, -quantity);
    if (m_kind.customerLink) AddOnce(m_touched, customerName);
    return 0;
}

LInvoiceImporter::LInvoiceImporter(LProfile& profile, LStringListTemplate<char>* touched,
                                   LStringListTemplate<char>* lowStock, LStringListTemplate<char>* shortDocuments,
                                   const char* settingsKey, const LImportField* fields)
    : LDocumentImporter(profile, kInvoiceKind, touched, lowStock, shortDocuments, settingsKey, fields) {}

LOrderImporter::LOrderImporter(LProfile& profile, LStringListTemplate<char>* lowStock,
                               LStringListTemplate<char>* shortDocuments, const char* settingsKey,
                               const LImportField* fields)
    : LDocumentImporter(profile, kOrderKind, nullptr, lowStock, shortDocuments, settingsKey, fields) {}

LQuoteImporter::LQuoteImporter(LProfile& profile, const char* settingsKey, const LImportField* fields)
    : LDocumentImporter(profile, kQuoteKind, nullptr, nullptr, nullptr, settingsKey, fields) {}
