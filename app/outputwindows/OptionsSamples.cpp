#include "app/outputwindows/OptionsSamples.h"

#include <cstring>
#include <ctime>
#include <string>

#include "app/outputwindows/PreviewOpeners.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRemoval.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/render/DocumentRef.h"
#include "app/render/TemplatePreview.h"
#include "framework/core/LLog.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

bool OpenInvoice(LWindow* parent, const DocumentRef* ref) {
    return ShowInvoicePreview(parent, ref, true, "請求書", false, false);
}
bool OpenPackingSlip(LWindow* parent, const DocumentRef* ref) {
    return ShowPackingSlipPreview(ref->business, ref->id, parent, true);
}
bool OpenOrder(LWindow* parent, const DocumentRef* ref) { return ShowOrderPreview(parent, ref, true, "Order", false, false); }
bool OpenQuote(LWindow* parent, const DocumentRef* ref) { return ShowQuotePreview(parent, ref, true, false, false); }

OptionsSampleOpeners MakeDefaults() {
    OptionsSampleOpeners openers;
    openers.invoice = OpenInvoice;
    openers.packingSlip = OpenPackingSlip;
    openers.order = OpenOrder;
    openers.quote = OpenQuote;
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
    for (const auto& list : lists) {
        LStringLongTemplate<char> text;
        settings.GetLongString(list.listKey, "", text);
        std::string all = text.GetText();
        int count = 0;
        size_t start = 0;
        while (!all.empty() && start <= all.size()) {
            size_t comma = all.find(',', start);
            if (comma == std::string::npos) comma = all.size();
            char key[64];
            snprintf(key, sizeof key, list.nameFormat, ++count);
            invoice.SetString(key, (all.substr(start, comma - start) + "：").c_str());
            start = comma + 1;
        }
        invoice.SetInt(list.countKey, count);
    }
    LStringLongTemplate<char> text;
    settings.GetLongString("NotesText", "", text);
    invoice.SetString("CommonNotes", text.GetText());
    settings.GetLongString("FooterText", "", text);
    invoice.SetString("CommonFootNotes", text.GetText());
}

enum class SampleKind { kInvoice, kPackingSlip, kOrder, kQuote };

bool ShowSample(LProfile* business, LWindow* owner, SampleKind kind) {
    if (!business) return false;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    LInvoiceRecord invoice;
    LOrderRecord order;
    LQuoteRecord quote;
    LDocumentRecord& document =
        kind == SampleKind::kOrder ? static_cast<LDocumentRecord&>(order)
        : kind == SampleKind::kQuote ? static_cast<LDocumentRecord&>(quote)
                                     : static_cast<LDocumentRecord&>(invoice);
    bool bound = kind == SampleKind::kOrder   ? OrderAssignDraftId(*business, document)
                 : kind == SampleKind::kQuote ? QuoteEditorAssignDraftId(*business, document)
                                              : InvoiceAssignTempDraftId(*business, document);
    if (!bound) return false;
    MakeSampleInvoice(*business, options, document, time(nullptr));
    if (kind == SampleKind::kOrder) OrderRecalculateTotals(*business, document);
    else if (kind == SampleKind::kQuote) QuoteRecalculateTotals(*business, document);
    else InvoiceRecalculateTotals(*business, document);
    if (kind == SampleKind::kInvoice) AddInvoiceExtras(*business, document.record);
    document.record.Flush();
    std::string id = document.record.GetId() ? document.record.GetId() : "";
    int counter = kind == SampleKind::kOrder ? kKindOrder : kind == SampleKind::kQuote ? kKindQuote : kKindInvoice;
    if (id.empty()) {
        DocumentDraftCounterStepBack(*business, counter);
        return false;
    }
    DocumentRef ref;
    ref.business = business;
    ref.id = id.c_str();
    bool (*open)(LWindow*, const DocumentRef*) = kind == SampleKind::kInvoice       ? g_openers.invoice
                                                  : kind == SampleKind::kPackingSlip ? g_openers.packingSlip
                                                  : kind == SampleKind::kOrder       ? g_openers.order
                                                                                     : g_openers.quote;
    if (open) open(owner, &ref);
    if (kind == SampleKind::kOrder) ProfileDeleteOrder(*business, id.c_str());
    else if (kind == SampleKind::kQuote) ProfileDeleteQuote(*business, id.c_str());
    else DeleteInvoice(*business, id.c_str());
    // The sample used up no draft number.
    DocumentDraftCounterStepBack(*business, counter);
    return true;
}

}  // namespace

OptionsSampleOpeners& GetOptionsSampleOpeners() { return g_openers; }
void ResetOptionsSampleOpeners() { g_openers = MakeDefaults(); }

bool ShowSampleInvoice(LProfile* business, LWindow* owner) { return ShowSample(business, owner, SampleKind::kInvoice); }
bool ShowSamplePackingSlip(LProfile* business, LWindow* owner) {
    return ShowSample(business, owner, SampleKind::kPackingSlip);
}
bool ShowSampleOrder(LProfile* business, LWindow* owner) { return ShowSample(business, owner, SampleKind::kOrder); }
bool ShowSampleQuote(LProfile* business, LWindow* owner) { return ShowSample(business, owner, SampleKind::kQuote); }

bool RunOptionsSample(LProfile* business, LViewHandle owner, int command) {
    LWindow* window = LWindow::FromViewHandle(owner);
    switch (command) {
        case 2000: ShowSampleInvoice(business, window); break;
        case 2003: ShowSamplePackingSlip(business, window); break;
        case 2004: ShowSampleOrder(business, window); break;
        case 2005: ShowSampleQuote(business, window); break;
        default: LLogFormat("No sample document exists yet for command %d", command); break;
    }
    return false;
}
