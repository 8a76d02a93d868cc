#pragma once
// The quotes of the business with their state and, when tracked, their expected
// conversion rate: new, copy, edit, delete, find, and one or several quotes turned into
// an order or an invoice; in select mode it picks a quote for the invoice or order
// editor. Main thread.
#include <ctime>

#include "app/lists/LDocumentListWindow.h"
#include "app/records/InvoiceListRows.h"

class LQuoteListWindow : public LDocumentListWindow {
public:
    static constexpr int kListId = 121;
    static constexpr int kCommandConvertToOrder = 1006;
    static constexpr int kCommandConvertToInvoice = 1007;
    static constexpr int kCommandFindQuote = 1008;
    static constexpr int kCommandFindNextQuote = 1009;
    static constexpr int kCommandCopy = 1010;
    static constexpr int kCommandImportCsv = 1016;

    LQuoteListWindow(LProfile& profile, const LDocumentListMode& mode, bool hideOrdered, bool hideInvoiced);

    void OnCommand(int id, int extraDetail) override;
    void DeleteQuotes();
    // Whether the selection may become an order (every quote recorded and open) and an
    // invoice (every quote recorded and not invoiced).
    void ConversionRule(bool& toOrder, bool& toInvoice) const;

    bool hideOrdered;
    bool hideInvoiced;
    LQuoteConversion conversion;
    // Read once when the window is made: the columns depend on it.
    bool conversionTracking;
    // The picked quote (select mode; empty when none) and the picked numbers joined by ",".
    const char* selectedQuoteId = selectedId;
    std::string selectedQuoteIds;

protected:
    void AddRowsFromTable(const char* table, bool drafts) override;
    void UpdateKindControls(int selected) override;
    void ShowMenu() override;
    void DeleteSelected() override { DeleteQuotes(); }
    void EditSelected() override;
};

// The main window's quote list (opener 1302).
void RunQuoteList(LWindow& owner, LProfile& profile, const char* windowKey, int width, int height, int minWidth,
                  int minHeight);
// The quote list in select mode for the order editor: the picked quote ids joined by ","
// (260 bytes); false when none was picked.
bool PickQuotes(LViewHandle owner, LProfile& profile, char* ids260);
