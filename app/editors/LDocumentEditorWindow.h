#pragma once
// The one base of the document editors (invoice, credit note, order, quote) and the
// grid part the cash sale uses: a resizable dialog opened under a window key, whose
// line-item grid is embedded in it. The grid's change message (1) runs the kind's
// Recompute and then UpdateControls; the grid's keys and the delete menu command go to
// the grid; command 2000 (tax settings shown from the grid) reloads the tax choices.
// The placement is saved when the window goes. Main thread.
#include "app/editors/LItemGrid.h"
#include "app/editors/LTotalsPanel.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LResizableDialog.h"

class LProfile;
class LRecord;
class LRecordTable;
struct LEditorTotals;
struct LTypedValue;

// The grid's change message, the one every editor passes.
constexpr int kGridChangeMessage = 1;
// The record button's arrow: the record menu.
constexpr int kRecordMenuCommand = 1000;
// The controls of the editors with a bill-to and a ship-to address (invoice, order,
// quote), which share the same-as-billing rule below.
enum : int {
    kEditorCustomerBoxId = 108,
    kEditorBillToId = 130,
    kEditorSameAsBillingId = 134,
    kEditorShipToId = 136,
};

class LDocumentEditorWindow : public LResizableDialog, public LInterWinMessageHandler, protected LTimerReceiver {
public:
    // section: the window key its placement is kept under.
    LDocumentEditorWindow(LProfile* business, const char* documentType, bool stockWarnings, const char* section);
    ~LDocumentEditorWindow() override;

    // Runs the editor modally over parentView's window at a size in character units
    // (its stored placement when there is one); true when it ended with OK.
    bool OpenEditor(LViewHandle parentView, int widthChars, int heightChars, int minWidthChars, int minHeightChars);

    void OnInit() override;
    // The editors with a ship-to box fill it by the same-as-billing rule once the window
    // stands: a document loaded with its ship-to "as billing" shows the bill-to text.
    void OnWindowReady() override;
    void OnDestroy() override;
    void OnCommand(int id, int extraDetail) override;
    bool OnUnhandledKey(const LKey& key) override;
    void OnInterWinMessage(int id, int64_t data1, int64_t data2) override;
    void ArrangeControls(int x, int y, int width, int height) override;
    void OnTimer(int id) override {}

    // The kind's totals from the grid's lines; the base recomputes the fixed-percentage
    // line.
    virtual void Recompute();
    // After the tax settings changed: the kind reloads its tax choices, then recomputes.
    virtual void OnTaxSettingsChanged();
    // Where the grid goes in the client rectangle (pixels); the base gives it all but
    // the button row.
    virtual void GetGridRect(int x, int y, int width, int height, int* gx, int* gy, int* gw, int* gh);

    // --- the parts every document editor has besides its grid
    // The caption of the record button for a record action (1..10; "記録" otherwise).
    static const char* ActionCaption(int action);
    // The record button ('ok  ', a drop-down button whose arrow sends 1000).
    void CreateRecordButton();
    void SetRecordCaption();
    // The customer box refilled with every customer; without customers the kind's
    // bubble at the box explains that recording makes one.
    void RefillCustomerBox(int boxId, const char* noCustomerText);
    // The sales person box: an empty entry, then every sales person in byte order.
    void FillSalesPersonBox(int boxId);
    // Asked once per window: keep the rates stored with the document? Sets useOldRates.
    bool AskOldRates();
    // Recomputes an unsaved copy of the grid's lines with the document's tax choice
    // (0 per line, 1 none) as recording would; the kind adds its own values (shipping)
    // through AddKindTotals, and the panel shows the result.
    void RecomputeTotals(int taxChoice, LEditorTotals& out);
    virtual void AddKindTotals(LDocumentRecord& document) {}
    void ShowTotals(const LEditorTotals& totals);
    // The picker's day as "YYYY-MM-DD" (32 bytes); a stored date shown at noon.
    void GetPickerDateText(int pickerId, char* out32) const;
    void SetPickerDateText(int pickerId, const char* date);

    // --- recording, the same in every document editor
    // Writes working over the stored document id of table while its digest is still
    // loadedDigest (D10); values named in keep stay as stored, "IsDraft" becomes isDraft
    // unless null, before receives the document as it was. Changed by someone else:
    // nothing is written and the message says so; the window stays.
    bool WriteDocumentIfUnchanged(const LRecordTable& table, const char* id, const LRecord& working,
                                  const char* const* keep, void (*digest)(const LRecord&, char*), const char* isDraft,
                                  LRecord& before);
    // The draft this window has just recorded as document id of table marked recorded
    // ("IsDraft" "0"); the digest becomes that of what it wrote, under the same lock.
    void MarkRecorded(const LRecordTable& table, const char* id, void (*digest)(const LRecord&, char*));
    // The title of the editor of a recorded document: format ("貸方票を編集 [%s]") with its
    // number, once it is loaded or has just been recorded.
    void ShowRecordedTitle(const char* format, const char* id);
    // Whether the stored document id of table still has the digest this window loaded or
    // last wrote itself (D10); a document gone has not. For a step that writes the
    // document by other means (a schedule, a rename) and then takes the digest afresh.
    bool StoredIsAsLoaded(const LRecordTable& table, const char* id, void (*digest)(const LRecord&, char*)) const;
    // The stored document id of table as an unbound copy: changed in memory, it is never
    // saved behind the editor's back (only WriteDocumentIfUnchanged writes it).
    static bool OpenUnboundCopy(const LRecordTable& table, const char* id, LRecord& copy);
    // A save or a recording that failed, said in a box over the window and in the log:
    // notSaved ("請求書を記録できませんでした。"), then the folder the record store refused
    // meanwhile and the way out (the caller's refusal scope), else "もう一度お試しください。".
    void ShowNotSaved(const char* notSaved, const char* caption);
    // A document of the customer stored that now names newName: with no customer of
    // that name the choice (5000 rename, done here with every document; 5001 a new
    // customer; 5002 nothing). 0 when nothing needed asking, -1 when the user chose to
    // do nothing or the rename failed.
    int ConfirmCustomerChange(const char* stored, const char* newName);
    // The question when an unsaved new document is cancelled: 1 save as draft, 2 keep
    // editing, 3 discard.
    int AskSaveAsDraftOnCancel();
    // The days of credit in up/down field id, read as typed: false with the message for
    // the user when the field is in use and its text is no whole number of days in range
    // (never read as far as it goes); a field not in use gives what it holds.
    bool TermsDaysTyped(int id, LTypedValue& value, char* message260);
    // Whether the days in field id read; else the message shows at the field and the focus
    // goes back to it. Every write of the form asks first (a draft too): a refused text is
    // never stored as another number.
    bool TermsDaysTaken(int id);
    // The days as TermsDaysTyped reads them, once the form was checked; else the field's
    // number.
    int TermsDays(int id);
    // The ship-to follows the same-as-billing box: ticked, it shows the bill-to text and
    // is disabled; unticked after being ticked, it shows the ship-to loaded with the
    // document (asking once whether the customer's own ship-to should replace it, when
    // they differ), else the customer's ship-to.
    void ApplySameAsBilling();

    LProfile* business;
    // The D10 digest of the document as loaded or last written by this window.
    char loadedDigest[33] = {};
    LItemGrid grid;
    LTimerMap timers;
    LTotalsPanel totals;
    int action = 5;
    bool useOldRates = false;
    bool taxPromptAsked = false;
    // The same-as-billing rule's state: the box as last applied, the ship-to the
    // document was loaded with, and the replace question's answer (asked once).
    bool sameAsBillingBefore = true;
    bool replaceShipAddress = false;
    bool shipPromptAsked = false;
    LStringLongTemplate<char> loadedShipAddress;

protected:
    const char* m_section;
};
