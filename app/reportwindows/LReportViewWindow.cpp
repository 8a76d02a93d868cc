/*
 * Shows one built report in a modal list window and passes it on to the print, preview, save,
 * e-mail and fax outputs. ShowReportView builds the report first and opens the window only when
 * there are rows to show. OnInit creates the controls out of sight, has OnLayout place them and
 * starts a one-shot timer, whose Refresh fills the list and lays everything out again. The window
 * borrows the report through a plain pointer, so the report must outlive it. The outputs work from
 * the reference that the constructor takes from the report.
 */
#include "app/reportwindows/LReportViewWindow.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "app/outputwindows/ReportOutputs.h"
#include "app/reports/LReportGenerator.h"
#include "framework/core/LKey.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LRGBColor.h"

namespace {

using W = LReportViewWindow;

LReportViewWindow* g_current = nullptr;

const LToolBarItem kToolBar[] = {
    {kToolBarItemPlain, W::kCommandPreview, 353, "プレビュー", "プレビュー", "この報告書の印刷プレビューを表示"},
    {kToolBarItemPlain, W::kCommandPrint, 352, "印刷", "印刷", "この報告書を印刷"},
    {kToolBarItemWholeDropDown, W::kCommandSave, 303, "保存", "保存", "この報告書をCSVまたはPDFファイルで保存"},
    {kToolBarItemPlain, W::kCommandEmail, 351, "電子メール", "電子メール", "この報告書を電子メールで送信"},
    {kToolBarItemPlain, W::kCommandFax, 354, "Fax", "Fax", "この報告書をFaxで送信"},
};

// OnCommand reads entry 1 for the shortcut shown beside the PDF menu item, so the order matters
// here. Command-S saves a PDF directly and does not open the save menu.
const LKeyToCommandMap kKeys[] = {
    {LKey(kKeyCommand | 'P', 0), W::kCommandPrint},
    {LKey(kKeyCommand | 'S', 0), W::kCommandPdf},
    {LKey(kKeyCommand | 'E', 0), W::kCommandEmail},
};

constexpr const char* kNoInformation = "この報告書に関する情報はありません。";
constexpr int kSpacesPerStep = 3;

// The sign is tested before the cast, because a negative count turned into size_t would ask for an
// enormous string. Two steps give 6 spaces; zero or fewer give none.
std::string Spaces(int steps) { return std::string(size_t(steps > 0 ? steps * kSpacesPerStep : 0), ' '); }

// Refresh calls this only for a nonzero colour: 1 gives dark red, 2 dark green, and any other
// value falls back to black.
LRGBColor RowColour(int colour) {
    switch (colour) {
        case 1: return LRGBColor::FromBytes(0x8B, 0, 0);
        case 2: return LRGBColor::FromBytes(0, 0x64, 0);
        default: return LRGBColor::FromBytes(0, 0, 0);
    }
}

}  // namespace

LReportViewWindow::LReportViewWindow(LProfile* business, LReportGenerator* report)
    : report(report), business(business), m_ref(report->GetRef()) {}

LReportViewWindow::~LReportViewWindow() {
    // The pointer is cleared only when it still names this window, so a later window that has
    // taken its place stays registered.
    if (g_current == this) g_current = nullptr;
}

LReportViewWindow* LReportViewWindow::Current() { return g_current; }

void LReportViewWindow::OnInit() {
    g_current = this;
    SetListControl(0);
    LListWindow::OnInit();
    // The window's title is one line; the report keeps its own breaks for the PDF.
    size_t n = 0;
    // Line breaks are dropped with nothing put in their place and do not count towards the limit.
    // The n + 1 test keeps one byte for the closing zero, so at most 259 bytes are copied.
    for (const char* c = report->title; *c && n + 1 < sizeof m_title; c++)
        if (*c != '\n' && *c != '\r') m_title[n++] = *c;
    m_title[n] = 0;
    char windowTitle[300];
    snprintf(windowTitle, sizeof windowTitle, "報告書: %s", m_title);
    SetTitle(windowTitle);
    CreateToolBar(kToolBar, std::size(kToolBar), kKeys, std::size(kKeys));
    SetDropDownCommand(kCommandSave, kCommandSave);

    // The controls start at y = -300, above the visible area, and stay unseen until OnLayout gives
    // them their real places.
    CreateStaticTextAtRect(kTitleId, m_title, LStaticTextStyle(), 0, -300, 300, 21);
    // Fonts are made in device pixels: the system size grows with the screen's scale, as
    // the other texts' do.
    LGuiFont current, titleFont;
    float size = GetControlFont(kTitleId, current) && current.GetPointSize() > 0 ? current.GetPointSize()
                                                                                 : kSystemFontSize * GetBackingScale();
    // The title is bold and a fifth larger than the control's own font: a size of 20 becomes 24.
    titleFont.Create(nullptr, true, false, 0, size * 1.2f);
    SetControlFont(kTitleId, titleFont);
    CreateStaticTextAtRect(kDateLineId, report->dateLine, LStaticTextStyle(), 0, -300, 300, 21);
    CreateResourceImageControl(kImageId, 371, 0, -300, 48, 48);
    const struct {
        int labelId, valueId;
        const char *label, *value;
    } pairs[] = {{kSummaryLabel1Id, kSummaryValue1Id, report->summaryLabel1, report->summaryValue1},
                 {kSummaryLabel2Id, kSummaryValue2Id, report->summaryLabel2, report->summaryValue2}};
    for (const auto& p : pairs) {
        LStaticTextStyle right;
        right.alignment = 2;
        // An empty label or value gets no control. OnLayout tests the same strings before it moves
        // them, so the two conditions must stay in step.
        if (p.label[0]) CreateStaticTextAtRect(p.labelId, p.label, right, 0, -300, 100, 21);
        if (p.value[0]) CreateStaticTextAtRect(p.valueId, p.value, LStaticTextStyle(), 0, -300, 100, 21);
    }

    std::vector<LVColDynamicGlobal> columns;
    for (const ReportColumn* c = report->table.columns; c && c->title; c++)
        columns.push_back({c->title, c->width, uint64_t(c->alignment), c->expandable});
    // A null title closes the array, the same end mark the loop above looks for in the report's
    // own column table.
    columns.push_back({nullptr, -1, 4, false});
    CreateListViewAtRect(kListId, LListFlags(), 0, -300, 300, 100);
    InitListViewColumns(kListId, columns.data());

    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    // This must follow the creation of the list, since OnLayout returns at once while there is no
    // list view.
    OnLayout(w, h);
    // The window shows before a long report's rows are loaded.
    Timers().SetTimer(kRefreshTimerId, 0);
}

void LReportViewWindow::OnTimer(int id) {
    if (id != kRefreshTimerId) return;
    // Killing the timer before the load makes it fire once; left running, it would load the rows
    // again and again.
    Timers().KillTimer(kRefreshTimerId);
    Refresh();
}

void LReportViewWindow::Refresh() {
    // Emptying the list first lets Refresh run again without doubling the rows.
    DeleteAllListViewRows(kListId);
    for (const ReportRow* row = report->table.rows; row; row = row->next) {
        int count = ReportCellCount(row);
        // The indent is made of leading spaces in the first cell's text. A row without cells still
        // gets a list row, which holds only this indent.
        std::string first = Spaces(row->indentBefore);
        const ReportCell* cell = row->cells;
        if (cell) first += cell->text.GetText();
        // The padding belongs after the last cell. With a single cell that is the first one,
        // handled here; otherwise the loop below adds it to the cell that has no successor.
        if (count == 1) first += Spaces(row->padAfter);
        int index = AddListViewRow(kListId, first.c_str(), -1, 0);
        // Counting starts at 1 because AddListViewRow has already filled column 0.
        int column = 1;
        for (cell = cell ? cell->next : nullptr; cell; cell = cell->next, column++) {
            std::string text = cell->text.GetText();
            if (!cell->next) text += Spaces(row->padAfter);
            ListSetItemText(kListId, index, column, text.c_str());
        }
        if (row->colour) ListSetRowTextColor(kListId, index, RowColour(row->colour));
    }
    // The report opens at its top with no row chosen (making a row visible would select it).
    ClearListViewSelection(kListId);
    if (GetListViewRowCount(kListId) > 0) ScrollListViewToRow(kListId, 0);
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnLayout(w, h);
}

void LReportViewWindow::OnLayout(int width, int height) {
    if (!GetListView(kListId)) return;
    int x = 0, y = 0, w = width, h = height;
    GetClientArea(&x, &y, &w, &h);
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    // Sizes follow the character height. At ch = 20, line is 25, gap 12 and titleHeight 31, so
    // icon becomes 12 + 25 + 31 = 68; with small text it never drops below 48.
    int line = int(std::lround(1.23 * ch));
    int gap = int(std::lround(0.59 * ch));
    int margin = int(std::lround(1.25 * cw));
    int titleHeight = line * 10 / 8;
    int icon = std::max(48, gap + line + titleHeight);
    MoveControl(kImageId, x + margin, y + gap, icon, icon);
    int t = y + gap + gap / 2;
    int textX = x + 2 * margin + icon;
    // Title and date keep to about the left half, leaving the right to the summary pairs. With w =
    // 800, margin 10 and icon 68, the text starts 88 from the left and is 322 wide.
    int textW = w / 2 - margin - icon;
    MoveControl(kTitleId, textX, t, textW, titleHeight);
    MoveControl(kDateLineId, textX, t + titleHeight + gap / 2, textW, line);

    const char* labels[] = {report->summaryLabel1, report->summaryLabel2};
    const char* values[] = {report->summaryValue1, report->summaryValue2};
    int labelW = 0, valueW = 0;
    for (int i = 0; i < 2; i++) {
        if (!values[i][0]) continue;
        // Both pairs share the widest label and the widest value, so the two rows line up as
        // columns against the right edge.
        labelW = std::max(labelW, MeasureTextWidth(labels[i]));
        valueW = std::max(valueW, MeasureTextWidth(values[i]));
    }
    const int labelIds[] = {kSummaryLabel1Id, kSummaryLabel2Id}, valueIds[] = {kSummaryValue1Id, kSummaryValue2Id};
    for (int i = 0; i < 2; i++) {
        int rowY = t + i * line;
        if (labels[i][0]) MoveControl(labelIds[i], x + w - 2 * margin - labelW - valueW, rowY, labelW, line);
        if (values[i][0]) MoveControl(valueIds[i], x + w - margin - valueW, rowY, valueW, line);
    }
    int top = gap + std::max(t + icon, values[1][0] ? t + 2 * line : 0);
    // top includes the client area's offset y but h does not, so y is taken off again before the
    // height is worked out. One gap stays free below the list.
    MoveListViewKeepSelection(kListId, x + margin, top, w - 2 * margin, h - gap - (top - y));
}

void LReportViewWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandSave: {
        // The save button only opens this menu; the chosen item comes back through OnCommand as
        // the PDF or CSV command.
        LPopupMenu menu;
        if (!menu.Create(this, "")) return;
        menu.AddItemWithShortcut(kCommandPdf, "PDFで保存(&S)", kKeys[1].key);
        menu.AddItem(kCommandCsv, "CSVで保存");
        LPopupMenu::PopupAtMouse(this, &menu, false);
        return;
    }
    case kCommandPrint: RunReportOutput(this, business, &m_ref, ReportOutput::Print, "Report"); return;
    case kCommandCsv: RunReportOutput(this, business, &m_ref, ReportOutput::Csv, "Report"); return;
    case kCommandEmail: RunReportOutput(this, business, &m_ref, ReportOutput::Email, "Report"); return;
    case kCommandPreview: RunReportOutput(this, business, &m_ref, ReportOutput::Preview, "Report"); return;
    case kCommandFax: RunReportOutput(this, business, &m_ref, ReportOutput::Fax, "Report"); return;
    case kCommandPdf: RunReportOutput(this, business, &m_ref, ReportOutput::Pdf, "Report"); return;
    default: LListWindow::OnCommand(id, extraDetail);
    }
}

void LReportViewWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "reportview"); }

void LReportViewWindow::OnDestroy() {
    LListWindow::OnDestroy();
    if (g_current == this) g_current = nullptr;
}

void ShowReportView(LReportGenerator* report, LWindow* parent, LProfile* business) {
    // The rows exist only after Build, so it has to come before the count and before the window
    // takes its reference.
    report->Build();
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    if (report->GetCount() == 0) {
        LMessageBoxOK(view, kNoInformation, "報告書");
        return;
    }
    LReportViewWindow window(business, report);
    window.CreateAndRunModal(view, "ReportView", 130, 32, 117, 17);
}
