#pragma once
// The line items of a document as every document editor and the cash sale edit them: a
// list of seven columns (quantity, item code, description, unit price, discount, tax,
// total) with the buttons 品目を追加, 品目を編集, 品目を削除 and 割引を適用... under it.
//
// The lines live as the texts of the list's cells; the grid never writes a document.
// It answers the LDocumentRecord questions from the cells and keeps its own record (an
// unsaved document, never bound to a file) in step with them through the rows writer
// that recording uses, so the totals and tax routines of app/records run on the unsaved
// lines exactly as on a stored document. After every change the user makes to the lines
// it sends its owner the change message (notifyId), synchronously. Main thread.
#include <cstdint>

#include "app/editors/ColumnTitles.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LList.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LEmbeddedWindow.h"
#include "framework/gui/LListViewDragHandler.h"
#include "framework/gui/LListViewExtColumnHandler.h"

class LProfile;

// Ids of the grid's controls and commands.
enum : int {
    kGridListId = 143,
    kGridAddId = 6501,
    kGridEditId = 6502,
    kGridDeleteId = 6503,
    kGridDiscountId = 6504,
    kGridQuickCodeId = 6511,
    kGridContextMenuCommand = 6521,
    kGridSelectionCommand = 6522,
    kGridHeaderClickCommand = 6523,
    // Posted to the owner after the tax settings were shown from the tax column.
    kGridTaxSettingsChangedCommand = 2000,
};

// The code of a discount line.
inline constexpr const char* kDiscountCode = "割引";
// The tax column's last entry, which opens the tax settings.
inline constexpr const char* kSetTaxRatesChoice = "税率を設定...";
inline constexpr const char* kDefaultTaxChoice = "デフォルト";
// No fixed-percentage discount line.
constexpr int kNoFixedDiscountLine = -2;

struct LLoadedQuantity {
    LLoadedQuantity* next = nullptr;
    char itemCode[260];
    double quantity;
};

class LItemGrid : public LEmbeddedWindow,
                  public LListViewExtColumnHandler,
                  public LListViewDragHandler,
                  public LDocumentRecord,
                  public LTimerMap,
                  private LTimerReceiver {
public:
    // documentType: "請求書", "貸方票", "注文書", "見積書" or "現金売上" (not owned).
    LItemGrid(LProfile* business, const char* documentType, bool hideDiscountColumn, bool stockWarnings,
              int notifyId);
    ~LItemGrid() override;

    using LEmbeddedWindow::Attach;

    // --- window operations
    void OnInit() override;
    void OnDestroy() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void ArrangeControls(int x, int y, int width, int height) override;

    // --- the grid's own operations
    void SaveLineCells(int line);
    void FillCellPullDown(int list, int column, int line);
    // The header menu's texts of a column, in menu order (the menu shows them).
    void FillHeaderPullDown(int list, int column, int line);
    void OnPullDownChoice(int list, int line, int column, int index, const char* text);
    void OnCellTextChosen(int list, int line, int column, const char* text);
    void CommitCellEdit(int list, int line, int column, const char* text);
    // Whether every line's total and their sum stay within the records' range with the
    // cell at (line, column) taking the typed number (quantity, discount) or amount in
    // units of 10^-digits (price; digits -1: the currency's).
    bool LinesInRangeWith(int line, int column, double number, int64_t amount, int digits);
    // The same with the whole line taking a quantity, unit price and discount.
    bool LinesInRangeWithLine(int line, double quantity, int64_t unit, int digits, double discount);
    void CommitCellEditIfChanged(int list, int line, int column, const char* text);
    void InitNewLine(int line);
    void DeleteLine(int line);
    // Every line goes without a question (a form filled anew from a document).
    void RemoveAllLines();
    void MoveSelectedLines(int dropLine);
    void OnTimer(int id) override;
    void OnHeaderMenuChoice(int column, const char* choice);

    // --- the document view, answered from the cells
    int GetItemCount() override;
    double GetItemQty(int line) override;
    void GetItemCode(int line, char* out260) override;
    void GetItemDescription(int line, LStringLongTemplate<char>& out) override;
    int64_t GetItemUnitValue(int line) override;
    int GetItemUnitValueDigits(int line) override;
    int GetItemTaxRate(int line, char* out260) override;
    bool IsTaxInclusive() override;
    void GetItemTaxName(int line, char* out260) override;
    void GetItemCombinedTaxName(int line, char* out260) override;
    void GetShippingTaxName(char* out260) override;
    void GetShippingCombinedTaxName(char* out260) override;
    int GetShippingTaxRate(double& rate, double& secondRate, bool& compound) override;
    double GetItemDiscount(int line) override;
    void GetDefaultTaxName(char* out260) override;
    void GetDefaultCombinedTaxName(char* out260) override;
    int GetDefaultTaxRate(double& rate, double& secondRate, bool& compound) override;
    void GetItemVATPercentage(int line, char* out260) override;
    int64_t GetItemVATAmount(int line) override;
    void SetFixedPercentageDiscountItem(int line) override;
    int GetFixedPercentageDiscountItem() override;
    // Interface: the rows of the grid's list, as the document view counts its lines.
    virtual int GetRowCount() { return GetItemCount(); }
    // The tax column's text of a row (what the totals read).
    virtual void GetRowTaxName(int row, char* out260) { GetItemTaxName(row, out260); }
    // Writes the amount (currency decimals, " ") into the unit price and total cells.
    void SetItemUnitValue(int line, int64_t amount);
    bool IsDraft() override { return true; }

    // --- lines
    // The one row append: the quantity formatted, the total computed, the row added.
    void AddLine(const char* itemCode, const char* description, const char* taxName, const char* unitPriceText,
                 double quantity, double discount);
    // Edits a line in the item entry dialog; true when it ended with OK.
    bool EditLine(int line, bool isNew);
    void AddNewLine();
    void DeleteSelectedLines();
    void ShowContextMenu();
    void FillLineFromItem(int line, const char* itemCode);
    void RecomputeLineTotal(int line);
    void UpdateStockWarning(int line);
    void RemoveTrailingEmptyLines();
    // The fixed-percentage discount line moved to the end as quantity 1, tax "無し",
    // its price and discount kept (the other lines' tax values follow them).
    void MoveFixedDiscountLineLast();
    double SumQuantityOfCode(const char* itemCode);
    void ApplyDiscount();

    // --- tax values
    void SetItemTaxName(int line, const char* name);
    void SetItemTaxRate(int line, bool compound, double rate, double secondRate);
    void SetItemCombinedTaxName(int line, const char* name);
    void SetDefaultTaxName(const char* name) override;
    void SetDefaultCombinedTaxName(const char* name) override;
    void SetDefaultTaxRate(double rate, double secondRate, bool compound) override;
    int GetItemTaxRateParts(int line, double& rate, double& secondRate, bool& compound);

    // The unsaved document of the cells, brought up to date, and the fixed-percentage
    // line's amount recomputed from it (what the owner's recompute runs).
    LRecord& SyncRecord();
    // The lines written into document by the rows writer recording uses (the fixed line
    // last, "ItemCount", "IsTaxInclusive"); lines loaded with rates of their own keep
    // them. defaultEntry: the tax entry of lines naming none; itemsFolder, when given,
    // the business folder whose used items get "LastUsed". Nothing is saved.
    void StoreLinesIn(LDocumentRecord& document, int defaultEntry, const char* itemsFolder);
    // The fixed-percentage discount line shows its price in document, a record of the
    // grid's lines (SyncRecord), as the documents' totals price it.
    void ShowFixedPercentageDiscount(const LRecord& document);
    void RecomputeFixedPercentageDiscount() { ShowFixedPercentageDiscount(SyncRecord()); }

    // --- the list's callbacks (data columns)
    void OnFillList(int listId, int column, int row) override;
    void OnItemChosen(int listId, int row, int column, int index, const char* title) override;
    void OnEndEdit(int listId, int row, int column, const char* text, LWindow* window) override;
    void OnCellClick(int row, int column) override;
    void OnBeginEdit(int listId, int column, int row) override;
    void OnDrop(int listId, int dropRow) override;

    // Sets the seven column headers from Misc/Invoice.
    void SetColumnTitles();
    // Shows or hides the discount column and applies the column order again.
    void ShowDiscountColumn(bool show);
    void ShowTaxColumn(bool show);
    // Adds the loaded quantity of a code (a later line of the same code replaces it).
    void SetLoadedQuantity(const char* itemCode, double quantity);
    // The window the grid's questions and dialogs run over (the owner's).
    LViewHandle OwnerView();

    LProfile* profile;
    bool hideDiscountColumn;
    bool stockWarnings;
    int notifyId;
    int columnOrder[kItemColumnCount];
    int columnCount = kItemColumnCount;
    char savedCells[6][260];
    const char* documentType;
    bool taxSetupArmed = true;
    int documentTaxIndex = 0;
    bool taxColumnForced = false;
    int fixedPercentageDiscountLine = kNoFixedDiscountLine;
    LList<LLoadedQuantity> loadedQuantities;
    LStringTreeMap taxValues;
    double buttonShare = 0.7;
    // The texts of the header menu last filled.
    LStringListTemplate<char> headerMenu;

    // The change message to the owner (synchronous).
    void SendChangeMessage();

private:
    char* CellText(int line, int column, char (&out)[260]);
    void ReadMisc(const char* id, LRecord& out);
    int ViewColumnOf(int column) const;
    void ShowHeaderMenu(int column);
    void OpenTaxSettings(LViewHandle owner);
    bool ConfirmDelete();
    // After lines were deleted: the fixed line and the tax values follow the others.
    void ForgetDeletedLines(const int* lines, int count);
    bool ReadItem(const char* code, LRecord& item);
    // The record line of a grid line: the rows writer puts the fixed discount line last.
    int RecordLineOf(int line);
    bool IsDiscountCode(int line);
    int TaxCount();
    // Per-line tax values are kept under line numbers: deleting and moving lines carries
    // them with their lines.
    void MoveLineTaxValues(const int* newLineOfOld, int oldCount);
    void ApplyColumnOrder();
    int m_lastHeaderColumn = -1;
};

// One row appended from a stored document's or a cash sale's line: what loading a
// document and filling an invoice from a sale append by.
inline void AppendItemRow(LItemGrid& grid, const char* itemCode, const char* description, const char* taxName,
                          const char* unitPriceText, double quantity, double discount) {
    grid.AddLine(itemCode, description, taxName, unitPriceText, quantity, discount);
}
