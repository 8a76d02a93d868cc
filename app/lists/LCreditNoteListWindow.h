#pragma once
// The credit notes of the business, recorded or drafts, filtered by period and
// customer: new, edit, delete, apply to invoices or take the applications back, find,
// print, preview, e-mail, fax and save as PDF; in select mode it picks a draft for the
// editor or a note with credit left for the apply dialog. Main thread.
#include <string>

#include "app/lists/LDocumentListWindow.h"

class LCreditNoteListWindow : public LDocumentListWindow {
public:
    static constexpr int kListId = 121;
    static constexpr int kCommandApply = 1008;
    static constexpr int kCommandUnapply = 1009;
    static constexpr int kCommandPrint = 1011;
    static constexpr int kCommandEmail = 1012;
    static constexpr int kCommandFax = 1013;
    static constexpr int kCommandSavePdf = 1014;
    static constexpr int kCommandPreview = 1015;

    LCreditNoteListWindow(LProfile& profile, bool selectMode, int defaultTypeIndex, bool typeFilterLocked,
                          bool onlyUnapplied, bool selectOnlyToolbar, const char* fixedCustomer,
                          const char* excludedId);

    void OnInit() override;
    void OnCommand(int id, int extraDetail) override;

    void NewCreditNote();
    void DeleteCreditNotes();
    void ApplySelected();
    void UnapplySelected();
    void PrintSelected();
    void SavePdfSelected();

    bool onlyUnapplied;
    bool selectOnlyToolbar;
    std::string fixedCustomer;
    const char* selectedCreditNoteId = selectedId;

protected:
    void AddRowsFromTable(const char* table, bool drafts) override;
    void UpdateKindControls(int selected) override;
    void ShowMenu() override;
    void DeleteSelected() override { DeleteCreditNotes(); }
    void EditSelected() override;

private:
    // One selected row with credit left (remainder above 0) and partly applied.
    void SelectedState(bool& hasRemainder, bool& partlyApplied) const;
};

// The main window's list (opener 1309).
void RunCreditNoteList(LWindow& owner, LProfile& profile, const char* windowKey, int width, int height, int minWidth,
                       int minHeight);
// The pickers: drafts only for the editor (never excludedId), else recorded notes with
// credit left. True with the number in id260.
bool PickCreditNote(LViewHandle owner, LProfile& profile, bool draftsOnly, const char* excludedId, char* id260);
