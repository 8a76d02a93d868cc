/*
 * Exports invoices as X12 810 files, one invoice to a file. The batch function builds a path for
 * each number, settles whether existing files may be replaced and calls the single export. That
 * one gets the partner's details from a callback, loads the invoice, takes a control number, fills
 * one EdiInvoiceExport and has it rendered to text, which is then written to disk. The control
 * number is stored before the file exists, so a failed write still uses it up.
 */
#include "app/reports/EdiExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxSettings.h"
#include "app/reports/EdiWriter.h"
#include "framework/core/LFile.h"
#include "framework/core/LUserFileMode.h"
#include "framework/core/LPath.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

const char* const kEdiOverwriteText = "選択したフォルダ内に同名のEDIファイルがあります。既存のファイルを上書きしますか？";

namespace {
constexpr int kMaxInvoiceNumber = 22;  // BIG02
// The largest value that fits the nine digits in which the number is written; after it the count
// starts again at 1.
constexpr int64_t kMaxControlNumber = 999999999;

// These characters delimit the parts of an EDI file, so inside a value they would be read as the
// end of an element or segment.
bool HasSeparator(const char* text) { return strpbrk(text, "*~>") != nullptr; }

bool WriteFileVia(const char* path, const LStringLongTemplate<char>& text) {
    // A file of its own beside the target, renamed over it only when whole; it takes
    // the mode the user's own mask gives a new file, or the one of the file it replaces.
    char pattern[kShortTextSize * 2];
    snprintf(pattern, sizeof pattern, "%s.XXXXXX", path);
    int fd = mkostemp(pattern, O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file readable and writable by its owner only, hence the explicit mode.
    // The fsync comes before the rename, so that the final name is not given to data still waiting
    // to reach the disk.
    bool ok = fchmod(fd, LUserFileModeFor(path)) == 0 && LWriteAll(fd, text.GetText(), size_t(text.GetLength())) &&
              fsync(fd) == 0;
    // close stands first in the condition so that it runs even after a failed step; its own error
    // also counts as a failed write.
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(pattern, path) == 0;
    // On failure only the temporary file goes, and a file already at path stays as it was.
    if (!ok) unlink(pattern);
    return ok;
}

int CurrencyDigits(LProfile& profile) { return profile.currencyFormat.currencyDecimals; }

// A line whose amount is not its quantity times its price (its own discount applied, a
// price or quantity rounded to the currency, or the percentage discount line) is priced
// at the amount the totals count for it, per unit, with four decimals beyond the
// currency's: quantity x price then comes back to that amount, and the lines add up to
// the subtotal as an 810 reader adds them.
void PriceAsCounted(const LRecord& options, const LRecord& tax, int currencyDigits, const LRecord& doc, int line,
                    EdiInvoiceLine& out) {
    // line counts from 0 here, while the stored Item fields count from 1.
    bool fixed = line == DocumentGetFixedPercentageDiscountItem(doc);
    int64_t amount = DocumentLineAmountAsCounted(options, tax, currencyDigits, doc, line);
    // The quantity as IT102 writes it, in hundredths.
    double quantity = fixed ? 1 : std::round(out.quantity * 100) / 100;
    // Brings the listed price to the currency's smallest unit. With two currency decimals, 3
    // pieces at 1.2345 (12345 with four digits) come to 370.35, which differs from a counted
    // amount of 370, so the line is priced anew.
    double listed = quantity * static_cast<double>(out.unitValue) / pow(10.0, out.unitDigits - currencyDigits);
    // A quantity of 0 has to leave before the division below. The small tolerance keeps
    // floating-point noise from passing for a real difference.
    if (!fixed && (quantity == 0 || fabs(listed - static_cast<double>(amount)) < 1e-9)) return;
    out.quantity = quantity;
    double perUnit = static_cast<double>(amount) * 10000 / quantity;
    // Rounds half away from zero, so negative lines round like positive ones. An amount of 370
    // over 3 pieces gives 1233333 with six digits, or 1.233333 each, and three of them round back
    // to 3.70.
    out.unitValue = static_cast<int64_t>(perUnit < 0 ? perUnit - 0.5 : perUnit + 0.5);
    out.unitDigits = currencyDigits + 4;
}

// The tax rows added on top of the lines (none where prices include tax) and the
// shipping charge.
void ReadSummary(const LRecord& tax, const LRecord& doc, EdiInvoiceExport& record) {
    // Read ahead of the return for tax-inclusive prices, because shipping is reported either way.
    record.shipping = doc.GetInt64("ShippingCosts", 0);
    if (tax.GetBool("TaxInclusive", 0)) return;
    int count = doc.GetInt("TaxAmountCount", 3);
    if (count <= 0) return;
    // Sized for every possible row, though taxCount grows only for amounts other than 0: 500, 0
    // and 300 fill the first two places. EdiFreeSummaryTaxes releases the array.
    record.taxes = new EdiSummaryTax[size_t(count)]{};
    for (int m = 1; m <= count; m++) {
        char key[64];
        snprintf(key, sizeof key, "TaxAmount%d", m);
        int64_t amount = doc.GetInt64(key, 0);
        if (amount == 0) continue;
        EdiSummaryTax& row = record.taxes[record.taxCount++];
        row.amount = amount;
        snprintf(key, sizeof key, "TaxAmountName%d", m);
        doc.GetString(key, "", row.label);
        double rate = 0, secondRate = 0;
        bool compound = false;
        // The tax is looked up by the label stored on the invoice. If no usable entry is found,
        // both rates stay 0 and the row keeps its label and amount.
        int entry = TaxFindIndexByName(tax, row.label) - 1;
        if (entry >= 1) GetTaxRate(tax, entry, rate, secondRate, compound);
        // The two rates are added first and then rounded to a whole number: 8 and 2.5 give 11.
        row.rate = static_cast<int32_t>(rate + secondRate + 0.5);
    }
}

void ReadLines(const LRecord& options, const LRecord& tax, LDocumentRecord& invoice, int currencyDigits,
               EdiInvoiceExport& record) {
    LRecord& doc = invoice.record;
    int n = DocumentRowCount(doc);
    // The lines in the invoice's own order, as the partner books them against it.
    EdiInvoiceLine** tail = &record.lines;
    while (*tail) tail = &(*tail)->next;
    // Field names count from 1, whereas PriceAsCounted wants the line counted from 0, hence i - 1
    // below.
    for (int i = 1; i <= n; i++) {
        char key[64];
        EdiInvoiceLine* line = new EdiInvoiceLine{};
        snprintf(key, sizeof key, "Item%dCode", i);
        doc.GetString(key, "", line->itemCode);
        snprintf(key, sizeof key, "Item%dDescription", i);
        doc.GetLongString(key, "", line->description);
        snprintf(key, sizeof key, "Item%dQty", i);
        line->quantity = doc.GetDoubleOr(key, 0);
        snprintf(key, sizeof key, "Item%dUnitValue", i);
        line->unitValue = doc.GetInt64(key, 0);
        snprintf(key, sizeof key, "Item%dUnitValueDigits", i);
        // -1 stands for a missing field, which falls back on the currency's decimals; a stored 0
        // is kept as a price without decimals.
        int digits = doc.GetInt(key, -1);
        line->unitDigits = digits < 0 ? currencyDigits : digits;
        // Must follow the reads above, since it compares the line's quantity, price and digits and
        // may replace all three.
        PriceAsCounted(options, tax, currencyDigits, doc, i - 1, *line);
        line->next = nullptr;
        *tail = line;
        tail = &line->next;
        record.lineCount++;
    }
}
}  // namespace

// out must hold kShortTextSize bytes. The same company name, number and folder give the same path,
// which is how the batch export notices an earlier file.
void EdiExportFilePath(char* out, LProfile& profile, const char* invoiceNumber, const char* folder) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord company;
    misc.OpenRecord(company, "Company");
    char name[kShortTextSize], text[kShortTextSize];
    company.GetString("Name", "", name);
    snprintf(text, sizeof text, "%s_edi_%s", name, invoiceNumber);
    LStringShortTemplate<char> fileName, path;
    LFileNameFromText(text, fileName);
    LPathJoin(path, folder, fileName, ".txt");
    snprintf(out, kShortTextSize, "%s", path.GetText());
}

// Returns the control number of the first faulty input, in the order of the table, with the reason
// in message; 0 and an empty message mean that all passed. Separators are looked for before the
// length is checked.
int EdiValidateDetails(const EdiInvoiceExport& record, char* message) {
    struct {
        int control;
        const char* value;
        const char* name;
        bool qualifier;
    } const inputs[] = {
        {104, record.senderQualifier, "送信者の修飾子", true},
        {106, record.senderId, "送信者の識別子", false},
        {110, record.receiverQualifier, "受信者の修飾子", true},
        {112, record.receiverId, "受信者の識別子", false},
        {115, record.appSenderCode, "アプリケーション送信者コード", false},
        {117, record.appReceiverCode, "アプリケーション受信者コード", false},
    };
    for (const auto& input : inputs) {
        size_t length = strlen(input.value);
        if (HasSeparator(input.value)) {
            snprintf(message, kShortTextSize, "%sに「*」「~」「>」は使えません。", input.name);
        } else if (input.qualifier && length != 2) {
            snprintf(message, kShortTextSize, "%sは2文字で入力してください。", input.name);
        } else if (!input.qualifier && (length < 1 || length > 15)) {
            snprintf(message, kShortTextSize, "%sは1～15文字で入力してください。", input.name);
        } else {
            continue;
        }
        return input.control;
    }
    message[0] = 0;
    return 0;
}

// Raises the stored counter and writes it to out, which needs 16 bytes, padded to nine digits:
// with nothing stored yet the result is 000000001.
bool EdiNextControlNumber(LProfile& profile, char* out) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    int64_t next = 0;
    bool ok = misc.UpdateRecordWith("Invoice", [&](LRecord& record) {
        next = record.GetInt64("EDIControlNumber", 0) + 1;
        // Covers the step past 999999999 as well as a stored value that is out of range.
        if (next < 1 || next > kMaxControlNumber) next = 1;
        record.SetInt64("EDIControlNumber", next);
        return true;
    });
    snprintf(out, 16, "%09lld", static_cast<long long>(next));
    // next is still 0 if the update never reached the callback, and that counts as a failure too.
    return ok && next > 0;
}

// The checks that can end the export come before the control number is taken, so a cancelled
// dialog, an overlong number or an unknown invoice uses none up. message is filled only when
// kEdiFailed is returned.
int ExportInvoiceEdiFile(LProfile& profile, const char* invoiceNumber, EdiDetailsProvider details,
                         void* context, const char* outputPath, time_t now, char* message) {
    message[0] = 0;
    EdiInvoiceExport record;
    EdiInvoiceExportReset(record);
    if (!details(record, context)) return kEdiCancelled;
    if (strlen(invoiceNumber) > size_t(kMaxInvoiceNumber)) {
        snprintf(message, kShortTextSize, "請求書番号「%s」はEDIには長すぎるため保存しませんでした（22文字まで）。",
                 invoiceNumber);
        return kEdiFailed;
    }
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(profile, invoice, invoiceNumber)) {
        snprintf(message, kShortTextSize, "請求書「%s」が見つからないため保存しませんでした。", invoiceNumber);
        return kEdiFailed;
    }
    LStringLongTemplate<char> output;
    record.output = &output;
    record.interchangeTime = record.groupTime = now;
    if (!EdiNextControlNumber(profile, record.interchangeControl)) {
        snprintf(message, kShortTextSize, "EDIの管理番号を更新できなかったため保存しませんでした。");
        return kEdiFailed;
    }
    // Going through atoll drops the padding: 000000042 becomes 42.
    snprintf(record.groupControl, sizeof record.groupControl, "%lld", atoll(record.interchangeControl));
    record.transactionControl = 1;
    snprintf(record.invoiceNumber, sizeof record.invoiceNumber, "%s", invoiceNumber);

    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord company;
    misc.OpenRecord(company, "Company");
    company.GetString("Name", "", record.party[kEdiVendor][kEdiName]);

    LRecord& doc = invoice.record;
    doc.GetString("Date", "", record.invoiceDate);
    doc.GetString("CustomerPO", "", record.poNumber);
    doc.GetString("Customer", "", record.party[kEdiBillTo][kEdiName]);
    // Only the stored values 0 and 1 go out without terms. A missing field reads as 2 and so gives
    // terms, of 30 days unless the invoice names its own.
    if (unsigned(doc.GetInt("PaymentTerms", 2)) >= 2) {
        record.termsPresent = true;
        record.netDays = doc.GetInt("PaymentTermsDays", 30);
    }
    record.currencyDigits = CurrencyDigits(profile);
    LRecord options, tax;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(tax, "Tax");
    ReadLines(options, tax, invoice, record.currencyDigits, record);
    ReadSummary(tax, doc, record);
    record.total = doc.GetInt64("Total", 0);

    EdiWriteInvoice(record);
    // The text in output is complete by now, so both lists are freed before the write and its
    // early return has nothing left to release.
    EdiFreeLines(record.lines);
    EdiFreeSummaryTaxes(record);
    if (!WriteFileVia(outputPath, output)) {
        snprintf(message, kShortTextSize, "ファイル「%s」を書き込めませんでした。", outputPath);
        return kEdiFailed;
    }
    return kEdiWritten;
}

void EdiExportFolder(char* out) {
    const char* home = getenv("HOME");
    char fallback[kShortTextSize];
    snprintf(fallback, sizeof fallback, "%s/Documents", home ? home : "");
    LUserSettingsGetString("Invoice", "ExportEDIFolder", fallback, out);
}

// Returns the number of files written. The overwrite question comes up at most once: a yes covers
// all later files, while a no skips the existing ones and still writes the others.
int ExportInvoiceEdiFiles(LProfile& profile, const LStringListTemplate<char>& invoiceNumbers, const char* folder,
                          EdiDetailsProvider details, EdiOverwriteQuestion overwrite, void* context, time_t now,
                          LStringListTemplate<char>& messages) {
    bool overwriteAll = false, asked = false;
    int written = 0;
    for (uint64_t i = 0; i < invoiceNumbers.GetCount(); i++) {
        const char* number = invoiceNumbers.Get(i);
        if (!number || !*number) continue;
        char path[kShortTextSize];
        EdiExportFilePath(path, profile, number, folder);
        if (!path[0]) continue;
        if (!overwriteAll && access(path, F_OK) == 0) {
            // Getting here with asked set means the answer was no.
            if (asked) continue;
            asked = true;
            if (!overwrite(kEdiOverwriteText, context)) continue;
            overwriteAll = true;
        }
        char message[kShortTextSize];
        int result = ExportInvoiceEdiFile(profile, number, details, context, path, now, message);
        if (result == kEdiWritten) written++;
        // A cancelled invoice is neither counted nor reported, and the loop goes on to the next
        // one, which calls details again.
        if (result == kEdiFailed) messages.Add(message);
    }
    // Remembered even when nothing was written; EdiExportFolder offers it the next time.
    LSettingsSetUserString("Invoice", "ExportEDIFolder", folder);
    return written;
}
