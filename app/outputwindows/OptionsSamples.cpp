/*
 * Saves real records in the business's data folder, hands a reference to one of the previews in
 * g_openers, and deletes the records as soon as that call returns. An opener must therefore be
 * finished with the document when it returns. Invoice, packing slip, order, quote and credit note
 * share ShowSample, which pairs MakeSample with RemoveSample. The receipt adds a payment and a
 * placeholder customer around the same pair, while the statement needs only the customer.
 */
#include "app/outputwindows/OptionsSamples.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/outputwindows/PreviewOpeners.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CustomFieldNames.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRemoval.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/render/DocumentRef.h"
#include "app/render/StatementRef.h"
#include "app/render/TemplatePreview.h"
#include "framework/core/LLog.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The Open functions bring preview calls with differing arguments to the two pointer shapes that
// OptionsSampleOpeners holds, one taking a DocumentRef and one a StatementRef.
bool OpenInvoice(LWindow* parent, const DocumentRef* ref) {
    return ShowInvoicePreview(parent, ref, true, "請求書", false, false);
}
bool OpenPackingSlip(LWindow* parent, const DocumentRef* ref) {
    return ShowPackingSlipPreview(ref->business, ref->id, parent, true);
}
bool OpenOrder(LWindow* parent, const DocumentRef* ref) { return ShowOrderPreview(parent, ref, true, "Order", false, false); }
bool OpenQuote(LWindow* parent, const DocumentRef* ref) { return ShowQuotePreview(parent, ref, true, false, false); }
bool OpenCreditNote(LWindow* parent, const DocumentRef* ref) { return ShowCreditNotePreview(parent, ref, true); }
bool OpenReceipt(LWindow* parent, const DocumentRef* ref) {
    return ShowPaymentReceiptPreview(ref->business, ref->id, parent, true);
}
bool OpenStatement(LWindow* parent, const StatementRef* ref) { return ShowStatementPreview(parent, ref, "取引先別明細書"); }

// Builds a complete new table each time, so it serves both as the starting value of g_openers and
// for putting the defaults back after a change.
OptionsSampleOpeners MakeDefaults() {
    OptionsSampleOpeners openers;
    openers.invoice = OpenInvoice;
    openers.packingSlip = OpenPackingSlip;
    openers.order = OpenOrder;
    openers.quote = OpenQuote;
    openers.creditNote = OpenCreditNote;
    openers.receipt = OpenReceipt;
    openers.statement = OpenStatement;
    return openers;
}

OptionsSampleOpeners g_openers = MakeDefaults();

// The invoice sample also prints the custom fields and common comments the invoice
// settings name.
void AddInvoiceExtras(const LProfile& business, LRecord& invoice) {
    invoice.SetString("ShippingAddressRequired", "1");
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord settings;
    misc.OpenOrCreateRecord(settings, "Invoice");
    const struct {
        const char* listKey;
        const char* nameFormat;
        const char* countKey;
    } lists[] = {{"CustomFieldsTop", "CustomFieldsTopName%d", "CustomFieldsTopCount"},
                 {"CustomFieldsNotes", "CustomFieldsBottomName%d", "CustomFieldsBottomCount"}};
    // Each list of names becomes numbered keys on the invoice. If CustomFieldsNotes holds "A" and
    // "B", the invoice gets CustomFieldsBottomName1 = "A：", CustomFieldsBottomName2 = "B：" and
    // CustomFieldsBottomCount = 2.
    for (const auto& list : lists) {
        std::vector<std::string> names;
        ReadCustomFieldNames(settings, list.listKey, names);
        int count = 0;
        for (const std::string& name : names) {
            char key[64];
            // The count is raised before use, so the keys start at 1 and count ends as the number
            // of names.
            snprintf(key, sizeof key, list.nameFormat, ++count);
            invoice.SetString(key, (name + "：").c_str());
        }
        // Written for an empty list too, as 0.
        invoice.SetInt(list.countKey, count);
    }
    LStringLongTemplate<char> text;
    settings.GetLongString("NotesText", "", text);
    // One text buffer serves both comments, so the notes are stored before the footer text is read
    // into it.
    invoice.SetString("CommonNotes", text.GetText());
    settings.GetLongString("FooterText", "", text);
    invoice.SetString("CommonFootNotes", text.GetText());
}

// A packing slip is an invoice record shown through another opener. It differs from kInvoice in
// MakeSample only by going without AddInvoiceExtras, which is why the receipt uses it for its
// plain invoice.
enum class SampleKind { kInvoice, kPackingSlip, kOrder, kQuote, kCreditNote };

int CounterOf(SampleKind kind) {
    switch (kind) {
        case SampleKind::kOrder: return kKindOrder;
        case SampleKind::kQuote: return kKindQuote;
        case SampleKind::kCreditNote: return kKindCreditNote;
        // Invoices and packing slips both draw on the invoice counter.
        default: return kKindInvoice;
    }
}

// Saves a throw-away document of the kind and gives its id; "" when none could be made
// (the counter is stepped back then too).
std::string MakeSample(LProfile& business, SampleKind kind) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    // One record of each type is made, but only the one that document refers to is used. The casts
    // give the branches of the conditional a common type, and the shared steps below work through
    // the base class.
    LInvoiceRecord invoice;
    LOrderRecord order;
    LQuoteRecord quote;
    LCreditNoteRecord creditNote;
    LDocumentRecord& document = kind == SampleKind::kOrder        ? static_cast<LDocumentRecord&>(order)
                                : kind == SampleKind::kQuote      ? static_cast<LDocumentRecord&>(quote)
                                : kind == SampleKind::kCreditNote ? static_cast<LDocumentRecord&>(creditNote)
                                                                  : static_cast<LDocumentRecord&>(invoice);
    // The routine chosen here has to match the record type chosen above, since each kind takes its
    // draft id in its own way.
    bool bound = kind == SampleKind::kOrder        ? OrderAssignDraftId(business, document)
                 : kind == SampleKind::kQuote      ? QuoteEditorAssignDraftId(business, document)
                 : kind == SampleKind::kCreditNote ? CreditNoteAssignDraftId(business, document)
                                                   : InvoiceAssignTempDraftId(business, document);
    if (!bound) return "";
    // The order matters from here on: fill in the sample, work out its totals, add the invoice
    // extras, then flush, so that the preview finds a complete record by its id.
    MakeSampleInvoice(business, options, document, time(nullptr));
    if (kind == SampleKind::kOrder) OrderRecalculateTotals(business, document);
    else if (kind == SampleKind::kQuote) QuoteRecalculateTotals(business, document);
    else if (kind == SampleKind::kCreditNote) CreditNoteRecalculateTotals(business, document);
    else InvoiceRecalculateTotals(business, document);
    if (kind == SampleKind::kInvoice) AddInvoiceExtras(business, document.record);
    document.record.Flush();
    // GetId may give null, which a std::string cannot be built from, so null is turned into an
    // empty id.
    std::string id = document.record.GetId() ? document.record.GetId() : "";
    // Callers skip RemoveSample when the id is empty, so the draft number has to be given back
    // here.
    if (id.empty()) DocumentDraftCounterStepBack(business, CounterOf(kind));
    return id;
}

// Removes the sample; its draft number was never used up.
void RemoveSample(LProfile& business, SampleKind kind, const std::string& id) {
    // The kind must be the one given to MakeSample, as it selects both the delete routine and the
    // counter. A packing slip takes the last branch and is deleted as an invoice.
    if (kind == SampleKind::kOrder) ProfileDeleteOrder(business, id.c_str());
    else if (kind == SampleKind::kQuote) ProfileDeleteQuote(business, id.c_str());
    else if (kind == SampleKind::kCreditNote) CreditNoteDelete(business, id.c_str());
    else DeleteInvoice(business, id.c_str());
    DocumentDraftCounterStepBack(business, CounterOf(kind));
}

bool ShowSample(LProfile* business, LWindow* owner, SampleKind kind) {
    if (!business) return false;
    std::string id = MakeSample(*business, kind);
    if (id.empty()) return false;
    DocumentRef ref;
    ref.business = business;
    // The reference only points into id, so id has to stay alive and unchanged until the opener
    // has returned.
    ref.id = id.c_str();
    bool (*open)(LWindow*, const DocumentRef*) = kind == SampleKind::kInvoice       ? g_openers.invoice
                                                  : kind == SampleKind::kPackingSlip ? g_openers.packingSlip
                                                  : kind == SampleKind::kOrder       ? g_openers.order
                                                  : kind == SampleKind::kCreditNote  ? g_openers.creditNote
                                                                                     : g_openers.quote;
    // An empty opener is skipped and the sample is still removed. The opener's own result is
    // dropped: true from this function means that a sample was made, not that a preview was shown.
    if (open) open(owner, &ref);
    RemoveSample(*business, kind, id);
    return true;
}

constexpr const char* kSampleCustomer = "[取引先名]";

// The placeholder customer, made for the sample unless the user keeps one of that
// name, which is used as it stands; true when it was made here (and so is removed).
bool SaveSampleCustomer(const LProfile& business) {
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    // A customer the user already has gives false, so RemoveSampleCustomer will not delete it
    // later.
    if (customers.OpenRecord(customer, kSampleCustomer)) return false;
    customers.OpenOrCreateRecord(customer, kSampleCustomer);
    customer.SetString("FullAddress", "[住所]");
    // A failed write also gives false, and the removal is then skipped.
    return customers.WriteRecord(customer);
}

void RemoveSampleCustomer(const LProfile& business, bool made) {
    if (!made) return;
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    customers.DeleteRecord(kSampleCustomer);
}

// "[下書き]", else the first of "[下書き]2", "[下書き]3" … that no payment holds.
std::string FreePaymentId(LRecordTable& payments) {
    std::string id = "[下書き]";
    LRecord existing;
    // The loop goes on only while the current id opens, so gaps are reused: with "[下書き]" and
    // "[下書き]3" taken, the result is "[下書き]2".
    for (int n = 2; payments.OpenRecord(existing, id.c_str()); n++) id = "[下書き]" + std::to_string(n);
    return id;
}

}  // namespace

// Hands out the live table, so a changed pointer takes effect with the next sample.
OptionsSampleOpeners& GetOptionsSampleOpeners() { return g_openers; }
void ResetOptionsSampleOpeners() { g_openers = MakeDefaults(); }

bool ShowSampleInvoice(LProfile* business, LWindow* owner) { return ShowSample(business, owner, SampleKind::kInvoice); }
bool ShowSamplePackingSlip(LProfile* business, LWindow* owner) {
    return ShowSample(business, owner, SampleKind::kPackingSlip);
}
bool ShowSampleOrder(LProfile* business, LWindow* owner) { return ShowSample(business, owner, SampleKind::kOrder); }
bool ShowSampleQuote(LProfile* business, LWindow* owner) { return ShowSample(business, owner, SampleKind::kQuote); }
bool ShowSampleCreditNote(LProfile* business, LWindow* owner) {
    return ShowSample(business, owner, SampleKind::kCreditNote);
}

// Builds a payment, the customer and an invoice, shows the receipt, then removes all three. The
// payment is written only after the invoice exists, because its amount and invoice number come
// from there.
bool ShowSamplePaymentReceipt(LProfile* business, LWindow* owner) {
    if (!business) return false;
    LRecordTable payments;
    payments.OpenFolder(business->dataFolder, "Payments");
    LRecord payment;
    const std::string paymentId = FreePaymentId(payments);
    payments.OpenOrCreateRecord(payment, paymentId.c_str());
    char today[32];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 give the year 2000 and month 01.
    snprintf(today, sizeof today, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    payment.SetString("Date", today);
    payment.SetString("PaymentMethod", "現金");
    payment.SetString("Customer", kSampleCustomer);
    bool madeCustomer = SaveSampleCustomer(*business);
    std::string invoiceId = MakeSample(*business, SampleKind::kPackingSlip);
    // Without a sample invoice the receipt is still shown, with no amount or invoice number set on
    // the payment.
    if (!invoiceId.empty()) {
        LInvoiceRecord invoice;
        // MakeSample returns only an id, so the saved invoice is opened again to read its total.
        ProfileFindInvoice(*business, invoice, invoiceId.c_str());
        int64_t total = invoice.record.GetInt64("Total", 0);
        char amount[260];
        // The total is stored twice: as formatted text in InvoiceAmounts and as a plain number in
        // Amount.
        business->currencyFormat.FormatAmount(total, amount, "", false);
        payment.SetString("InvoiceAmounts", amount);
        payment.SetInt64("Amount", total);
        payment.SetString("InvoiceNumber", invoiceId.c_str());
    }
    // The opener gets only the payment's id, so the record must be saved before the call.
    payments.WriteRecord(payment);
    DocumentRef ref;
    ref.business = business;
    ref.id = paymentId.c_str();
    if (g_openers.receipt) g_openers.receipt(owner, &ref);
    RemoveSampleCustomer(*business, madeCustomer);
    payments.DeleteRecord(paymentId.c_str());
    // The same kind as in the MakeSample call, so the invoice is deleted and the invoice counter
    // steps back.
    if (!invoiceId.empty()) RemoveSample(*business, SampleKind::kPackingSlip, invoiceId);
    return true;
}

// Makes no document and touches no draft counter; only the placeholder customer is saved, and it
// is removed again if it was made here.
bool ShowSampleStatement(LProfile* business, LWindow* owner) {
    if (!business) return false;
    bool madeCustomer = SaveSampleCustomer(*business);
    StatementRef ref;
    ref.business = business;
    ref.customer = kSampleCustomer;
    ref.sortByDate = true;
    ref.ascending = true;
    if (g_openers.statement) g_openers.statement(owner, &ref);
    RemoveSampleCustomer(*business, madeCustomer);
    return true;
}

// Maps a command number to its sample. The samples' own results are dropped and false is returned
// for every command, so the caller cannot tell from it whether anything was shown.
bool RunOptionsSample(LProfile* business, LViewHandle owner, int command) {
    LWindow* window = LWindow::FromViewHandle(owner);
    switch (command) {
        case 2000: ShowSampleInvoice(business, window); break;
        case 2002: ShowSampleCreditNote(business, window); break;
        case 2003: ShowSamplePackingSlip(business, window); break;
        case 2004: ShowSampleOrder(business, window); break;
        case 2005: ShowSampleQuote(business, window); break;
        case 2006: ShowSamplePaymentReceipt(business, window); break;
        case 2007: ShowSampleStatement(business, window); break;
        // Command 2001 has no case and ends up here with any other unlisted number: it is logged
        // and nothing opens.
        default: LLogFormat("No sample document exists yet for command %d", command); break;
    }
    return false;
}
