#pragma once
// The recorded and draft orders of the business, filtered by customer: new, edit,
// delete (stock given back), find, and one or several orders of one customer turned
// into an invoice; in select mode it picks an open order for the invoice editor.
// Main thread.
#include "app/lists/LDocumentListWindow.h"

class LOrderListWindow : public LDocumentListWindow {
public:
    static constexpr int kListId = 121;
    static constexpr int kCommandConvertToInvoice = 1006;
    static constexpr int kCommandFindOrder = 1007;
    static constexpr int kCommandFindNextOrder = 1008;
    static constexpr int kCommandImportCsv = 1016;
    static constexpr int kCommandPreview = 1014;

    LOrderListWindow(LProfile& profile, const LDocumentListMode& mode, bool hideInvoiced);

    void OnCommand(int id, int extraDetail) override;
    void DeleteOrders();
    void ConvertToInvoice();
    // Whether the selection may become an invoice: every selected order is recorded and
    // not invoiced. The enabling asks the rows as the last fill listed them; the
    // conversion asks the store (fromStore), which another window may have changed.
    bool SelectionConvertible(bool fromStore = false) const;

    bool hideInvoiced;
    // The picked order (select mode; empty when none) and the numbers of the picked rows
    // joined by ",".
    const char* selectedOrderId = selectedId;
    std::string selectedOrderIds;

protected:
    void AddRowsFromTable(const char* table, bool drafts) override;
    void UpdateKindControls(int selected) override;
    void ShowMenu() override;
    void DeleteSelected() override { DeleteOrders(); }
    void EditSelected() override;
};

// The invoice editor's picker: the list in select mode, invoiced orders hidden. True
// with the picked order ids, comma separated, in ids260.
bool PickOrders(LViewHandle owner, LProfile& profile, char* ids260);

// The main window's order list (opener 1303).
void RunOrderList(LWindow& owner, LProfile& profile, const char* windowKey, int width, int height, int minWidth,
                  int minHeight);
