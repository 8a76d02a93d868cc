#include "framework/core/LFileOpen.h"
#include "app/shell/XmlDocumentImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/records/BatchRecording.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/ImportedNumbers.h"
#include "app/records/Inventory.h"
#include "app/records/ItemRows.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/IsoDate.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/Numbering.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LDate.h"
#include "framework/core/LFormat.h"
#include "framework/core/LLog.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LUtf.h"
#include "framework/core/LXmlNode.h"
#include "framework/core/LXmlReader.h"
#include "framework/store/LRecordTable.h"

namespace {

// An item's own tax rate in a hand-over: a whole percent up to this.
constexpr double kXmlItemTaxRateMax = 4;
constexpr const char* kItemTaxNotDigits = "「品目別税率」は数字でなければなりません";
constexpr const char* kItemTaxOutOfRange = "「品目別税率」は0～4の値でなければなりません";

struct KindText {
    const char* element;
    const char* name;     // the kind as a refusal names a document of the file
    const char* settings;  // the record of "Misc" with the kind's defaults
    const char* caption;
    const char* failure;
};

const KindText kInvoiceText = {"invoice", "請求書", "Invoice", "請求書のインポートエラーです",
                               "請求書のインポートを試みましたが、ファイルにエラーが発生しました：\n\r%s"};
const KindText kOrderText = {"order", "注文書", "Order", "注文書のインポートエラーです",
                             "注文書のインポートを試みましたが、ファイルにエラーが発生しました：\n\r%s"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const char* text) {
    const char* begin = text ? text : "";
    while (*begin && IsBlank(*begin)) begin++;
    const char* end = begin + strlen(begin);
    while (end > begin && IsBlank(end[-1])) end--;
    return std::string(begin, end);
}

// Present: the element has text or child elements.
const LXmlNode* Present(const LXmlNode& parent, const char* name) {
    const LXmlNode* child = parent.FindChild(name);
    if (!child) return nullptr;
    return (child->text && child->text[0]) || child->children ? child : nullptr;
}

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// An element's text with full-width forms read as their half-width ones, as every
// typed number and date is read, and trimmed.
std::string HalfWidth(const LXmlNode& node) {
    char typed[kShortTextSize];
    TypedTextToHalfWidth(node.GetText(), typed);
    return Trimmed(typed);
}

// A number element written as digits only (notDigits otherwise), within the range both
// imports give kind; false with the message for what is wrong. subject names it in the
// range message.
bool ReadImportedNumber(const LXmlNode& node, const LCurrencyFormat& numbers, LImportNumber kind,
                        const char* notDigits, const char* subject, double& value, std::string& error) {
    std::string text = HalfWidth(node);
    if (!AllDigits(text)) {
        error = notDigits;
        return false;
    }
    LTypedRead read = ImportNumberRead(numbers, kind, text.c_str(), value);
    if (read == LTypedRead::kOk) return true;
    char message[kShortTextSize];
    ImportNumberRefusal(kind, read, subject, message);
    error = message;
    return false;
}

void LineKey(char* key, const char* format, int line) { LFormatToChars(key, 64, format, line); }

// Complete: the document may be recorded. Refused: a value of it is refused (r.error
// says which); the other documents of the file go on. Stop: the file lacks an element
// it must have; the import ends there.
enum class Outcome { Complete, Refused, Stop };

struct Reading {
    const KindText& kind;
    bool order;
    LProfile& profile;
    XmlImportHost& host;
    const LRecord& settings;
    const LRecord& tax;
    const LRecordTable& customers;
    std::string error;
    std::string newCustomer;  // the document's customer when it has no record yet
    // Numbers as a program writes them: "." for decimals, no grouping, no symbol, with
    // the business's currency decimals.
    LCurrencyFormat numbers{};
    bool editorOpened = false;
    // The document's lines' items (code, description when given): made when missing and
    // marked used only once the whole document is read and its customer stands, so a
    // document refused partway leaves no item behind.
    std::vector<std::pair<std::string, const char*>> items{};
};

// An address element: its own first line, then each "address…" child on a line of its
// own; the customer's full address when the element is absent.
void ReadAddress(const LXmlNode& element, const char* name, LRecord& customer, bool shipping,
                 LStringLongTemplate<char>& out) {
    const LXmlNode* address = Present(element, name);
    if (!address) {
        if (shipping)
            RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                                 "FullShipAddress", out);
        else
            RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", out);
        return;
    }
    std::string text = Trimmed(address->GetText());
    for (const LXmlNode* child = address->children; child; child = child->next) {
        if (!child->name || strncmp(child->name, "address", 7) != 0) continue;
        if (!text.empty()) text += "\r\n";
        text += Trimmed(child->GetText());
    }
    out.SetText(text.c_str());
}

// The range message for the user; the log names the item (1-based) that was refused.
void RangeError(Reading& r, const char* subject, int item) {
    char message[kShortTextSize];
    MoneyRangeMessage(subject, message);
    r.error = message;
    LLogFormat("XML import: item %d refused: %s", item, message);
}

// count receives the number of complete lines.
Outcome ReadItems(Reading& r, const LXmlNode& items, LDocumentRecord& document, int& count) {
    count = 0;
    int64_t sum = 0;
    char key[64];
    for (const LXmlNode* item = items.children; item; item = item->next) {
        if (!item->name || strcmp(item->name, "item") != 0) continue;
        int n = count + 1;
        const LXmlNode* code = Present(*item, "itemcode");
        if (!code) return Outcome::Refused;
        std::string codeText = Trimmed(code->GetText());
        LineKey(key, "Item%dCode", n);
        document.record.SetString(key, codeText.c_str());
        const LXmlNode* description = Present(*item, "itemdescription");
        if (description) {
            LineKey(key, "Item%dDescription", n);
            document.record.SetString(key, description->GetText());
        }
        if (n > kMaxItemRows) {
            r.error = kItemRowsTooMany;
            return Outcome::Refused;
        }
        const LXmlNode* qty = Present(*item, "itemqty");
        if (!qty) return Outcome::Refused;
        double quantity = 0;
        LTypedRead qtyRead = TypedNumberRead(r.numbers, HalfWidth(*qty).c_str(), quantity);
        if (qtyRead != LTypedRead::kOk) {
            if (qtyRead == LTypedRead::kOutOfRange) RangeError(r, "品目数量", n);
            else r.error = "「品目数量」は数字でなければなりません";
            return Outcome::Refused;
        }
        LineKey(key, "Item%dQty", n);
        document.record.SetDouble(key, quantity);
        if (const LXmlNode* rate = Present(*item, "itemtaxrate")) {
            // Within the rates both imports take, the hand-over's own rule is narrower:
            // whatever digits lie beyond it are told its range.
            double value = 0;
            if (!ReadImportedNumber(*rate, r.numbers, LImportNumber::kTaxRate, kItemTaxNotDigits, "品目別税率", value,
                                    r.error) ||
                value > kXmlItemTaxRateMax) {
                if (r.error != kItemTaxNotDigits) r.error = kItemTaxOutOfRange;
                return Outcome::Refused;
            }
            DocumentSetItemTaxRate(document.record, n - 1, false, value, 0);
        }
        const LXmlNode* unitValue = Present(*item, "itemunitvalue");
        if (!unitValue) return Outcome::Refused;
        int64_t minor = 0;
        LTypedRead priceRead = TypedMoneyRead(r.numbers, HalfWidth(*unitValue).c_str(), minor);
        if (priceRead != LTypedRead::kOk) {
            if (priceRead == LTypedRead::kOutOfRange) RangeError(r, "品目単価", n);
            else r.error = "「品目単価」は数字でなければなりません";
            return Outcome::Refused;
        }
        int digits = r.numbers.currencyDecimals;
        int64_t line = 0;
        if (!MoneyLineTotal(minor, digits, quantity, 0, digits, line) || !MoneyAdd(sum, line, sum)) {
            RangeError(r, "金額", n);
            return Outcome::Refused;
        }
        LineKey(key, "Item%dUnitValue", n);
        document.record.SetInt64(key, minor);
        r.items.emplace_back(codeText, description ? description->GetText() : nullptr);
        count = n;
    }
    return Outcome::Complete;
}

Outcome ReadDocument(Reading& r, const LXmlNode& element, LDocumentRecord& document) {
    LRecord& out = document.record;
    const LXmlNode* customerNode = Present(element, "customer");
    if (!customerNode) return Outcome::Stop;
    std::string name = Trimmed(customerNode->GetText());
    if (name.empty()) {
        r.error = "取引先名を入力してください。";
        return Outcome::Refused;
    }
    if (CustomerNameTooLong(r.profile, name.c_str())) {
        r.error = "取引先名が長すぎます";
        return Outcome::Refused;
    }
    out.SetString("Customer", name.c_str());
    // A customer the business does not know yet is read as an empty record and created
    // only when the document is recorded, so a file that fails leaves no customer behind.
    LRecord customer;
    r.newCustomer = r.customers.OpenRecord(customer, name.c_str()) ? std::string() : name;

    if (r.order) {
        const LXmlNode* type = Present(element, "type");
        if (!type) return Outcome::Stop;
        int64_t n = LTextToInt64(HalfWidth(*type).c_str());
        out.SetInt("OrderType", n == 0 ? 0 : n == 1 ? 1 : 2);
    }

    char text[kShortTextSize];
    if (const LXmlNode* date = Present(element, "date")) {
        // Written year-month-day in full, a real day within the years the forms take.
        std::string value = HalfWidth(*date);
        if (!IsValidIsoDate(value.c_str()) || !ImportedDateRead(value.c_str(), text)) {
            r.error = "「日付」が間違っています";
            return Outcome::Refused;
        }
        out.SetString("Date", text);
    } else {
        LDateToText(r.host.Now(), text);
        out.SetString("Date", text);
    }

    if (const LXmlNode* terms = Present(element, "paymentterms")) {
        double n = 0;
        if (!ReadImportedNumber(*terms, r.numbers, LImportNumber::kPaymentTerms,
                                "「支払条件」は数字でなければなりません", "支払条件", n, r.error))
            return Outcome::Refused;
        out.SetInt("PaymentTerms", int(n));
    } else {
        int n = customer.GetInt("PaymentTerms", r.settings.GetInt("PaymentTerms", 2));
        out.SetInt("PaymentTerms", n == 0 || n == 1 ? n : 2);
    }

    if (const LXmlNode* days = Present(element, "paymenttermsdays")) {
        double n = 0;
        if (!ReadImportedNumber(*days, r.numbers, LImportNumber::kPaymentTermsDays,
                                "「支払期日」は数字でなければなりません", "支払期日", n, r.error))
            return Outcome::Refused;
        out.SetInt("PaymentTermsDays", int(n));
    } else {
        out.SetInt("PaymentTermsDays", customer.GetInt("PaymentTermsDays", r.settings.GetInt("PaymentTermsDays", 30)));
    }

    if (const LXmlNode* rate = Present(element, "taxrate")) {
        double n = 0;
        // The document's tax choice, named as its form and the CSV column name it.
        if (!ReadImportedNumber(*rate, r.numbers, LImportNumber::kTaxChoice, "「税金」は数字でなければなりません", "税金",
                                n, r.error))
            return Outcome::Refused;
        out.SetInt("TaxRate", int(n));
    } else {
        bool exempt = customer.GetInt("Tax", 0) == 1 || r.tax.GetBool("DefaultExempt", 0);
        out.SetInt("TaxRate", exempt ? 1 : 0);
    }

    if (const LXmlNode* person = Present(element, "salesperson")) {
        out.SetString("SalesPerson", person->GetText());
    } else {
        customer.GetString("SalesPerson", "", text);
        out.SetString("SalesPerson", text);
    }

    LStringLongTemplate<char> lines;
    ReadAddress(element, "address", customer, false, lines);
    out.SetString("Address", lines.GetText());
    ReadAddress(element, "shippingaddress", customer, true, lines);
    out.SetString("ShippingAddress", lines.GetText());

    static const char* const kPlain[][2] = {
        {"shipby", "ShipBy"}, {"trackingref", "TrackingRef"}, {"customerpo", "CustomerPO"}};
    for (const auto& plain : kPlain) {
        if (r.order && strcmp(plain[0], "customerpo") == 0) continue;
        if (const LXmlNode* node = Present(element, plain[0]))
            out.SetString(plain[1], Trimmed(node->GetText()).c_str());
    }
    if (const LXmlNode* notes = Present(element, "notes")) {
        out.SetString("Notes", Trimmed(notes->GetText()).c_str());
    } else {
        LStringLongTemplate<char> notesText;
        r.settings.GetLongString("NotesText", "", notesText);
        out.SetString("Notes", notesText.GetText());
    }
    customer.Close();

    // An empty "items" element stands for a document without lines.
    const LXmlNode* items = element.FindChild("items");
    if (!items) return Outcome::Stop;
    int count = 0;
    Outcome outcome = ReadItems(r, *items, document, count);
    out.SetInt("ItemCount", count);
    if (r.order)
        OrderRecalculateTotals(r.profile, document);
    else
        InvoiceRecalculateTotals(r.profile, document);
    char message[kShortTextSize];
    if (outcome == Outcome::Complete && !DocumentTotalsInRange(out, message)) {
        r.error = message;
        return Outcome::Refused;
    }
    return outcome;
}

// A customer named by the document and not yet known is created first. False, with the
// reason in r.error, when the store refuses its name.
bool CreateNewCustomer(Reading& r) {
    if (r.newCustomer.empty() || r.customers.RecordExists(r.newCustomer.c_str())) return true;
    LRecord customer;
    r.customers.BindRecord(customer, r.newCustomer.c_str());
    customer.SetString("Active", "1");
    if (r.customers.WriteRecord(customer)) return true;
    r.error = "取引先名が長すぎます";
    return false;
}

// The items of a document read whole: one the business does not know yet is created
// (no price; stocked for an order), and each is marked used today.
void TouchItems(Reading& r) {
    char today[kShortTextSize];
    LDateToText(r.host.Now(), today);
    LRecordTable itemTable;
    itemTable.OpenFolder(r.profile.dataFolder, "Items");
    for (const auto& [code, description] : r.items) {
        LRecord itemRecord;
        if (!itemTable.OpenRecord(itemRecord, code.c_str())) {
            itemTable.BindRecord(itemRecord, code.c_str());
            if (description) itemRecord.SetString("Description", description);
            itemRecord.SetString("Value", "0");
            if (r.order) itemRecord.SetString("ManageInventory", "1");
        }
        itemRecord.SetString("LastUsed", today);
        itemRecord.Close();
    }
    r.items.clear();
}

// Records the documents read so far as one batch (numbers, one flush, customers and
// stock: BatchRecording.h) and opens the first one's window. False when the store
// would not record them all.
bool RecordDocuments(Reading& r, std::vector<std::unique_ptr<LDocumentRecord>>& documents) {
    if (documents.empty()) return true;
    std::vector<LDocumentRecord*> list;
    for (auto& document : documents) list.push_back(document.get());
    size_t recorded = RecordNewDocuments(r.profile, r.order ? kKindOrder : kKindInvoice, list.data(), list.size());
    // One editor at most, on the first document: a file of many never opens a window each.
    if (recorded && !r.editorOpened)
        r.host.OpenRecordedDocument(r.order ? XmlDocumentKind::Order : XmlDocumentKind::Invoice,
                                    list[0]->record.GetId());
    r.editorOpened = r.editorOpened || recorded;
    documents.clear();
    return recorded == list.size();
}

// Only a regular file of a sane size is read, and it is opened without blocking, so a
// FIFO named as the file never holds the main thread.
bool IsImportableFile(const char* path) {
    if (!path || !*path) return false;
    int fd = LFileOpenRead(path, kXmlImportMaxFileBytes, LFileTrust::Outside);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

// The refusal of a file beyond the caps (documents per file, bytes per text value), or
// null. Checked before anything is recorded.
const char* CapsRefusal(const LXmlNode& root, const KindText& kind) {
    int documents = 0;
    for (const LXmlNode* element = root.children; element; element = element->next)
        if (element->name && strcmp(element->name, kind.element) == 0) documents++;
    if (documents > kXmlImportMaxDocuments) return kXmlImportTooManyDocuments;
    // Every text of the file, at any depth (an explicit stack: no recursion on input).
    std::vector<const LXmlNode*> pending{root.children};
    while (!pending.empty()) {
        const LXmlNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->text && strlen(node->text) > kXmlImportMaxTextBytes) return kXmlImportTextTooLong;
            if (node->children) pending.push_back(node->children);
        }
    }
    return nullptr;
}

void ReportFailure(const KindText& kind, XmlImportHost& host, const std::string& error) {
    char full[1024];
    snprintf(full, sizeof full, kind.failure, error.c_str());
    std::string cut(full, LUtf8ByteLength(full, 258));
    host.ShowImportMessage(kind.caption, cut.c_str());
}

bool Import(const char* path, LProfile& profile, XmlImportHost& host, bool order) {
    const KindText& kind = order ? kOrderText : kInvoiceText;
    if (!IsImportableFile(path)) {
        host.ShowImportMessage(kind.caption, "ファイルを読み込めませんでした");
        return false;
    }
    LXmlNode root;
    LPlainTaskMonitor monitor;
    char message[kShortTextSize] = {};
    int read = LXmlReadFile(root, monitor, path ? path : "", message);
    if (read != 0 || message[0]) {
        host.ShowImportMessage(kind.caption, message[0] ? message : "ファイルを読み込めませんでした");
        return false;
    }
    LRecordTable misc, customers;
    misc.OpenFolder(profile.dataFolder, "Misc");
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord settings, tax;
    misc.OpenRecord(settings, kind.settings);
    misc.OpenRecord(tax, "Tax");
    Reading r{kind, order, profile, host, settings, tax, customers, {}, {}, {}, false};
    r.numbers = profile.currencyFormat;
    snprintf(r.numbers.decimalSeparator, sizeof r.numbers.decimalSeparator, ".");
    r.numbers.groupSeparator[0] = 0;
    r.numbers.currencySymbol[0] = 0;
    if (const char* refusal = CapsRefusal(root, kind)) {
        ReportFailure(kind, host, refusal);
        return false;
    }

    bool any = false, stopped = false;
    int number = 0;
    // What went wrong, each refused document by its number in the file.
    std::vector<std::string> problems;
    // Documents read whole wait to be recorded together; what was read before a fault is
    // recorded all the same.
    std::vector<std::unique_ptr<LDocumentRecord>> waiting;
    for (const LXmlNode* element = root.children; element && !stopped; element = element->next) {
        if (!element->name || strcmp(element->name, kind.element) != 0) continue;
        any = true;
        number++;
        std::unique_ptr<LDocumentRecord> document;
        if (order)
            document.reset(new LOrderRecord);
        else
            document.reset(new LInvoiceRecord);
        r.error.clear();
        r.items.clear();
        Outcome outcome = ReadDocument(r, *element, *document);
        if (outcome == Outcome::Complete && !CreateNewCustomer(r)) outcome = Outcome::Refused;
        if (outcome == Outcome::Complete) TouchItems(r);
        if (outcome == Outcome::Stop) {
            stopped = true;
            if (!r.error.empty()) problems.push_back(r.error);
        } else if (outcome == Outcome::Refused) {
            char refused[kShortTextSize];
            snprintf(refused, sizeof refused, r.error.empty() ? "%d件目の%s" : "%d件目の%s：", number, kind.name);
            problems.push_back(refused + r.error);
        } else {
            waiting.push_back(std::move(document));
        }
    }
    if (!RecordDocuments(r, waiting)) problems.push_back(r.error);
    if (!any || stopped || !problems.empty()) {
        std::string text;
        for (const std::string& problem : problems) text += (text.empty() ? "" : "\n") + problem;
        ReportFailure(kind, host, text);
        return false;
    }
    return true;
}

}  // namespace

bool ImportInvoicesFromXml(const char* path, LProfile& profile, XmlImportHost& host) {
    return Import(path, profile, host, false);
}

bool ImportOrdersFromXml(const char* path, LProfile& profile, XmlImportHost& host) {
    return Import(path, profile, host, true);
}
