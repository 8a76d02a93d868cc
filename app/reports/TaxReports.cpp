// The tax reports on accrual and on cash basis.
#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/records/Payments.h"
#include "app/reports/LTaxAccrualReport.h"
#include "app/reports/LTaxCashReport.h"
#include "app/reports/ReportPeriod.h"
#include "app/reports/ReportRecords.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LDate.h"
#include "framework/core/LSettings.h"

namespace {

const ReportColumn kTaxColumns[] = {
    {"税金", 32, 0, true},
    {"合計", 15, 1, false},
    {nullptr, -1, 4, false},
};

// Callers read out after misc is gone, so this relies on a record staying usable without the table
// object that opened it.
void ReadSettingsRecord(LProfile& profile, const char* recordId, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    misc.OpenRecord(out, recordId);
}

// The numbered tax value names, made once, each at an address of its own: the store
// answers a name asked again from the same place without looking it up, which a name
// rebuilt in one buffer for every document never is. Numbers past the table are built
// in spare.
constexpr int kMadeNumbers = 16;
// The order must match kStems, which is indexed by these values; kStemCount sizes the tables and
// has to stay last.
enum TaxValueStem { kNameStem, kNameCombinedStem, kAmountStem, kAmountCombinedStem, kStemCount };

// Gives the name of value k, such as "TaxAmount3" for kAmountStem and 3. Up to kMadeNumbers the
// text is permanent and spare is left alone; beyond that the result lives in spare and lasts only
// until the buffer is written again.
const char* TaxValueName(TaxValueStem stem, int k, char (&spare)[64]) {
    static const char* const kStems[kStemCount] = {"TaxAmountName", "TaxAmountNameCombined", "TaxAmount",
                                                   "TaxAmountCombined"};
    struct Names {
        char text[kStemCount][kMadeNumbers + 1][64];
    };
    // Built at the first call and never freed, so the addresses hold until the program ends.
    // Initialization of a local static runs once even if several threads arrive together.
    static const Names* names = [] {
        auto* made = new Names{};
        for (int s = 0; s < kStemCount; s++)
            for (int n = 1; n <= kMadeNumbers; n++) ReportNumberedName(made->text[s][n], kStems[s], n);
        return made;
    }();
    if (k >= 1 && k <= kMadeNumbers) return names->text[stem][k];
    return ReportNumberedName(spare, kStems[stem], k);
}

// The same names as walk keys: a record of the shape met last answers without looking
// at the name.
const LRecordValueKey& TaxValueKey(TaxValueStem stem, int k) {
    // Raw storage and placement new let each key be constructed directly from its name. n stays
    // within 1 to kMadeNumbers, so the keys are made from the permanent texts and spare is never
    // written.
    static LRecordValueKey* const keys = [] {
        char spare[64];
        auto* made = static_cast<LRecordValueKey*>(
            ::operator new(sizeof(LRecordValueKey) * kStemCount * kMadeNumbers));
        for (int s = 0; s < kStemCount; s++)
            for (int n = 1; n <= kMadeNumbers; n++)
                new (&made[s * kMadeNumbers + n - 1]) LRecordValueKey(TaxValueName(TaxValueStem(s), n, spare));
        return made;
    }();
    // Keys lie stem by stem: kAmountStem (2) with k = 3 is element 2 * 16 + 3 - 1 = 34. k must be
    // 1 to kMadeNumbers; ReadTaxAmounts takes larger numbers through TaxValueName instead.
    return keys[stem * kMadeNumbers + k - 1];
}

// pattern must hold exactly one %s, which takes label.
void FormatWithLabel(char* out260, const char* pattern, const char* label) {
    LStringLongTemplate<char> text;
    text.Format(pattern, label);
    ReportCopyText(out260, text.GetText());
}

}  // namespace

// Reads the tax label from the settings first, since the title and the captions in FinishRows are
// all formatted with it; 税率 stands in when none is stored.
LTaxReport::LTaxReport(LProfile* profile, const ReportPeriod* period, int taxReportKind, const char* titlePattern,
                       LReportClock clock)
    : LReportGenerator(profile, kTaxColumns, true, true, clock), period(period), taxReportKind(taxReportKind) {
    LRecord options;
    ReadSettingsRecord(Profile(), "Options", options);
    LStringLongTemplate<char> stored;
    options.GetLongString("SalesTaxLabel", "税率", stored);
    ReportCopyText(label, stored.GetText());
    char text[kReportTextSize];
    FormatWithLabel(text, titlePattern, label);
    SetTitle(text);
    ReportCopyText(dateLineLabel, "期間：");
    SetPeriodDateLine(*period, "%s～%s");
    // Fixed, as the tax reports offer no sort choices. FinishRows does not call SortRows, because
    // its rows form blocks that each end in their own total.
    table.sortColumn = 1;
}

// Calls add(name, amount) for each numbered tax line of a document. The member separately picks
// the plain or the combined set of values, so Build has to set it before the first document is
// read.
template <typename Add>
void LTaxReport::ReadTaxAmounts(const LRecord& document, Add&& add) const {
    static const LRecordValueKey kTaxRate("TaxRate"), kCount("TaxAmountCount"),
        kCountCombined("TaxAmountCountCombined");
    // Such a document adds no tax lines at all; a missing TaxRate reads as 0 and goes on.
    if (document.GetInt(kTaxRate, 0) == 1) return;
    // A document without a stored count is read as having three lines.
    int count = document.GetInt(separately ? kCount : kCountCombined, 3);
    const TaxValueStem nameStem = separately ? kNameStem : kNameCombinedStem;
    const TaxValueStem amountStem = separately ? kAmountStem : kAmountCombinedStem;
    char key[64], name[kReportTextSize];
    for (int k = 1; k <= count; k++) {
        // The key table ends at kMadeNumbers, so later lines go by name. Both names are built in
        // the same buffer, which works because the first value has been copied into name before
        // the second is built.
        if (k > kMadeNumbers) {
            ReportGetText(document, TaxValueName(nameStem, k, key), name);
            add(name, document.GetInt64(TaxValueName(amountStem, k, key), 0));
            continue;
        }
        // The name in place unless it is missing or long enough to be cut.
        uint64_t length = 0;
        // text may point into the record itself, so add has to use or copy it before the walk
        // moves on.
        const char* text = document.PeekText(TaxValueKey(nameStem, k), length);
        if (!text || length >= kReportTextSize - 1) {
            ReportGetText(document, TaxValueName(nameStem, k, key), name);
            text = name;
        }
        add(text, document.GetInt64(TaxValueKey(amountStem, k), 0));
    }
}

// Keeps the sums per tax name in totals and returns the sum of this document alone, both from one
// pass.
int64_t LTaxReport::AddTaxAmounts(const LRecord& document, LNamedAmountList& totals) const {
    int64_t sum = 0;
    ReadTaxAmounts(document, [&](const char* name, int64_t amount) {
        totals.Add(name, amount);
        sum += amount;
    });
    return sum;
}

// Writes the invoice taxes with their sum, then the credit note taxes with theirs, then the net.
// totals arrives holding the invoice side, is reused for the credit notes and is empty on return;
// invoiceSum must be the sum of the amounts it arrived with.
void LTaxReport::FinishRows(LNamedAmountList& totals, int64_t invoiceSum) {
    bool parentheses = ReadUseParentheses();
    // Gathers names from both blocks so that a tax met in each counts once: two names on invoices
    // and the same two on credit notes give 2, not 4.
    std::unordered_set<std::string> seenNames;
    char amount[kReportTextSize], text[kReportTextSize];
    for (auto* node = totals.GetHead(); node; node = node->next) {
        FormatAmount(node->value, amount, false);
        AddRowOf(kRowNormal, node->name.GetText(), amount);
        seenNames.emplace(node->name.GetText());
    }
    FormatWithLabel(text, "請求書から回収済みの%s", label);
    FormatAmount(invoiceSum, amount, false);
    AddRowOf(kRowTotal, text, amount);

    // Without this the credit notes would be added onto the invoice sums already printed.
    totals.DeleteAll();
    int64_t creditSum = 0;
    LRecord note;
    ReportPeriodDays days(*period);
    static const LRecordValueKey kCreditNoteDate("Date");
    // Credit notes count by their own date and in full, in the cash report as well as in the
    // accrual one.
    ReportForEachRecord(Profile(), "CreditNotes", note, [&](LRecord& record) {
        if (!days.Contains(record, kCreditNoteDate)) return;
        creditSum += AddTaxAmounts(record, totals);
    });
    for (auto* node = totals.GetHead(); node; node = node->next) {
        FormatAmount(node->value, amount, parentheses);
        AddRowOf(kRowNormal, node->name.GetText(), amount);
        seenNames.emplace(node->name.GetText());
    }
    totals.DeleteAll();
    FormatWithLabel(text, "貸方票から支払済みの%s", label);
    // The sign is turned only for this row. With 1000 from invoices and 200 from credit notes it
    // gets -200, and the net row below 800.
    FormatAmount(-creditSum, amount, parentheses);
    AddRowOf(kRowTotal, text, amount);
    AddRowOf(kRowSeparator, "", "");
    FormatWithLabel(text, "今期の売上等産出額中、未払いの%s", label);
    FormatAmount(invoiceSum - creditSum, amount, parentheses);
    ReportRow* net = AddRowOf(kRowTotal, text, amount);
    SetColumnStyle(net, 1, kReportRuleAbove);

    table.rowCount = int(seenNames.size());
    SetSummaryCount(1, "税金の種類：", table.rowCount);
    FormatWithLabel(text, "回収済み%s合計：", label);
    SetSummaryAmount(2, text, invoiceSum - creditSum, parentheses);
}

LTaxAccrualReport::LTaxAccrualReport(LProfile* profile, const ReportPeriod* period, int taxReportKind,
                                     LReportClock clock)
    : LTaxReport(profile, period, taxReportKind, "%s報告書- 見越計上", clock) {}

// Takes the whole tax of each invoice dated in the period, whether or not it has been paid.
void LTaxAccrualReport::Build() {
    table.rowCount = 0;
    LRecord invoiceSettings;
    ReadSettingsRecord(Profile(), "Invoice", invoiceSettings);
    // Has to come before the walk, and holds for the credit notes in FinishRows too.
    separately = invoiceSettings.GetBool("DisplayCombinedTaxSeparately", 1);
    LNamedAmountList totals;
    int64_t invoiceSum = 0;
    LRecord invoice;
    ReportPeriodDays days(*period);
    static const LRecordValueKey kInvoiceDate("Date");
    ReportForEachRecord(Profile(), "Invoices", invoice, [&](LRecord& record) {
        if (!days.Contains(record, kInvoiceDate)) return;
        invoiceSum += AddTaxAmounts(record, totals);
    });
    FinishRows(totals, invoiceSum);
}

// The part of tax that falls on this period's payments, with the paid amounts capped at total. For
// a tax of 100 on a total of 1100, with 550 paid before and 700 now, upTo is min(1250, 1100) =
// 1100 and before is 550, so the share is 100 * 550 / 1100 = 50; the 150 overpaid brings no tax.
int64_t TaxCashShare(int64_t tax, int64_t total, int64_t paidBefore, int64_t paidInPeriod) {
    // No proportion can be taken of a total of 0 or less, so any payment in the period brings the
    // whole tax.
    if (total <= 0) return paidInPeriod > 0 ? tax : 0;
    // 128 bits keep the sum and the product below from overflowing. The division drops the
    // fraction: a tax of 100 with 100 of 300 paid gives 33.
    __int128 upTo = std::min<__int128>(__int128(paidBefore) + paidInPeriod, total);
    __int128 before = std::min<__int128>(paidBefore, total);
    return int64_t(__int128(tax) * (upTo - before) / total);
}

LTaxCashReport::LTaxCashReport(LProfile* profile, const ReportPeriod* period, int taxReportKind, LReportClock clock)
    : LTaxReport(profile, period, taxReportKind, "%s報告書- 現金", clock) {}

namespace {

// Walks a payment's invoice numbers and amounts in step while both lists still yield
// a field.
template <typename Visit>
void ForEachPaymentPair(LRecord& payment, LProfile& profile, Visit&& visit) {
    LStringLongTemplate<char> numbers, amounts;
    PaymentPeekInvoiceLists(payment, numbers, amounts, profile);
    LCommaTokenizer numberFields, amountFields;
    numberFields.BeginFromString(numbers);
    amountFields.BeginFromString(amounts);
    while (!numberFields.IsEnd() && !amountFields.IsEnd()) {
        visit(numberFields.GetField(), LTextToInt64(amountFields.GetField()));
        // Both must advance together, or an amount would be credited to another invoice.
        numberFields.NextField();
        amountFields.NextField();
    }
}

}  // namespace

// Sums what each invoice received in the period, then what the same invoices received before it,
// and shares out their taxes through TaxCashShare. The date of the invoice plays no part, only the
// dates of its payments.
void LTaxCashReport::Build() {
    table.rowCount = 0;
    LRecord invoiceSettings;
    ReadSettingsRecord(Profile(), "Invoice", invoiceSettings);
    separately = invoiceSettings.GetBool("DisplayCombinedTaxSeparately", 1);

    std::vector<std::string> invoicesPaid;  // first-met order
    std::unordered_map<std::string, int64_t> paidInPeriod, paidBefore;
    LRecord payment;
    ReportPeriodDays days(*period);
    ReportForEachRecord(Profile(), "Payments", payment, [&](LRecord& record) {
        char date[kReportTextSize];
        ReportGetText(record, "Date", date);
        if (!days.Contains(date)) return;
        ForEachPaymentPair(record, Profile(), [&](const char* number, int64_t amount) {
            // emplace leaves an existing entry alone, so added is true only the first time a
            // number is met, and invoicesPaid names each invoice once however many payments it
            // had.
            auto [slot, added] = paidInPeriod.emplace(number, 0);
            if (added) invoicesPaid.emplace_back(number);
            slot->second += amount;
        });
    });
    // Needs the first walk finished, since only invoices already in paidInPeriod are followed
    // back.
    if (!invoicesPaid.empty()) {
        // Noon keeps the walks apart: with start at 00:00:00, a payment on the first day lies
        // after start and is left to the first walk, while one from the day before is counted
        // here.
        ReportDayMoments paymentDays("12:00:00");
        ReportForEachRecord(Profile(), "Payments", payment, [&](LRecord& record) {
            char date[kReportTextSize];
            ReportGetText(record, "Date", date);
            time_t t = paymentDays.At(date);
            // A payment without a date lies in no period, before this one neither.
            if (t == 0 || t > period->start) return;
            ForEachPaymentPair(record, Profile(), [&](const char* number, int64_t amount) {
                if (paidInPeriod.count(number)) paidBefore[number] += amount;
            });
        });
    }

    LNamedAmountList totals;
    int64_t invoiceSum = 0;
    LRecordTable invoices;
    invoices.OpenFolder(Profile().dataFolder, "Invoices");
    for (const std::string& number : invoicesPaid) {
        LRecord invoice;
        // A number whose invoice can't be opened adds no tax.
        if (!invoices.OpenRecord(invoice, number.c_str())) continue;
        int64_t total = invoice.GetInt64("Total", 0);
        int64_t h = paidInPeriod[number];
        auto before = paidBefore.find(number);
        int64_t b = before == paidBefore.end() ? 0 : before->second;
        // invoiceSum adds the same rounded shares that go into totals, so the total row agrees
        // with the lines above it.
        ReadTaxAmounts(invoice, [&](const char* name, int64_t tax) {
            int64_t share = TaxCashShare(tax, total, b, h);
            totals.Add(name, share);
            invoiceSum += share;
        });
    }
    FinishRows(totals, invoiceSum);
}
