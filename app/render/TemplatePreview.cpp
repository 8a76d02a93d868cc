/*
 * Draws one sample invoice in every template and keeps the shrunken pictures in an array for a
 * chooser. Begin copies what it needs from the business on the caller's thread; Run then works
 * with a business object of its own, so the two threads share little more than entries, count,
 * filled and the done signal. Run counts the stored templates to size the array, builds the sample
 * in memory, and draws the two built-ins followed by the stored names in sorted order. The entries
 * may be read once done is signalled and until the next Begin.
 */
#include "app/render/TemplatePreview.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "app/render/LTemplateThumbnailCanvas.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr const char* kDefaultTemplate = "デフォルト";
constexpr const char* kCustomTemplate = "カスタム";
constexpr int kSampleLines = 7;

// The built-ins are always shown first: a stored template of their name is not shown
// again.
bool IsBuiltInName(const char* name) {
    // The default name must match in full, ignoring case, while the custom name counts as a
    // prefix: a stored "カスタム2" is treated as built in too.
    return strcasecmp(name, kDefaultTemplate) == 0 || strncmp(name, kCustomTemplate, strlen(kCustomTemplate)) == 0;
}

void LineKey(char* key, size_t size, const char* format, int line) { snprintf(key, size, format, line + 1); }

}  // namespace

void NamedListInsertSorted(NamedListNode** head, NamedListNode* node) {
    // Points at the link to be changed rather than at a node, so that inserting at the head needs
    // no case of its own.
    NamedListNode** at = head;
    while (*at && strncasecmp((*at)->name, node->name, kShortTextSize) <= 0) at = &(*at)->next;
    node->next = *at;
    *at = node;
}

// Fills the lines but not the document's totals; Run calls InvoiceRecalculateTotals afterwards for
// those.
void MakeSampleInvoice(LProfile& context, const LRecord& options, LDocumentRecord& invoice, time_t now) {
    LRecord& r = invoice.record;
    char text[kShortTextSize];
    LDateToText(now, text);
    r.SetString("Date", text);
    r.SetString("Customer", "[取引先名]");
    r.SetString("Address", "[請求先住所]");
    r.SetString("ShippingAddress", "[送付先住所]");
    r.SetString("ShippingTaxName", "なし");
    r.SetInt("ItemCount", kSampleLines);

    LRecordTable misc;
    misc.OpenFolder(context.dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    int entry = tax.GetInt("DefaultRate", 0);
    // These values and the name below stand when no default tax is chosen (entry 0); otherwise the
    // business's own replace them.
    double rate = 8, secondRate = 0;
    bool combined = false;
    char name[kShortTextSize] = "[税金] ", combinedName[kShortTextSize] = {};
    if (entry != 0) {
        GetTaxRate(tax, entry, rate, secondRate, combined);
        GetTaxName(tax, entry, name);
        GetTaxCombined(tax, entry, combinedName);
    }
    // Tested after the lookup, so it covers both no default tax and a tax that has no combined
    // name.
    if (!combinedName[0]) snprintf(combinedName, sizeof combinedName, "%s", name);
    // The setting is stored in the negative and defaults to 1, so the sample shows discounts only
    // when the business has switched that off.
    bool discount = !options.GetBool("DontShowDiscountColumn", 1);
    char key[64];
    for (int n = 0; n < kSampleLines; n++) {
        LineKey(key, sizeof key, "Item%dQty", n);
        r.SetDouble(key, 1);
        LineKey(key, sizeof key, "Item%dCode", n);
        r.SetString(key, "0000");
        LineKey(key, sizeof key, "Item%dDescription", n);
        r.SetString(key, "テスト品目");
        LineKey(key, sizeof key, "Item%dUnitValue", n);
        r.SetInt64(key, 1000);
        DocumentSetItemTaxRate(r, n, combined, rate, secondRate);
        LineKey(key, sizeof key, "Item%dTaxName", n);
        r.SetString(key, name);
        LineKey(key, sizeof key, "Item%dCombinedTaxName", n);
        r.SetString(key, combinedName);
        if (discount) {
            LineKey(key, sizeof key, "Item%dDiscount", n);
            r.SetInt(key, 10);
        }
        LineKey(key, sizeof key, "Item%dVATAmount", n);
        // The total and the tax text are worked out from the line as stored in the invoice, so
        // quantity, price, tax rate and discount have to be in place before.
        r.SetInt64(key, DocumentGetLineTotal(invoice, context, n));
        LineKey(key, sizeof key, "Item%dVATPercentage", n);
        DocumentFormatLineTax(invoice, context, n, text);
        r.SetString(key, text);
    }
    DocumentSetDefaultTaxFromIndex(tax, invoice, entry);
}

LTemplatePreviewThread::LTemplatePreviewThread(LProfile* context) : m_context(context) {}

LTemplatePreviewThread::~LTemplatePreviewThread() {
    // Stopped before the array goes, because Run writes into it.
    Stop();
    delete[] entries;
}

void LTemplatePreviewThread::Begin() {
    // A call during a run is ignored: the folder and format must not change under it.
    if (IsRunning()) return;
    if (m_context) {
        snprintf(m_folder, sizeof m_folder, "%s", m_context->dataFolder);
        m_format = m_context->currencyFormat;
    }
    // Clears the signal of an earlier run. Done after Start, it could swallow the new one.
    done.Drain();
    Start(0);
}

void TemplatePreviewRenderOne(LTemplatePreviewThread* thread, LDocumentRecord& sample, const char* id,
                              const char* templateName, const char* displayName) {
    // Run walks the templates twice, once to count and once to draw. A template added in between
    // finds no entry and is passed over instead of being written past the end.
    if (thread->filled >= thread->count) return;
    LTemplateThumbnailCanvas canvas;
    DocumentRef ref;
    ref.business = thread->m_business;
    ref.id = id;
    ref.templateName = templateName;
    InvoiceRenderSample(&canvas, &ref, &sample);
    LTemplatePreviewThread::Entry& entry = thread->entries[thread->filled];
    entry.image.Release();
    canvas.Shrink(entry.image, LTemplatePreviewThread::kPictureWidth, LTemplatePreviewThread::kPictureHeight);
    snprintf(entry.name, sizeof entry.name, "%s", displayName);
    // Raised last, when picture and name are complete, so filled counts finished entries.
    thread->filled++;
}

void LTemplatePreviewThread::Run() {
    LProfile business;
    snprintf(business.dataFolder, sizeof business.dataFolder, "%s", m_folder);
    // The tables are opened on this thread's own object, after the folder is set; m_context is not
    // touched during a run.
    business.OpenTables();
    business.currencyFormat = m_format;
    m_business = &business;

    LRecordTable templates;
    OpenTemplatesTable(templates);
    filled = 0;
    int stored = 0;
    {
        LRecord record;
        LRecordEnumerator* walk = templates.EnumerateRecords(record);
        for (; record.IsBound(); walk->Next(record)) stored++;
        walk->DeleteThis();
    }
    // Frees the pictures of the previous run, so no reader may still hold on to them when a new
    // run begins.
    delete[] entries;
    // Two more for the built-ins: 5 stored templates give 7 entries. If one of them bears a
    // built-in name it is skipped and only 6 are filled, so readers go by filled and not by count.
    count = stored + 2;
    entries = new Entry[count];

    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord options, invoiceSettings;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(invoiceSettings, "Invoice");
    // The number the next draft would get, read and never taken.
    char id[kShortTextSize];
    snprintf(id, sizeof id, "DFT%d", invoiceSettings.GetInt("DraftNumber", 1));
    LInvoiceRecord sample;
    sample.record.SetId(id);
    MakeSampleInvoice(business, options, sample, clock(nullptr));
    InvoiceRecalculateTotals(business, sample);

    TemplatePreviewRenderOne(this, sample, id, kDefaultTemplate, kDefaultTemplate);
    TemplatePreviewRenderOne(this, sample, id, kCustomTemplate, kCustomTemplate);
    NamedListNode* names = nullptr;
    {
        LRecord record;
        LRecordEnumerator* walk = templates.EnumerateRecords(record);
        for (; record.IsBound(); walk->Next(record)) {
            char name[kShortTextSize];
            record.GetString("Name", kDefaultTemplate, name);
            if (IsBuiltInName(name)) continue;
            NamedListNode* node = new NamedListNode;
            snprintf(node->name, sizeof node->name, "%s", name);
            NamedListInsertSorted(&names, node);
        }
        walk->DeleteThis();
    }
    while (names) {
        NamedListNode* node = names;
        names = node->next;
        // After a stop request the loop still runs to the end, without drawing, so that each node
        // is freed.
        if (!IsStopRequested()) TemplatePreviewRenderOne(this, sample, id, node->name, node->name);
        delete node;
    }
    // business is local to this function, so the pointer is cleared before it goes. The signal is
    // also given after a stopped run, with fewer entries filled.
    m_business = nullptr;
    done.Signal();
}
