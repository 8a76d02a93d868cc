/*
 * Lets the user reword the headings printed on invoices and choose the text attributes they are
 * drawn with, on two tabs that share one area. The constructor reads both sets into m_titles and
 * m_groups, the page works on these members, and OnOK writes them to the profile. Typed titles
 * arrive through the column handler, which stores them in m_titles and refreshes the cell. The
 * text groups are read again each time the page is shown.
 */
#include "app/settings/LInvoiceTitlesOptionsPage.h"

#include "app/render/CustomTemplate.h"
#include "app/settings/LTextAttributesDialog.h"
#include "app/settings/OptionsTabStrip.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"

namespace {

// Spans the controls of both tabs for OptionsShowTab. The heading 10003 and its separator 10002
// belong to neither tab and lie outside; a control added to a tab needs an id within this span.
constexpr int kTabControlsFirst = 10009, kTabControlsLast = 10048;
// An index into kColumns, used both to make the column editable and to recognise its edits in
// TitleTyped, so it must follow if the columns are reordered.
constexpr int kTitleColumn = 1;

const LVColDynamicGlobal kColumns[] = {{"ヘッダ", 30, 0, false}, {"名称", 20, 0, true}, {nullptr, -1, 0, false}};
const LVExtCol kEditColumns[] = {{kTitleColumn, kLVExtEditText}, {-1, 0}};

}  // namespace

// The controls of both tabs are created over each other, for instance the hint and the first radio
// button both at y + 83. They rely on ShowTab to leave one set visible.
void LayoutInvoiceTitlesPage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    w->CreateStaticTextAtRect(10003, "請求書の名称", style, x + 18, y + 14, 112, 21);
    w->CreateSeparator(10002, x + 130, y + 22, 532);
    w->CreateTabView(kTitlesTabsId, x + 18, y + 43, 644, 357);
    w->CreateStaticTextAtRect(10009, "ヘッダを変更する場合は右カラムの文字をクリック。", style, x + 34, y + 83, 612, 46);
    LListFlags flags;
    flags.singleSelection = true;
    w->CreateListViewAtRect(kTitlesListId, flags, x + 34, y + 141, 612, 255);
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(kTitlesUseGlobalId, "同じ文字属性を全体に使う", x + 34, y + 83, 612, 21);
    w->CreatePushButton(kTitlesGlobalTextId, "全体の文字属性...", x + 356, y + 109, 290, 21);
    w->CreateRadioButton(kTitlesEachGroupId, "各項目にそれぞれのテキスト属性を設定する", x + 34, y + 141, 612, 21);
    w->CreatePushButton(kTitlesInvoiceTitleTextId, "請求書の名称...", x + 356, y + 167, 290, 21);
    w->CreatePushButton(kTitlesCompanyNameTextId, "会社名...", x + 356, y + 199, 290, 21);
    w->CreatePushButton(kTitlesHeaderTextId, "ヘッダ名...", x + 356, y + 231, 290, 21);
    w->CreatePushButton(kTitlesOtherTextId, "その他の名称...", x + 356, y + 263, 290, 21);
}

void LInvoiceTitleColumnHandler::TitleEdited(int listId, int row, int column, const char* text) {
    if (listId == m_listId) TitleTyped(row, column, text);
}

// Takes a typed title into m_titles, using the list row directly as the title's index. An edit in
// another column or a row out of range changes nothing and returns false.
bool LInvoiceTitleColumnHandler::TitleTyped(int row, int column, const char* text) {
    if (column != kTitleColumn || row < 0 || row >= kInvoiceTitleCount) return false;
    InvoiceTitleSet(m_page->m_titles, row, text);
    // The cell shows what is kept: a text past 259 bytes is cut as it is stored.
    if (LListViewControl* list = m_page->GetListView(m_listId))
        list->setItemText(m_page->m_titles.text[row], row, column);
    return true;
}

LInvoiceTitlesOptionsPage::LInvoiceTitlesOptionsPage(LProfile* business) : LOptionsPage(business) {
    // Without a profile both members keep their initial state.
    if (!business) return;
    InvoiceTitlesRead(business, m_titles);
    InvoiceTextGroupsRead(business, m_groups);
}

void LInvoiceTitlesOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    const char* const tabs[] = {"名称", "文字属性", nullptr};
    InsertTabs(kTitlesTabsId, tabs);
    // Makes a tab change arrive in OnCommand as kTitlesTabSelected, which calls ShowTab.
    SetTabSelectedCommand(kTitlesTabsId, kTitlesTabSelected);
    SelectTab(kTitlesTabsId, 0);
    ShowTab();
    TemplateEnsureCustom();
    InitListViewColumnsEx(kTitlesListId, kColumns, nullptr, &m_columns, kEditColumns);
    const InvoiceTitleEntry* table = InvoiceTitleTable();
    // Rows are added in table order so that row n is title n; TitleTyped depends on this, and
    // sorting or skipping rows would store a text under the wrong title.
    for (int n = 0; n < kInvoiceTitleCount; n++) {
        const char* texts[] = {table[n].label, m_titles.text[n]};
        if (LListViewControl* list = GetListView(kTitlesListId)) list->addRow(texts, 2, -1, uint64_t(n));
    }
    SetCheck(m_groups.useGlobal ? kTitlesUseGlobalId : kTitlesEachGroupId, 1);
    // Reads the radio button, so it has to come after the check is set.
    UpdateControls();
}

void LInvoiceTitlesOptionsPage::ShowTab() {
    // One range of ids for each tab, in the order the names were inserted in OnInit: the hint and
    // list first, the radio and push buttons second.
    const OptionsTabRange tabs[] = {{10009, kTitlesListId}, {kTitlesUseGlobalId, kTitlesOtherTextId}};
    OptionsShowTab(*this, kTitlesTabsId, kTabControlsFirst, kTabControlsLast, tabs, 2);
    if (GetListViewSelectedCount(kTitlesListId) > 0) ClearListViewSelection(kTitlesListId);
}

void LInvoiceTitlesOptionsPage::UpdateControls() {
    bool global = GetCheck(kTitlesUseGlobalId);
    EnableControl(kTitlesGlobalTextId, global);
    // The loop needs the four buttons for the separate groups to have consecutive ids. They are
    // enabled exactly when the global button is not.
    for (int id = kTitlesInvoiceTitleTextId; id <= kTitlesOtherTextId; id++) EnableControl(id, !global);
}

// Hands the dialog this page's own entry in m_groups, so group must be one of the kTextGroup
// indexes.
void LInvoiceTitlesOptionsPage::EditTextGroup(int group) {
    RunTextAttributesDialog(this, business, m_groups.group[group]);
}

void LInvoiceTitlesOptionsPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kTitlesTabSelected: ShowTab(); return;
    case kTitlesGlobalTextId: EditTextGroup(kTextGroupGlobal); return;
    case kTitlesInvoiceTitleTextId: EditTextGroup(kTextGroupInvoiceTitle); return;
    case kTitlesCompanyNameTextId: EditTextGroup(kTextGroupCompanyName); return;
    case kTitlesHeaderTextId: EditTextGroup(kTextGroupHeader); return;
    case kTitlesOtherTextId: EditTextGroup(kTextGroupOther); return;
    default: LOptionsPage::OnCommand(id, extraDetail);
    }
}

void LInvoiceTitlesOptionsPage::OnPageShown() {
    // Another page may have changed the style meanwhile; only the choice of radio stays.
    bool useGlobal = m_groups.useGlobal;
    // This read fills in useGlobal along with the groups, which is why the value is set aside
    // before and put back after.
    InvoiceTextGroupsRead(business, m_groups);
    m_groups.useGlobal = useGlobal;
}

void LInvoiceTitlesOptionsPage::OnPageHidden(int) {
    if (GetListViewSelectedCount(kTitlesListId) > 0) ClearListViewSelection(kTitlesListId);
}

bool LInvoiceTitlesOptionsPage::OnOK() {
    if (GetListViewSelectedCount(kTitlesListId) > 0) ClearListViewSelection(kTitlesListId);
    // The radio choice enters m_groups only here, so it must be taken before the groups are
    // written.
    m_groups.useGlobal = GetCheck(kTitlesUseGlobalId);
    InvoiceTextGroupsWrite(business, m_groups);
    InvoiceTitlesWrite(business, m_titles);
    return true;
}

void LInvoiceTitlesOptionsPage::OnDestroy() {
    // The list was given a pointer to m_columns in OnInit, so it is destroyed while that member
    // still exists.
    DestroyListView(kTitlesListId);
    LOptionsPage::OnDestroy();
}
