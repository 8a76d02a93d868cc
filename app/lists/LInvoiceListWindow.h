#pragma once
// The recorded and draft invoices of the business: new, copy, edit, delete (stock and
// payments put right), record a payment, find; in select mode it picks one invoice for
// an editor or the payment window. Its differences from the other document lists are
// the tables in its .cpp. Main thread.
#include "app/lists/LDocumentListWindow.h"

class LInvoiceListWindow : public LDocumentListWindow {
public:
    static constexpr int kListId = 143;
    static constexpr int kCommandCopy = 1008;
    static constexpr int kCommandImportCsv = 1016;
    static constexpr int kCommandRecordPayment = 1041;
    static constexpr int kCommandAssignCreditNote = 1043;
    static constexpr int kCommandExportEdi = 1047;
    static constexpr int kCommandCreateCreditNote = 1055;
    static constexpr int kCommandPackingSlipMenu = 5000;
    static constexpr const char* kPaidText = "入金済み";

    LInvoiceListWindow(LProfile& profile, const LDocumentListMode& mode);

    void OnCommand(int id, int extraDetail) override;
    void DeleteInvoices();
    void RecordPayment();
    // The work of the delete task: every selected invoice goes; the numbers that are
    // still there afterwards are returned.
    std::vector<std::string> DeleteInvoiceRecord(const std::vector<std::string>& numbers);

    // The picked invoice in select mode (empty when none).
    const char* selectedInvoiceId = selectedId;

protected:
    void AddRowsFromTable(const char* table, bool drafts) override;
    void UpdateKindControls(int selected) override;
    void ShowMenu() override;
    void DeleteSelected() override { DeleteInvoices(); }
    void EditSelected() override;
    // The "納品書" submenu of a selection (InvoiceDeliveryStatements.cpp).
    void AddContextSubmenus(LPopupMenu& menu) override;

private:
    // 2050 to 2054: the dialog for the one selected invoice, then its output.
    void DeliveryStatementCommand(int id);
    // Exactly one selected row whose status is not "入金済み".
    bool OneUnpaidSelected() const;
    void NewOrCopy(bool copy);
    // A new credit note copied from the one selected invoice (its customer must exist).
    void CreateCreditNote();
    // The packing slip menu (5000): its e-mail and fax; exactly one row for the fax.
    void ShowPackingSlipMenu();
    // The instructions asked once, then each selected row's label by mail.
    void EmailShippingLabels();
    void FaxPackingSlip();
    // The apply dialog for the one selected unpaid recorded invoice.
    void AssignCreditNote();
};

// The main window's invoice list (opener 1301).
void RunInvoiceList(LWindow& owner, LProfile& profile, const char* windowKey, int width, int height, int minWidth,
                    int minHeight);

// The editors' and the payment window's pickers: the list in select mode with the
// kind fixed (0 recorded, 1 drafts), only customer's invoices when it is not empty and
// never excludeId. True with the picked number in number260.
bool PickInvoice(LViewHandle owner, LProfile& profile, int typeIndex, const char* customer, const char* excludeId,
                 char* number260);
