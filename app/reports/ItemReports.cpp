// Sales by item, items per customer, the inventory list and the customer list.
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/records/BusinessFormat.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/reports/LCustomersReport.h"
#include "app/reports/LInventoryReport.h"
#include "app/reports/LItemSalesReport.h"
#include "app/reports/LItemsPerCustomerReport.h"
#include "app/reports/ReportNameTotal.h"
#include "app/reports/ReportPeriod.h"
#include "app/reports/ReportRecords.h"
#include "framework/core/LPowerOfTen.h"

namespace {

// The order has to match the texts Build passes to AddRowOf. Columns are numbered from 0, so 3 and
// 4, which get the rule above the total, are the two amounts.
const ReportColumn kItemSalesColumns[] = {
    {"品目コード", 10, 0, false}, {"品名", 20, 0, true},      {"数量", 10, 2, false},
    {"価格", 18, 1, false},       {"売上価格", 18, 1, false}, {nullptr, -1, 4, false},
};
const ReportColumn kItemsPerCustomerColumns[] = {
    {"品目コード", 10, 0, false},
    {"品名", 20, 0, true},
    {"数量", 10, 2, false},
    {nullptr, -1, 4, false},
};
const ReportColumn kInventoryColumns[] = {
    {"品目コード", 10, 0, false}, {"品名", 20, 0, true},   {"数量", 10, 2, false},
    {"価格", 13, 1, false},       {nullptr, -1, 4, false},
};
// Index of 支払い期日 in the table below; it must follow that column if the columns are rearranged.
constexpr int kCustomerOldestDueColumn = 3;
const ReportColumn kCustomerColumns[] = {
    {"取引先名", 12, 0, false},   {"住所", 12, 0, true},          {"残高", 12, 1, true},
    {"支払い期日", 11, 2, false}, {"直近の請求書", 12, 0, false}, {"電話番号", 12, 0, false},
    {nullptr, -1, 4, false},
};

// Only a negative count means "not set"; 0 is a real setting for prices without decimals.
int ResolveDigits(int digits, const LProfile& profile) {
    return digits < 0 ? profile.currencyFormat.currencyDecimals : digits;
}

// The nodes of a report's items and where a line joins: by code ignoring case, or,
// without a code, the first node (coded or not) of the same description ignoring case.
// Found through indexes, since a year of invoices holds many lines of many items; a
// description that changes moves its node in the index, so "first" stays the list's
// order.
template <typename Node>
class ItemNodes {
public:
    // Nodes already in the list are not indexed, so the list must be empty here; the Build methods
    // call DeleteAll first.
    explicit ItemNodes(LList<Node>& list) : m_list(list) {}

    // A line with an unknown code gets null even when its description matches a node, so different
    // codes never merge by description here. With A1 "Bolt" at place 0 and A2 "Bolt" at place 1, a
    // line without a code that says "bolt" joins A1.
    Node* Find(const char* code, const char* description) const {
        if (code[0]) {
            auto found = m_byCode.find(ReportNameKey(code));
            return found == m_byCode.end() ? nullptr : found->second;
        }
        auto found = m_byDescription.find(ReportNameKey(description));
        // SetDescription can leave an empty set behind, so finding the key is not enough. The set
        // is ordered, which makes its first element the earliest place in the list.
        return found == m_byDescription.end() || found->second.empty() ? nullptr : m_nodes[*found->second.begin()];
    }

    // Expects that Find has just returned null: emplace would keep the older node for a code
    // already present, and the new one could not be found by it. The list owns the node; the
    // indexes only point to it.
    Node* Append(const char* code, const char* description) {
        Node* node = new Node;
        ReportCopyName(node->code, code);
        node->description.SetText(description);
        // Linked after the last node appended here, not by walking the list to its end.
        node->next = nullptr;
        // Only the first node goes through the list's own Append. The others hang on the last node
        // known here, so nothing else may append to the list while this object is in use.
        if (m_nodes.empty()) m_list.Append(node);
        else m_nodes.back()->next = node;
        size_t place = m_nodes.size();
        m_nodes.push_back(node);
        m_places.emplace(node, place);
        if (node->code[0]) m_byCode.emplace(ReportNameKey(node->code), node);
        m_byDescription[ReportNameKey(description)].insert(place);
        return node;
    }

    // Moves the node between description sets but not in the list, so it keeps its place and its
    // rank. If place 0 changes from "Bolt" to "Screw", it becomes the first match for "Screw" even
    // when place 3 already had that name.
    void SetDescription(Node* node, const char* description) {
        if (strcmp(node->description.GetText(), description) == 0) return;
        // Both keys are taken before SetText, which replaces the text the old key is made from.
        std::string before = ReportNameKey(node->description.GetText()), after = ReportNameKey(description);
        node->description.SetText(description);
        // A change of case alone updates the shown text and needs no move in the index.
        if (before == after) return;
        size_t place = m_places[node];
        m_byDescription[before].erase(place);
        m_byDescription[after].insert(place);
    }

private:
    LList<Node>& m_list;
    std::vector<Node*> m_nodes;  // in list order
    // Gives SetDescription the place of a node without a search through m_nodes.
    std::unordered_map<Node*, size_t> m_places;
    std::unordered_map<std::string, Node*> m_byCode;
    // Holds places rather than nodes, so that the smallest one is the first in list order.
    std::unordered_map<std::string, std::set<size_t>> m_byDescription;
};

// Visits every line of the invoices of the period (and of the customer when given).
template <typename Visit>
void ForEachInvoiceLine(LProfile& profile, const ReportPeriod& period, const char* customer, Visit&& visit) {
    // The record handed to the walk is the invoice's own, so the invoice's getters read whichever
    // record is current. The code and description given to visit sit in buffers refilled for the
    // next line; a visitor has to copy what it keeps.
    LInvoiceRecord invoice;
    ReportPeriodDays days(period);
    ReportForEachRecord(profile, "Invoices", invoice.record, [&](LRecord& record) {
        // One customer's invoices are few: its name rules out most records before their
        // date is read.
        if (customer) {
            char name[kReportTextSize];
            ReportGetText(record, "Customer", name);
            // Compared exactly, case included, unlike item codes and descriptions. Only a null
            // customer means all customers; "" selects the invoices whose customer name reads as
            // empty.
            if (strcmp(name, customer) != 0) return;
        }
        char date[kReportTextSize];
        ReportGetText(record, "Date", date);
        if (!days.Contains(date)) return;
        int count = invoice.GetItemCount();
        char code[kReportTextSize];
        LStringLongTemplate<char> description;
        for (int i = 0; i < count; i++) {
            invoice.GetItemCode(i, code);
            invoice.GetItemDescription(i, description);
            visit(invoice, i, code, description.GetText());
        }
    });
}

}  // namespace

// Divides as integers first, so that the whole part does not pass through a fraction: 12345 with 2
// digits is 123 + 45 / 100. The remainder has the sign of the value, so -12345 gives -123 - 0.45.
double ReportUnitPrice(int64_t unitValue, int digits) {
    if (digits <= 0) return double(unitValue);
    int64_t scale = LPowerOfTen(digits);
    return double(unitValue / scale) + double(unitValue % scale) / double(scale);
}

// Build dereferences the period again, so the object it points to has to outlive the report's last
// build.
LItemSalesReport::LItemSalesReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                                   LReportClock clock)
    : LReportGenerator(profile, kItemSalesColumns, true, true, clock), period(period), ascending(ascending) {
    SetTitle("品目別売上");
    SetPeriodDateLine(*period);
    table.sortColumn = sortColumn;
}

// Works in two passes: the invoice lines are gathered into one node per item, then each node
// becomes a row. Emptying the list and the row count first keeps a second build from adding to the
// sums of the one before.
void LItemSalesReport::Build() {
    itemTotals.DeleteAll();
    table.rowCount = 0;
    ItemNodes<ReportItemTotal> nodes(itemTotals);
    // Each line counts as the invoice counted it, rounded to the minor unit as there
    // and with the invoice's discounts as it applied them, so the sales add up to the
    // invoices' amounts; a discount line's net is what its percentage took off them.
    LRecordTable misc;
    misc.OpenFolder(Profile().dataFolder, "Misc");
    LRecord options, tax;
    misc.OpenRecord(options, "Options");
    misc.OpenRecord(tax, "Tax");
    int decimals = Profile().currencyFormat.currencyDecimals;
    ForEachInvoiceLine(Profile(), *period, nullptr,
                       [&](LDocumentRecord& invoice, int i, const char* code, const char* description) {
                           const LRecord& record = invoice.record;
                           // A coded line that finds its node also renames it, so the row shows
                           // the description of the last such line visited. A line without a code
                           // adds its amounts but leaves the name alone.
                           ReportItemTotal* node = nodes.Find(code, description);
                           if (!node)
                               node = nodes.Append(code, description);
                           else if (code[0])
                               nodes.SetDescription(node, description);
                           node->quantity += invoice.GetItemQty(i);
                           node->gross += DocumentGetLineAmount(record, i, true, DocumentLinePower(record, i, decimals));
                           node->net += DocumentLineAmountAsCounted(options, tax, decimals, record, i);
                       });
    // The totals are summed from the same integers the rows show, so the total row agrees with the
    // column above it.
    int64_t grossSum = 0, netSum = 0;
    for (ReportItemTotal* node = itemTotals.GetHead(); node; node = node->next) {
        int64_t gross = node->gross, net = node->net;
        char quantity[kReportTextSize], grossText[kReportTextSize], netText[kReportTextSize];
        FormatQuantity(node->quantity, quantity);
        FormatAmount(gross, grossText, false);
        FormatAmount(net, netText, false);
        AddRowOf(kRowSummary, node->code, node->description.GetText(), quantity, grossText, netText);
        table.rowCount++;
        grossSum += gross;
        netSum += net;
    }
    // Sorting comes before the total row is added, which keeps that row out of the sort and at the
    // end.
    SortRows(ascending);
    char grossText[kReportTextSize], netText[kReportTextSize];
    FormatAmount(grossSum, grossText, false);
    FormatAmount(netSum, netText, false);
    ReportRow* total = AddRowOf(kRowTotal, "合計", "", "", grossText, netText);
    SetColumnStyles(total, 3, 4, kReportRuleAbove);
    // rowCount was raised for item rows only, so the total row is not counted as an item.
    SetSummaryCount(1, "品目数：", table.rowCount);
    // The headline figure is the gross sum, before the discounts that the net column takes into
    // account.
    SetSummaryAmount(2, "総売上高：", grossSum, false);
}

LItemsPerCustomerReport::LItemsPerCustomerReport(LProfile* profile, const ReportPeriod* period,
                                                 const char* customerName, int sortColumn, bool ascending,
                                                 LReportClock clock)
    : LReportGenerator(profile, kItemsPerCustomerColumns, true, true, clock),
      customerName(customerName ? customerName : ""),
      ascending(ascending),
      period(period) {
    SetTitle("取引先別品目");
    SetPeriodDateLine(*period);
    table.sortColumn = sortColumn;
}

// Gathers lines as the sales report does, but only their quantities, and adds no total row.
void LItemsPerCustomerReport::Build() {
    itemQuantities.DeleteAll();
    table.rowCount = 0;
    ItemNodes<ReportItemQuantity> nodes(itemQuantities);
    ForEachInvoiceLine(Profile(), *period, customerName,
                       [&](LDocumentRecord& invoice, int i, const char* code, const char* description) {
                           // The node is never renamed here, so an item keeps the description of
                           // the first line that created it.
                           ReportItemQuantity* node = nodes.Find(code, description);
                           if (!node) node = nodes.Append(code, description);
                           node->quantity += invoice.GetItemQty(i);
                       });
    for (ReportItemQuantity* node = itemQuantities.GetHead(); node; node = node->next) {
        char quantity[kReportTextSize];
        FormatQuantity(node->quantity, quantity);
        AddRowOf(kRowSummary, node->code, node->description.GetText(), quantity);
        table.rowCount++;
    }
    SortRows(ascending);
    SetSummaryCount(1, "品目数：", table.rowCount);
    SetSummary(2, "取引先：", customerName);
}

LInventoryReport::LInventoryReport(LProfile* profile, int sortColumn, bool ascending, bool onlyManaged,
                                   LReportClock clock)
    : LReportGenerator(profile, kInventoryColumns, true, true, clock),
      ascending(ascending),
      onlyManaged(onlyManaged) {
    SetTitle("在庫");
    SetTodayDateLine("日付：%s");
    table.sortColumn = sortColumn;
}

// Each item record becomes one stock line while the sums are taken; the rows are made afterwards
// from the list. No items are merged, so the row count equals the number of records that pass the
// filter.
void LInventoryReport::Build() {
    stockLines.DeleteAll();
    table.rowCount = 0;
    double quantitySum = 0, valueSum = 0;
    ReportStockLine* last = nullptr;  // appended after it, not by walking the list
    LRecord item;
    ReportForEachRecord(Profile(), "Items", item, [&](LRecord& record) {
        // An item without the setting reads as false and is left out when only managed items are
        // wanted.
        if (onlyManaged && !record.GetBool("ManageInventory", 0)) return;
        ReportStockLine* line = new ReportStockLine;
        ReportCopyName(line->code, record.GetId());
        record.GetLongString("Description", "", line->description);
        line->quantity = record.GetDoubleOr("Quantity", 0);
        // The item's own digits, or the currency's: the stock value is in currency
        // units either way.
        line->digits = ResolveDigits(record.GetInt("ValueDigits", -1), Profile());
        line->unitValue = record.GetInt64("Value", 0);
        // The stock value is cut toward zero to the item's own minor unit: 1999 times 1.5 is
        // 2998.5 and counts as 2998.
        int64_t x = int64_t(std::trunc(double(line->unitValue) * line->quantity));
        quantitySum += line->quantity;
        // Items may have different digits, so their minor units cannot be added directly: 2998 is
        // 29.98 with 2 digits but 2998 with none. Each value is turned into currency units first.
        valueSum += ReportUnitPrice(x, line->digits);
        if (last) last->next = line;
        else stockLines.Append(line);
        last = line;
    });
    for (ReportStockLine* line = stockLines.GetHead(); line; line = line->next) {
        char quantity[kReportTextSize], value[kReportTextSize];
        FormatQuantity(line->quantity, quantity);
        // Shows the price of one unit in the item's own digits, not the value of its stock.
        FormatMoney(Profile(), line->unitValue, value, "", line->digits, false, true, true);
        AddRowOf(kRowSummary, line->code, line->description.GetText(), quantity, value);
        table.rowCount++;
    }
    SortRows(ascending);
    char quantity[kReportTextSize], value[kReportTextSize];
    FormatQuantity(quantitySum, quantity);
    // Brings the sum back to the currency's minor units, which FormatAmount is given: 29.98 with 2
    // decimals becomes 2998.
    int64_t scale = LPowerOfTen(Profile().currencyFormat.currencyDecimals);
    // Rounded half away from zero: adding 0.5 and truncating would show a negative
    // stock value one minor unit too high.
    FormatAmount(int64_t(std::llround(valueSum * double(scale))), value, false);
    // The last column holds unit prices in the item rows but the stock value here, so this figure
    // is not the sum of the prices above it.
    ReportRow* total = AddRowOf(kRowTotal, "合計", "", quantity, value);
    SetColumnStyles(total, 2, 3, kReportRuleAbove);
    // Reuses the text formatted for the total row, so both places show the same quantity.
    SetSummary(1, "総数：", quantity);
}

LCustomersReport::LCustomersReport(LProfile* profile, int sortColumn, bool ascending, LReportClock clock)
    : LReportGenerator(profile, kCustomerColumns, true, true, clock), ascending(ascending) {
    SetTitle("取引先");
    SetTodayDateLine("日付：%s");
    table.sortColumn = sortColumn;
}

// Makes one row straight from each customer record, without a list between them. The balance,
// oldest due day and last invoice are read as stored in the record; no invoices are visited.
void LCustomersReport::Build() {
    table.rowCount = 0;
    LRecord customer;
    ReportForEachRecord(Profile(), "Customers", customer, [&](LRecord& record) {
        LStringLongTemplate<char> address;
        RecordGetFullAddress(record, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
        // Joins the lines of the address with blanks so that it reads as one line in its column.
        address.ReplaceAll("\r\n", " ");
        char balance[kReportTextSize], oldestDue[kReportTextSize], lastInvoice[kReportTextSize],
            phone[kReportTextSize];
        FormatAmount(record.GetInt64("Balance", 0), balance, false);
        ReportGetText(record, "OldestDue", oldestDue);
        ReportGetText(record, "LastInvoice", lastInvoice);
        ReportGetText(record, "Phone", phone);
        char oldestShown[kReportTextSize];
        FormatStoredDay(oldestDue, oldestShown);
        ReportRow* row =
            AddRowOf(kRowSummary, record.GetId(), address.GetText(), balance, oldestShown, lastInvoice, phone);
        // The cell shows the formatted day, while the row's key comes from the stored text, so
        // sorting by this column does not depend on how the day is displayed.
        KeyRowByDay(row, kCustomerOldestDueColumn, oldestDue);
        table.rowCount++;
    });
    SortRows(ascending);
}
