#pragma once
// The one base of the document lists (invoices, orders, quotes, and the payments'
// filter bar): the filter bar of period, start and end day, search word and kind, the
// filter kept in the business's "Misc"/"Options", the fill over the kind's tables with
// its count and sum, the summary and selection lines, find, select mode and the frame of
// a delete. Each document kind is a table of its differences (LDocumentListKindTable)
// and the commands only it has. Main thread.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "app/records/DocumentListFilter.h"
#include "app/lists/DocumentListSorter.h"
#include "framework/gui/LListWindow.h"

class LProfile;
class LDocumentRecord;
class LRecord;
struct LVColDynamicGlobal;

// What a document list differs in: its names, columns, tables, texts and key tables.
struct LDocumentListKindTable {
    const char* stem;  // "Invoice": the settings names
    int filterKind;    // kWebListInvoices: the kept filter's keys
    const char* title;
    int listId;
    const LVColDynamicGlobal* columns;
    const int* numericColumns;  // ended by -1
    const int* searchColumns;   // ended by -1
    int idColumn;
    int amountColumn;
    LListFindTexts findTexts;
    const char* summaryFormat;    // "%d通の請求書。合計金額：%s"; null: the banner stays
    const char* selectionFormat;  // "%d通の請求書を選択しました　　計：%s"
    const char* pickTip;          // "請求書を選択してください"
    const char* kindLabel;        // "表示する書類："
    const char* const* kindTitles;  // null-ended: 0 recorded, 1 drafts, 2 both
    const char* recordedTable;
    const char* draftsTable;
    const LToolBarItem* listTools;
    size_t listToolCount;
    const LToolBarItem* selectTools;
    size_t selectToolCount;
    const LKeyToCommandMap* listKeys;
    size_t listKeyCount;
    const LKeyToCommandMap* selectKeys;
    size_t selectKeyCount;
    const char* listHelp;
    const char* selectHelp;
    // Control 120 is a customer pull-down ("取引先：") instead of the search word.
    bool customerPullDown = false;
    // Every fill sorts by date, newest first (the invoices); else by the sorted column.
    bool newestFirst = false;
};

// The mode a document list is opened in.
struct LDocumentListMode {
    bool selectMode = false;
    int defaultTypeIndex = 0;       // 1 drafts only, 2 both; else the kind pull-down
    bool typeFilterLocked = false;  // the kind shows defaultTypeIndex, disabled
    const char* customerFilter = "";  // only documents of exactly this customer
    const char* excludeId = "";       // never listed
};

class LDocumentListWindow : public LListWindow {
public:
    // Controls of the filter bar.
    static constexpr int kKindLabel = 111;
    static constexpr int kKindPullDown = 112;
    static constexpr int kPeriodLabel = 113;
    static constexpr int kPeriodPullDown = 114;
    static constexpr int kStartLabel = 115;
    static constexpr int kStartPicker = 116;
    static constexpr int kEndLabel = 117;
    static constexpr int kEndPicker = 118;
    static constexpr int kSearchLabel = 119;
    static constexpr int kSearchInput = 120;
    // Commands every document list shares.
    static constexpr int kCommandNew = 1001;
    static constexpr int kCommandDelete = 1002;
    static constexpr int kCommandEdit = 1003;
    static constexpr int kCommandDoubleClick = 1004;
    static constexpr int kCommandPick = 1005;
    static constexpr int kCommandFind = 1006;
    static constexpr int kCommandFindNext = 1007;
    static constexpr int kCommandSearchChanged = 1033;
    static constexpr int kCommandKindChanged = 1032;
    static constexpr int kCommandPeriodChanged = 1034;
    static constexpr int kCommandStartChanged = 1035;
    static constexpr int kCommandEndChanged = 1036;
    static constexpr int kCommandStockQueued = 5555;

    // The present moment of the periods and the quotes' conversion rates; tests set it.
    static time_t (*now)();
    static time_t Now() { return now ? now() : time(nullptr); }

    LDocumentListWindow(LProfile& profile, const LDocumentListKindTable& kind, const LDocumentListMode& mode);
    ~LDocumentListWindow() override;

    void OnInit() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnLayout(int width, int height) override;
    void FillList() override;

    // The tables a fill reads, from defaultTypeIndex or the kind pull-down.
    std::vector<const char*> TablesToRead() const;
    // The period's filter as the pickers hold it (period 0: every date).
    int GetPeriodIndex() const;
    // Whether a document passes the period, the fixed customer and the excluded id.
    bool PassesFilter(LRecord& record) const;
    // The trimmed search word.
    void GetSearchText(char (&text)[260]) const;
    // Adds one row of texts and counts amount into the summary; data stays with the row
    // (the kind's facts its enabling reads without opening the document: the bits of
    // LDocumentListSorter::kWindowFlags). texts[0] is the document's stored "Date": the
    // row shows it in the business's chosen date format.
    void AddDocumentRow(const char* const* texts, int count, int64_t amount, uint64_t data = 0);
    // The summary line of the last fill.
    void ShowListSummary();
    int SelectedCount() const;
    // The id cells of the selected rows, in list order.
    std::vector<std::string> SelectedIds() const;
    // The text of column in the one selected row; false unless exactly one is selected
    // and the text is not empty.
    bool OneSelected(int column, char (&text)[260]) const;
    // The list's delete question ("DeleteInvoiceShowAgain"...): true to go on. A stored
    // "1" skips it; the tick of "今後この通知を表示しない" is stored.
    bool AskDeleteQuestion(const char* preference, const char* heading, const char* one, const char* many,
                           int count);
    // After a delete: the rows whose documents are still there, in one message.
    void ReportNotDeleted(const std::vector<std::string>& left, const char* heading);
    // Several selected documents become one new document: with more than one row the
    // question (question, heading) first; the numbers joined by ",", the customers of
    // the rows by whole name (warning shown when they differ and mixedWarning is given),
    // the customer chosen in the select dialog; then open. False when nothing opened.
    // Numbers that would not fit the editors' short text of source ids (kSourceIdsMax
    // bytes with its end) are refused with a message before anything is asked.
    static constexpr size_t kSourceIdsMax = 260;
    using ConvertOpen = bool (*)(LWindow& owner, LProfile& business, const char* numbers, const char* customer);
    bool ConvertSelection(int customerColumn, const char* question, const char* heading, const char* mixedWarning,
                          ConvertOpen open);
    // The customer pull-down's choice ("" for "全て").
    void GetChosenCustomer(char (&text)[260]) const;
    // Refills the customer pull-down, the kept customer chosen when it still exists.
    void FillCustomerFilter();

    LProfile& profile;
    const LDocumentListKindTable& kind;
    LDocumentListMode mode;
    LDocumentListSorter sorter;
    int rowCount = 0;
    int64_t listedTotal = 0;
    // Fills so far: the first comes from the refill timer after OnInit.
    unsigned fillCount = 0;
    std::string customerFilter;
    std::string excludeId;

protected:
    // The rows of one table (drafts: the kind's drafts table).
    virtual void AddRowsFromTable(const char* table, bool drafts) = 0;
    // The kind's own enabling of its toolbar after the summary.
    virtual void UpdateKindControls(int selected) {}
    virtual void ShowMenu() {}
    virtual void DeleteSelected() {}
    // Edit, or in select mode pick.
    virtual void EditSelected() {}
    // The list's CSV import (1016) through the wizard of command; a refill when it stored.
    void ImportCsv(int command);

private:
    // What the filter bar's controls ask of a document's day and customer.
    struct ControlsFilter {
        LDocumentListFilter dates;
        std::string chosenCustomer;
    };
    ControlsFilter ReadControlsFilter() const;
    const ControlsFilter* m_fillFilter = nullptr;  // set during FillList
    // The business's printed date format (Misc/Options), read at each fill.
    struct DateLook {
        int format = -1;
        int order = 0;
        char separator = '/';
    };
    DateLook m_dateLook;
    void ReadDateLook();
    void CreateFilterBar();
    void ApplyPeriod(bool store);
    void CustomPeriod(bool startChanged);
    void StoreCustomDays();
    void LayOutFilterBar(int left, int top, int width, int* barBottom);
};
