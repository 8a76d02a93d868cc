/*
 * Adds, renames, deletes and picks the records of the CustomerGroups table, with one window class
 * serving a manage mode and a select mode. Toolbar, keys and context menu meet in OnCommand, which
 * calls the add, rename and delete methods or copies the picked name into chosenGroup. A group's
 * name is its record id, and customers refer to it by that text in their Group value, so a rename
 * also rewrites customers and a delete is refused while the group is in use. PickCustomerGroup and
 * ManageCustomerGroups run the window modally in one mode each.
 */
#include "app/lists/LCustomerGroupListWindow.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/records/CustomerRules.h"
#include "app/records/LProfile.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LCustomerGroupListWindow;

// The pick button has to stay first: manage mode passes kSelectToolBar + 1 with one entry less, so
// another order would hide a different button there.
const LToolBarItem kSelectToolBar[] = {
    {kToolBarItemPlain, W::kCommandPick, 377, "選択", "選択", "この取引先グループを選択"},
    {kToolBarItemPlain, W::kCommandAdd, 378, "挿入", "挿入", "新しいグループを追加"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択したグループを削除"},
    {kToolBarItemPlain, W::kCommandRename, 381, "編集", "編集", "選択したグループの詳細を編集"},
};

// Both modes share these keys, so Return sends kCommandPick in manage mode too; OnCommand drops it
// there through its m_selectMode test.
const LKeyToCommandMap kKeys[] = {
    {LKey(kKeyCommand | 'N', 0), W::kCommandAdd},      {LKey(kKeyOption | kKeyReturn, 0), W::kCommandRename},
    {LKey(kKeyCommand | 'D', 0), W::kCommandDelete},   {LKey(kKeyForwardDelete, 0), W::kCommandDelete},
    {LKey(kKeyReturn, 0), W::kCommandPick},            {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},
};

const LVColDynamicGlobal kColumns[] = {{"グループ", 17, 0, true}, {nullptr, -1, 4, false}};

const LListFindTexts kFindTexts = {"取引先グループを検索", "グループが見つかりませんでした",
                                   "「%s」に一致するグループが見つかりませんでした。",
                                   "「%s」と一致するグループはこれ以上見つかりませんでした。 "};

// The manage mode's toolbar has no pick button.
const LNameListWindow::Kind kKinds[2] = {
    {"CustomerGroup", "取引先グループ", "CustomerGroups", "customergroupslist", kColumns, kSelectToolBar + 1,
     std::size(kSelectToolBar) - 1, kKeys, std::size(kKeys), &kFindTexts},
    {"CustomerGroup", "取引先グループ", "CustomerGroups", "customergroupslist", kColumns, kSelectToolBar,
     std::size(kSelectToolBar), kKeys, std::size(kKeys), &kFindTexts},
};

// Asks for a group name (260 bytes, kept on a retry); false on Cancel.
bool AskName(LWindow& window, char* name) {
    return LDialogAskText(name, "新規グループ名を入力", window.GetViewHandle(), "新規グループ名を入力:",
                          "editcustomergroupname", "", "OK");
}

// Strips plain spaces from both ends in place; tabs and full-width spaces stay. For "  VIP " start
// moves on by 2, n drops from 4 to 3 and the buffer ends as "VIP". A text of spaces alone becomes
// empty, which the callers test for next.
void Trim(char* text) {
    char* start = text;
    while (*start == ' ') start++;
    size_t n = strlen(start);
    while (n && start[n - 1] == ' ') n--;
    // Source and target overlap in the same buffer, hence memmove; the n bytes moved carry no
    // terminator, so it is set afterwards.
    memmove(text, start, n);
    text[n] = 0;
}

}  // namespace

// The select flag is also the index into kKinds, so entry 0 must stay the manage kind and entry 1
// the select kind.
LCustomerGroupListWindow::LCustomerGroupListWindow(LProfile& business, bool select)
    : LNameListWindow(business, kKinds[select ? 1 : 0], select) {}

void LCustomerGroupListWindow::UpdateControls() {
    if (!IsAlive()) return;
    int selected = GetListViewSelectedCount(kListId);
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandRename, selected == 1);
    EnableItem(kCommandPick, selected == 1);
}

void LCustomerGroupListWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandAdd:
        CustomerGroupAdd();
        return;
    case kCommandDelete:
        CustomerGroupDelete();
        return;
    case kCommandRename:
        CustomerGroupRename();
        return;
    case kCommandDoubleClick:
        // A double click edits in manage mode and answers with the row in select mode. chosenGroup
        // is written only after TakeSelection succeeds; left empty, it makes PickCustomerGroup
        // report no choice.
        if (!m_selectMode) CustomerGroupRename();
        else if (TakeSelection(0)) snprintf(chosenGroup, sizeof chosenGroup, "%s", selectedId);
        return;
    case kCommandPick:
        if (m_selectMode && TakeSelection(0)) snprintf(chosenGroup, sizeof chosenGroup, "%s", selectedId);
        return;
    case kCommandContextMenu: {
        int selected = GetListViewSelectedCount(kListId);
        bool rows = GetListViewRowCount(kListId) > 0;
        std::vector<LListMenuEntry> entries;
        if (m_selectMode) entries.push_back({kCommandPick, "グループを選択", selected == 1});
        entries.push_back({kCommandAdd, "新規グループを追加", true});
        entries.push_back({kCommandDelete, "このグループを削除", selected > 0});
        entries.push_back({kCommandRename, "このグループを編集", selected == 1});
        entries.push_back({0, nullptr, true});
        entries.push_back({kCommandFind, "取引先グループを検索", rows});
        entries.push_back({kCommandFindNext, "次の取引先グループを検索", findText[0] != 0});
        ShowContextMenu(entries.data(), entries.size());
        return;
    }
    default:
        LNameListWindow::OnCommand(id, extraDetail);
    }
}

// In select mode OK needs exactly one selected row; otherwise a tip is shown and false is returned
// with chosenGroup unchanged.
bool LCustomerGroupListWindow::OnOK() {
    if (!m_selectMode) return true;
    if (GetListViewSelectedCount(kListId) != 1) {
        ShowBubbleTip(kListId, "取引先グループを選択してください");
        return false;
    }
    GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), 0, chosenGroup);
    return true;
}

// Asks until the name is usable or the user gives up: an empty or taken name leads to a question
// that can return to the prompt. Nothing is written before the loop is left through break.
void LCustomerGroupListWindow::CustomerGroupAdd() {
    char name[260] = "";
    LRecordTable groups;
    groups.OpenFolder(profile.dataFolder, "CustomerGroups");
    for (;;) {
        if (!AskName(*this, name)) return;
        Trim(name);
        if (!name[0]) {
            if (LMessageBoxYesNo(GetViewHandle(), "取引先グループ名の入力が必要です。入力してください。",
                                 "グループ名が入力されていません", "再入力", "キャンセル"))
                continue;
            return;
        }
        if (groups.RecordExists(name)) {
            if (LMessageBoxYesNo(GetViewHandle(), "同じグループ名の別のグループが存在します。別のグループ名でもう一度やり直しますか？",
                                 "存在するグループ", "再試行", "キャンセル"))
                continue;
            return;
        }
        break;
    }
    LRecord record;
    groups.BindRecord(record, name);
    record.SetInt("Type", 0);
    if (!groups.WriteRecord(record)) MessageBox("取引先グループを保存できませんでした。", "取引先グループ");
    FillListSelecting(name);
}

// Changes the name in up to three places, in this order: the Group value of the customers, the
// group record and the LastSelect setting. An empty or unchanged name ends it silently, and
// declining to move the customers cancels the rename before anything is written.
void LCustomerGroupListWindow::CustomerGroupRename() {
    if (GetListViewSelectedCount(kListId) != 1) return;
    char oldName[260], name[260];
    GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), 0, oldName);
    if (!oldName[0]) return;
    snprintf(name, sizeof name, "%s", oldName);
    LRecordTable groups;
    groups.OpenFolder(profile.dataFolder, "CustomerGroups");
    for (;;) {
        if (!AskName(*this, name)) return;
        Trim(name);
        if (!name[0] || strcmp(name, oldName) == 0) return;
        // Only a record of exactly the new name is another group (case-sensitive names).
        if (groups.RecordExists(name)) {
            if (LMessageBoxYesNo(GetViewHandle(), "同じ名前の別のグループが既に存在します。別のグループ名でもう一度やり直しますか？",
                                 "存在するグループ", "再試行", "キャンセル"))
                continue;
            return;
        }
        break;
    }
    if (CustomerUsesGroup(profile, oldName)) {
        if (!LMessageBoxYesNo(GetViewHandle(), "このグループは他の取引先に使われています。既存の記録を新しい取引先名に変更しますか？",
                              "変更する", "変更する", "キャンセル"))
            return;
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        // The member ids are gathered first and updated after the walk has ended, so the table is
        // not rewritten while it is being enumerated.
        std::vector<std::string> members;
        LRecord customer;
        LRecordEnumerator* walk = customers.EnumerateRecords(customer);
        while (customer.IsBound()) {
            char group[260];
            // A customer with no stored Group counts as a member of kDefaultCustomerGroup, so
            // renaming that group gives such a customer an explicit value.
            customer.GetString("Group", kDefaultCustomerGroup, group);
            if (strcmp(group, oldName) == 0) members.push_back(customer.GetId());
            walk->Next(customer);
        }
        if (walk) walk->DeleteThis();
        for (const std::string& member : members)
            customers.UpdateRecordWith(member.c_str(), [&](LRecord& c) {
                if (!c.GetValues()) return false;
                c.SetString("Group", name);
                return true;
            });
    }
    // SetId gives the opened record its new name, and Type is set to 0 as for a new group.
    // LastSelect is touched only when both SetId and the write succeed.
    LRecord record;
    groups.OpenOrCreateRecord(record, oldName);
    record.SetInt("Type", 0);
    if (!record.SetId(name) || !groups.WriteRecord(record)) {
        MessageBox("取引先グループを保存できませんでした。", "取引先グループ");
    } else {
        // A customer list that showed the group shows it under its new name.
        char shown[260];
        LUserSettingsGetString("CustomerGroup", "LastSelect", "", shown);
        if (strcmp(shown, oldName) == 0) LSettingsSetUserString("CustomerGroup", "LastSelect", name);
    }
    FillListSelecting(name);
}

// Judges each selected name on its own: the default group (compared ignoring case) and groups in
// use get a message and are skipped, the others are deleted. With three selected and one of them
// in use, the other two still go.
void LCustomerGroupListWindow::CustomerGroupDelete() {
    std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    if (!LMessageBoxYesNo(GetViewHandle(), "選択した取引先グループを削除します。よろしいですか？", "取引先グループを削除",
                          "削除", "キャンセル"))
        return;
    LRecordTable groups;
    groups.OpenFolder(profile.dataFolder, "CustomerGroups");
    for (const std::string& name : names) {
        if (strcasecmp(name.c_str(), kDefaultCustomerGroup) == 0) {
            LMessageBoxOK(GetViewHandle(), "デフォルトのグループを削除することはできません。", "グループを削除");
            continue;
        }
        if (CustomerUsesGroup(profile, name.c_str())) {
            char text[1200];
            snprintf(text, sizeof text,
                     "取引先グループ「%s」が割り当てられました。\nこのグループを削除する場合は、削除前に「%s」に割り当てられた"
                     "取引先がないことを確認してください。",
                     name.c_str(), name.c_str());
            MessageBox(text, "取引先グループ");
            continue;
        }
        groups.DeleteRecord(name.c_str());
    }
    FillList();
}

// group260 must hold 260 bytes. It is overwritten even when nothing was chosen, then with an empty
// string, so callers have to go by the result.
bool PickCustomerGroup(LViewHandle owner, LProfile& business, char* group260) {
    LCustomerGroupListWindow window(business, true);
    window.CreateAndRunModal(owner, "CustomerGroupList", 80, 30, 80, 15);
    snprintf(group260, 260, "%s", window.chosenGroup);
    return window.chosenGroup[0] != 0;
}

void ManageCustomerGroups(LViewHandle owner, LProfile& business) {
    LCustomerGroupListWindow window(business, false);
    window.CreateAndRunModal(owner, "CustomerGroupList", 80, 30, 80, 15);
}
