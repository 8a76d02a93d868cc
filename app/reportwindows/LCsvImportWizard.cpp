/*
 * Guides the user through a CSV import: pick a file, match its header columns to the importer's
 * fields, then read the counts and messages of the run. The three pages share one importer by
 * reference. The file page fills in its path, the mapping page its assignments and first line, and
 * accepting the mapping page runs it, so the result page has only to read what the run left. Each
 * entry function builds the importer for its kind on the stack and still reads it after the wizard
 * has closed. The invoice and order entries then offer to delete the documents listed as short.
 */
#include "app/reportwindows/LCsvImportWizard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/records/LProfile.h"
#include "app/reports/CsvImportClosing.h"
#include "app/reports/ImportFieldTables.h"
#include "app/reports/LCustomerImporter.h"
#include "app/reports/LDocumentImporter.h"
#include "app/reports/LItemImporter.h"
#include "app/reportwindows/LProgressTaskRunner.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LBufferedFileReader.h"
#include "framework/core/LPath.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "framework/platform/LRGBColor.h"

namespace {

constexpr char kUnassigned[] = "クリックして適用";
const LRGBColor kGreen = LRGBColor::FromBytes(0, 0xBE, 0);
const LRGBColor kBlack = LRGBColor::FromBytes(0, 0, 0);
// The innermost wizard inside Run, null outside of it.
LCsvImportWizard* g_current = nullptr;

bool ChooseWithPanel(LViewHandle owner, char* path260) {
    char folder[260] = "";
    snprintf(folder, sizeof folder, "%s", path260);
    // The panel starts in the part before the last slash: /a/b.csv gives /a. In /b.csv the only
    // slash is the first character, so the folder becomes / instead of empty; a bare name without
    // a slash gives an empty folder.
    char* slash = strrchr(folder, '/');
    if (slash && slash != folder) *slash = 0;
    else snprintf(folder, sizeof folder, "%s", folder[0] == '/' ? "/" : "");
    return ShowFileDialog(owner, path260, "インポートファイルを探す", folder, "CSVファイル\0*.csv\0", nullptr, nullptr);
}

LDialogGenData Description(const char* title, int height, LDialogLayoutCallback layout) {
    LDialogGenData description;
    description.Init(title, kCsvImportPageWidth, height, layout, false);
    return description;
}

}  // namespace

// --- the pages' sizes

void LCsvPageStretch::Arrange(LWindow* page, const Anchor* anchors, int count, int width, int height) {
    // The first arrangement of a built page is at the size its layout was made for.
    if (built.empty()) {
        // Stored once and never updated: each later call measures from these values rather than
        // from the current positions, so repeated resizing cannot make the controls drift.
        builtWidth = width;
        builtHeight = height;
        for (int i = 0; i < count; i++) {
            Built r{};
            page->GetControlRect(anchors[i].id, &r.x, &r.y, &r.width, &r.height);
            built.push_back(r);
        }
    }
    // Never below the built size: the lists keep their fifteen lines.
    int dw = std::max(0, width - builtWidth), dh = std::max(0, height - builtHeight);
    // Entry i of built belongs to anchor i, so a page has to pass the same table in the same order
    // on every call.
    for (int i = 0; i < count && i < int(built.size()); i++) {
        const Built& r = built[size_t(i)];
        unsigned f = anchors[i].follow;
        // A page built 700 wide and now 760 has dw 60: a kWidth control grows by 60 and a kRight
        // control moves by 60. At 650 dw is 0 and the controls keep their built places.
        page->MoveControl(anchors[i].id, r.x + (f & kRight ? dw : 0), r.y + (f & kDown ? dh : 0),
                          r.width + (f & kWidth ? dw : 0), r.height + (f & kHeight ? dh : 0));
    }
}

void LCsvImportFilePage::ArrangeControls(int, int, int width, int height) {
    using S = LCsvPageStretch;
    // The path input grows by the same amount as the browse button moves, so the gap between them
    // stays constant.
    static const S::Anchor kAnchors[] = {
        {kIntroId, S::kWidth},      {kPathLabelId, 0},  {kPathId, S::kWidth},
        {kBrowseId, S::kRight},     {kInfoIconId, 0},   {kInfoTextId, S::kWidth},
        {kFieldsId, S::kWidth | S::kHeight},
    };
    stretch.Arrange(this, kAnchors, int(std::size(kAnchors)), width, height);
}

void LCsvImportMappingPage::ArrangeControls(int, int, int width, int height) {
    using S = LCsvPageStretch;
    // The list takes the extra height and the kDown controls move by that same amount, so they
    // keep their distance from its lower edge.
    static const S::Anchor kAnchors[] = {
        {kIntroId, S::kWidth},        {kListId, S::kWidth | S::kHeight}, {kClearId, S::kDown},
        {kFirstLineLabelId, S::kDown}, {kFirstLineId, S::kDown},
    };
    stretch.Arrange(this, kAnchors, int(std::size(kAnchors)), width, height);
}

void LCsvImportResultPage::ArrangeControls(int, int, int width, int height) {
    using S = LCsvPageStretch;
    static const S::Anchor kAnchors[] = {{kIntroId, S::kWidth}, {kListId, S::kWidth | S::kHeight}};
    stretch.Arrange(this, kAnchors, int(std::size(kAnchors)), width, height);
}

// --- file page

void LCsvImportFilePage::OnInit() {
    static const LVColDynamicGlobal kColumns[] = {{"Orvanta 請求書作成ソフト データ領域", 80, 0, true}, {}};
    InitListViewColumns(kFieldsId, kColumns);
    // The field table ends at the first entry with a null name; without that entry the loop would
    // run past the table.
    for (int i = 0; importer.fields[i].name; i++) AddListViewRow(kFieldsId, importer.fields[i].name, -1, 0);
    char path[260] = "";
    // The same section and key that OnOK writes, so the path last accepted for this kind comes
    // back, even if that wizard was left before importing.
    LUserSettingsGetString("Settings", importer.settingsKey, "", path);
    SetControlText(kPathId, path);
}

void LCsvImportFilePage::UpdateControls() {
    if (LWizard* wizard = GetWizard()) wizard->SetButtonText(kCommandOK, "次へ");
}

void LCsvImportFilePage::OnCommand(int id, int extraDetail) {
    if (id == kBrowseId) OnBrowse();
    else if (id == kInfoIconId || id == kCommandInfo)
        ShowBubbleTip(kInfoIconId,
                      "CSV（Comma-Separated Value）ファイルには半角カンマで区切られたデータが入っており、各行のデータを1つの"
                      "品目としてインポートすることができます。CSVファイルは殆どの表計算プログラムを使って作成することができま"
                      "す。詳しくはこの画面の右上部にある？マークのボタンをクリックしてください。",
                      1);
    else LWizardPage::OnCommand(id, extraDetail);
}

// Changes just the text in the input; the importer gets the path when OnOK accepts the page.
void LCsvImportFilePage::OnBrowse() {
    char path[260];
    GetControlText(kPathId, path);
    if (ChooseWithPanel(GetViewHandle(), path)) SetControlText(kPathId, path);
}

bool LCsvImportFilePage::OnOK() {
    char path[260];
    GetControlTextTrimmed(kPathId, path);
    // Copied before the check, so a refused path is in the importer too until the next OK
    // overwrites it.
    LTextCopyUtf8(importer.path, path, sizeof importer.path);
    if (!path[0] || !FileExists(path)) {
        ShowBubbleTip(kPathId, "ファイルが見つかりませんでした。別のファイルを選択してください。");
        return false;
    }
    // The next run opens on the file chosen now.
    LSettingsSetUserString("Settings", importer.settingsKey, path);
    return true;
}

// --- mapping page

void LCsvImportMappingPage::OnInit() {
    // Not static, unlike the column tables of the other pages, because the first title differs
    // with the kind being imported.
    const LVColDynamicGlobal columns[] = {{fieldTitle, 35, 0, false}, {"CSVファイルのヘッダー", 30, 0, true}, {}};
    // Makes column 1 a pull-down, whose opening and choice arrive in OnFillList and OnItemChosen;
    // the entry with -1 closes the table.
    static const LVExtCol kExt[] = {{1, kLVExtPullDown}, {-1, 0}};
    InitListViewColumnsEx(kListId, columns, nullptr, this, kExt);
    // Rows are added in table order, and the other methods rely on it: row n stands for fields[n]
    // and for the saved key n. fieldRows is the bound they check rows against.
    fieldRows = 0;
    for (int i = 0; importer.fields[i].name; i++, fieldRows++) {
        int row = AddListViewRow(kListId, importer.fields[i].name, -1, uint64_t(i));
        ListSetItemText(kListId, row, 1, kUnassigned);
    }
    SetControlInt(kFirstLineId, importer.firstLine);
}

void LCsvImportMappingPage::ReadHeaderRow() {
    // Assignments are column numbers, which mean nothing for another file's header, so they go
    // before the names are read again.
    ClearAssignments();
    headers.clear();
    // The header row through the run's own opener, so a UTF-16 tab file shows its columns.
    LCsvFileReader reader;
    reader.Open(importer.path, importer.lockWaitMs);
    if (reader.HasLine()) {
        // Skips leading blanks and control characters. The lower bound ends the loop at the
        // closing zero, so a blank line cannot run past its end.
        const char* line = reader.line;
        while (*line >= 1 && *line <= 32) line++;
        LCsvTokenizer tokenizer;
        char name[260];
        for (tokenizer.Begin(line); !tokenizer.IsEnd();) {
            tokenizer.TakeField(name);
            // The position in headers is the column number given to the importer, so an empty name
            // has to be kept as well.
            headers.push_back(name);
        }
    }
    reader.Close();
    if (headers.empty()) ShowBubbleTip(kListId, "ファイルのヘッダー行を読み込めませんでした。");
    // A saved assignment comes back once the header row is known.
    int count = int(LUserSettingsGetInt64(importer.settingsKey, "Count", 0));
    // Both limits count: with 5 saved entries and 8 fields only rows 0 to 4 are restored, and with
    // 8 saved and 5 fields the last three are ignored.
    for (int n = 0; n < count && n < fieldRows; n++) {
        char key[16];
        snprintf(key, sizeof key, "%d", n);
        // A missing key gives -1 and is skipped by the range test below. So is a column beyond
        // this file's header: with 3 headers, a saved 2 is restored and a saved 5 is not.
        int column = int(LUserSettingsGetInt64(importer.settingsKey, key, -1));
        // Taken as stored, two fields on one column included: OK names such a pair.
        if (column >= 0 && column < int(headers.size())) {
            importer.AssignStored(n, column);
            ShowAssignment(n, column);
        }
    }
}

// Resets the importer and the visible rows together so that they agree. The saved settings stay as
// they are, so the next ReadHeaderRow brings the saved assignment back.
void LCsvImportMappingPage::ClearAssignments() {
    importer.ClearAssignments();
    for (int row = 0; row < GetListViewRowCount(kListId); row++) {
        ListSetRowTextColor(kListId, row, kBlack);
        ListSetItemText(kListId, row, 1, kUnassigned);
    }
}

// Changes the display only; the caller has already told the importer and made sure that column
// lies within headers.
void LCsvImportMappingPage::ShowAssignment(int row, int column) {
    ListSetItemText(kListId, row, 1, headers[size_t(column)].c_str());
    ListSetRowTextColor(kListId, row, kGreen);
}

void LCsvImportMappingPage::UpdateControls() {
    // Leaving this page runs the import.
    if (LWizard* wizard = GetWizard()) wizard->SetButtonText(kCommandOK, "インポート");
}

void LCsvImportMappingPage::OnCommand(int id, int extraDetail) {
    if (id == kClearId) ClearAssignments();
    else LWizardPage::OnCommand(id, extraDetail);
}

void LCsvImportMappingPage::OnFillList(int, int column, int row) {
    if (column == 1) FillHeaderMenu(row);
}

// Row and column arrive in the opposite order from OnFillList, so the two signatures must not be
// aligned by habit.
void LCsvImportMappingPage::OnItemChosen(int, int row, int column, int, const char* title) {
    if (column == 1) OnHeaderChosen(row, title);
}

void LCsvImportMappingPage::FillHeaderMenu(int row) {
    if (row >= fieldRows) return;
    AddOpenedPullDownItem(kUnassigned);
    for (const std::string& name : headers) AddOpenedPullDownItem(name.c_str());
}

void LCsvImportMappingPage::OnHeaderChosen(int row, const char* text) {
    // Picking the placeholder entry leaves the row as it was.
    if (!text || !*text || strcmp(text, kUnassigned) == 0 || row < 0 || row >= fieldRows) return;
    // The title decides, not the menu index, and the first match wins: with headers A, B, A,
    // either A gives column 0.
    int column = -1;
    for (size_t i = 0; i < headers.size() && column < 0; i++)
        if (headers[i] == text) column = int(i);
    if (column < 0) return;
    // A column already in use is refused here, before anything changes. Pairs restored from the
    // settings do not pass this point, which is why OnOK looks for duplicates again.
    if (importer.FieldOfColumn(column) >= 0) {
        LMessageBoxOK(GetViewHandle(), "この領域は既に割り当てられています。別の領域を選択してください。", "割り当ての重複");
        return;
    }
    if (importer.ColumnOfField(row) >= 0) {
        ListSetRowTextColor(kListId, row, kBlack);
        ListSetItemText(kListId, row, 1, kUnassigned);
    }
    importer.Assign(row, column);
    ShowAssignment(row, column);
}

void LCsvImportMappingPage::SaveAssignment() {
    // Emptying the section first keeps entries of an earlier, longer field table from lingering
    // behind the new ones.
    LSettingsDeleteSection(kSettingsCurrentUser, importer.settingsKey);
    char value[32], key[16];
    snprintf(value, sizeof value, "%d", fieldRows);
    LSettingsSetUserString(importer.settingsKey, "Count", value);
    // Fields are saved by position, unassigned ones as a negative number that ReadHeaderRow skips.
    // With field 0 on column 2, field 1 free and field 2 on column 0, Count is 3 and keys 0 and 2
    // hold 2 and 0. Inserting a field in the middle of a table would shift what users have saved.
    for (int i = 0; i < fieldRows; i++) {
        snprintf(key, sizeof key, "%d", i);
        snprintf(value, sizeof value, "%d", importer.ColumnOfField(i));
        LSettingsSetUserString(importer.settingsKey, key, value);
    }
}

bool LCsvImportMappingPage::OnOK() {
    char text[600];
    // Stops at the first required field without a column, so the user is told about one field at a
    // time.
    for (int i = 0; i < fieldRows; i++) {
        if (importer.ColumnOfField(i) < 0 && importer.fields[i].required) {
            snprintf(text, sizeof text, "%sにヘッダーが割り当てられていません。", importer.fields[i].name);
            ShowBubbleTip(kListId, text);
            return false;
        }
    }
    for (int j = 0; j < fieldRows; j++) {
        int column = importer.ColumnOfField(j);
        // Starting at j + 1 tests each pair once. The test on column lets several fields stay
        // unassigned without counting as duplicates.
        for (int k = j + 1; k < fieldRows && column >= 0; k++) {
            if (importer.ColumnOfField(k) != column) continue;
            snprintf(text, sizeof text,
                     "%sと%sの領域に同一の入力項目が選択されました。どちらかの入力項目を変更してください。",
                     importer.fields[j].name, importer.fields[k].name);
            ShowBubbleTip(kListId, text);
            return false;
        }
    }
    // Matters for a field table without required entries; where there is one, the first loop has
    // already made sure of an assignment.
    bool any = false;
    for (int i = 0; i < fieldRows; i++) any = any || importer.ColumnOfField(i) >= 0;
    if (!any) {
        LMessageBoxOK(GetViewHandle(), "選択されていません最低1つのヘッダーを入力領域に指定してください。",
                      "CSV領域の入力項目がありません。");
        return false;
    }
    // Saved before the line number is checked, so a mistake there does not cost the user the
    // mapping.
    SaveAssignment();
    char number[260];
    GetControlTextTrimmed(kFirstLineId, number);
    char* end = nullptr;
    long first = strtol(number, &end, 10);
    // An empty input fails on number[0], and 12a fails because end stops at the a. A number too
    // large for long comes back as the largest long and fails the upper limit, which also keeps
    // the conversion to int exact.
    if (!number[0] || *end || first < 1 || first > 1000000000) {
        ShowBubbleTip(kFirstLineId, "最初の行に正の数を入力してください。");
        return false;
    }
    // Has to be set before the run starts, since the importer takes its first line from here.
    importer.firstLine = int(first);
    LProgressTaskRunner runner(GetWizard() ? GetWizard()->GetViewHandle() : GetViewHandle());
    importer.RunAsTask(runner);
    // Accepted whatever the run achieved: failed records appear as a count and messages on the
    // result page.
    return true;
}

// --- result page

void LCsvImportResultPage::OnInit() {
    static const LVColDynamicGlobal kColumns[] = {{"", 20, 0, true}, {}};
    InitListViewColumns(kListId, kColumns);
    char text[260];
    // The counts are read once, when the page is set up, so this must happen after the run has
    // ended.
    snprintf(text, sizeof text, "%d件のインポートが完了しました", importer.importedCount);
    AddListViewRow(kListId, text, -1, 0);
    snprintf(text, sizeof text, "%d件のインポートが失敗しました", importer.failedCount);
    AddListViewRow(kListId, text, -1, 0);
    for (uint64_t i = 0; i < importer.errorLog.GetCount(); i++) AddListViewRow(kListId, importer.errorLog.Get(i), -1, 0);
}

void LCsvImportResultPage::UpdateControls() {
    // The run is over: it cannot be repeated nor taken back from here.
    if (LWizard* wizard = GetWizard()) {
        wizard->EnableControl(LWizard::kCommandBack, false);
        wizard->EnableControl(kCommandCancel, false);
    }
}

// --- the wizard and its entries

LCsvImportWizard::LCsvImportWizard(LRecordImporter& importer, const char* fieldTitle)
    : filePage(importer), mappingPage(importer, fieldTitle), resultPage(importer) {
    // The pages are members passed by address, so they live as long as the wizard that holds them.
    // The order of the calls is the order of the steps.
    AddPage(&filePage, Description("CSVインポート", 340, CsvImportFilePageLayout), "CSVを選択してインポート", "", false);
    AddPage(&mappingPage, Description("CSVファイルのデータ欄を選択", 340, CsvImportFieldsPageLayout), "データ領域を合わせる", "",
            false);
    AddPage(&resultPage, Description("CSVインポートの結果", 340, CsvImportResultPageLayout), "CSVインポートの結果", "", false);
    mappingPage.m_showBack = true;
    resultPage.m_showBack = false;
    resultPage.m_showNext = false;
    resultPage.m_showFinish = true;
}

LCsvImportWizard* LCsvImportWizard::Current() { return g_current; }

bool LCsvImportWizard::Run(LViewHandle parentView) {
    // Kept so that a wizard started inside another one hands Current back to the outer one when it
    // ends.
    LCsvImportWizard* outer = g_current;
    g_current = this;
    bool finished = DoModal(parentView, "CSVインポートウィザード");
    g_current = outer;
    return finished;
}

namespace {

// Runs the wizard over importer; the kind's message when the finished run stored nothing.
bool RunWizard(LViewHandle owner, LRecordImporter& importer, const char* fieldTitle, const char* nothingText,
               bool* finishedOut = nullptr) {
    LCsvImportWizard wizard(importer, fieldTitle);
    bool finished = wizard.Run(owner);
    if (finishedOut) *finishedOut = finished;
    if (finished && importer.importedCount < 1) LMessageBoxOK(owner, nothingText, "必要な情報が不足しています");
    // Reports what was stored, not how the wizard ended, so the caller's list also reloads when
    // records went in but the wizard was not finished.
    return importer.importedCount > 0;
}

void OfferShortDocuments(LViewHandle owner, LProfile& business, const LStringListTemplate<char>& lowStock,
                         const LStringListTemplate<char>& shortDocuments, bool orders) {
    LStringLongTemplate<char> warning;
    CsvImportStockWarningText(lowStock, shortDocuments, orders, warning);
    // An empty warning text means there is nothing to ask, so callers need not check the lists
    // themselves.
    if (!warning.GetText()[0]) return;
    if (LMessageBoxYesNo(owner, warning.GetText(), "CSVインポートの警告", "削除", "いいえ"))
        CsvImportDeleteShortDocuments(business, shortDocuments, orders);
}

}  // namespace

bool RunItemsCsvImport(LViewHandle owner, LProfile& business) {
    // The key names both the saved path and the section of the saved assignment, so each kind
    // keeps its own; changing the text would drop what users have saved.
    LItemImporter importer(business, "ItemsCSVImport", kItemImportFields);
    return RunWizard(owner, importer, "品目欄", "以下の情報が必要です：\n\n1.品目コード");
}

bool RunCustomersCsvImport(LViewHandle owner, LProfile& business) {
    LCustomerImporter importer(business, "CustomerCSVImport", kCustomerImportFields);
    return RunWizard(owner, importer, "取引先欄", "以下の情報が必要です：\n\n1.取引先名");
}

bool RunInvoicesCsvImport(LViewHandle owner, LProfile& business) {
    // Declared before the importer, which is given their addresses: they outlive it and can be
    // read after the run.
    LStringListTemplate<char> touched, lowStock, shortDocuments;
    LInvoiceImporter importer(business, &touched, &lowStock, &shortDocuments, "InvoicesCSVImport",
                              kInvoiceImportFields);
    bool finished = false;
    bool stored = RunWizard(owner, importer, "請求書の領域", "以下の情報が必要です：\n\n1.請求先\n2.品名", &finished);
    // Leaving without finishing skips both follow-up steps but still tells the caller whether
    // anything was stored.
    if (!finished) return stored;
    if (stored) CsvImportUpdateCustomerBalances(business, touched);
    OfferShortDocuments(owner, business, lowStock, shortDocuments, false);
    return stored;
}

bool RunQuotesCsvImport(LViewHandle owner, LProfile& business) {
    LQuoteImporter importer(business, "QuotesCSVImport", kQuoteImportFields);
    return RunWizard(owner, importer, "見積書の領域", "以下の情報が必要です：\n\n1.見積先\n2.品名");
}

bool RunOrdersCsvImport(LViewHandle owner, LProfile& business) {
    LStringListTemplate<char> lowStock, shortDocuments;
    LOrderImporter importer(business, &lowStock, &shortDocuments, "OrdersCSVImport", kOrderImportFields);
    bool stored = RunWizard(owner, importer, "注文欄", "以下の情報が必要です：\n\n1.発注元\n2.品名");
    // Called whatever the wizard returned; without a warning text it does nothing.
    OfferShortDocuments(owner, business, lowStock, shortDocuments, true);
    return stored;
}

bool RunCsvImportCommand(LViewHandle owner, LProfile& business, int command) {
    switch (command) {
    case 1501: return RunItemsCsvImport(owner, business);
    case 1502: return RunCustomersCsvImport(owner, business);
    case 1503: return RunInvoicesCsvImport(owner, business);
    case 1504: return RunQuotesCsvImport(owner, business);
    case 1505: return RunOrdersCsvImport(owner, business);
    default: return false;
    }
}
