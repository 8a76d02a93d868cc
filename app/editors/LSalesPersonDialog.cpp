/*
 * Asks for one sales person name in a modal dialog and stores it, as a new record when the
 * caller's buffer came in empty and as a rename otherwise. Accepting trims the name and checks
 * that the store can keep it, then either writes a record or moves the documents and after them
 * the record's id. The buffer is both input and output: it is read when the dialog opens and again
 * on OK, and it is overwritten only once the record is stored, so a refusal or a failed write
 * leaves the old name in it.
 */
#include "app/editors/LSalesPersonDialog.h"

#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/shell/LSalesPersonUpdateTask.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {
constexpr int kNameTypedCommand = 1001;
constexpr const char* kNameTaken = "同名の営業担当者が既に存在します。別の名前を入力してください。";
}  // namespace

// The box ends at 18 + 644 = 662 and the OK button at 562 + 100 = 662, which leaves the same
// margin of 18 on the right of the 680 wide dialog as on its left.
void SalesPersonDialogLayout(LWindow* w, int x, int y, int withButtons) {
    w->CreateGroupBoxAtRect(kSalesPersonBoxId, "営業担当者の情報", x + 18, y + 14, 644, 62);
    w->CreateStaticTextAtRect(kSalesPersonLabelId, "名前：", LStaticTextStyle(), x + 30, y + 42, 210, 21);
    w->CreateTextInputAtRect(kSalesPersonNameId, LEditFlags(), x + 248, y + 40, 400);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 86);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 448, y + 86, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "OK", x + 562, y + 86, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

bool ShowSalesPersonDialog(LWindow& parent, LProfile& business, char* name) {
    LSalesPersonDialog dialog(&business, name);
    LDialogGenData description;
    description.Init("営業担当者", 680, 123, SalesPersonDialogLayout, false);
    return dialog.DoModal(parent.GetViewHandle(), description);
}

void LSalesPersonDialog::OnInit() {
    if (name[0]) SetControlText(kSalesPersonNameId, name);
    SetButtonCaption(kCommandOK, "保存");
    SetButtonCaption(kCommandCancel, "戻る");
    SetTextChangeCommand(kSalesPersonNameId, kNameTypedCommand);
}

void LSalesPersonDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "salesperson"); }

void LSalesPersonDialog::UpdateControls() {
    char text[260];
    GetControlText(kSalesPersonNameId, text);
    // A name of blanks alone still enables the button; OnOK trims it to nothing and refuses it
    // with a bubble.
    EnableControl(kCommandOK, text[0] != 0);
}

void LSalesPersonDialog::OnCommand(int id, int extraDetail) {
    if (id == kNameTypedCommand) {
        UpdateControls();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

bool LSalesPersonDialog::OnOK() {
    LStringLongTemplate<char> typed;
    GetControlTextLong(kSalesPersonNameId, typed);
    const char* start = typed.GetText();
    while (*start == ' ') start++;
    // Blanks go at both ends only: "  AB C " is entered past its two leading blanks with length 5,
    // and the loop below takes it to 4, "AB C".
    size_t length = strlen(start);
    while (length && start[length - 1] == ' ') length--;
    char newName[260];
    if (!length) {
        ShowBubbleTip(kSalesPersonNameId, "営業担当者名を入力してください。");
        return false;
    }
    LRecordTable persons;
    persons.OpenFolder(business->dataFolder, "SalesPerson");
    char path[1024];
    // A name the store could not keep as a record is refused, never cut.
    if (length >= sizeof newName) {
        ShowBubbleTip(kSalesPersonNameId, "営業担当者名が長すぎます。");
        return false;
    }
    memcpy(newName, start, length);
    // The length is at most 259 here, so the terminator fits; start itself still has its trailing
    // blanks after that length.
    newName[length] = 0;
    // Asked only for whether the store can form a path for the name; the path itself is not used
    // further.
    if (!persons.GetRecordPath(path, newName)) {
        ShowBubbleTip(kSalesPersonNameId, "営業担当者名が長すぎます。");
        return false;
    }
    char oldName[260];
    snprintf(oldName, sizeof oldName, "%s", name);
    if (oldName[0] && strcmp(oldName, newName) != 0) {
        // Four names of at most 259 bytes make 1036, which with the fixed text stays below 1400.
        char question[1400];
        snprintf(question, sizeof question,
                 "営業担当者名を「%s」から「%s」に変更しようとしています。\n変更後は「%s」に関するデータは全て「%s」の"
                 "データとなります。\n変更を続けますか？",
                 oldName, newName, oldName, newName);
        if (!LMessageBoxYesNo(GetViewHandle(), question, "営業担当者名を変更する", "続行", "キャンセル")) return false;
    }
    // An empty old name means creation, where a record of the same name is always another
    // person's.
    if (!oldName[0]) {
        if (persons.RecordExists(newName)) {
            ShowBubbleTip(kSalesPersonNameId, kNameTaken);
            return false;
        }
        LRecord record;
        persons.BindRecord(record, newName);
        if (!persons.WriteRecord(record)) {
            MessageBox("営業担当者を保存できませんでした。", "営業担当者");
            return false;
        }
        snprintf(name, 260, "%s", newName);
        return true;
    }
    // Only a record of exactly the new name is another person: the store's file names
    // keep letter case apart, and nothing is renamed over a record.
    if (strcmp(oldName, newName) != 0 && persons.RecordExists(newName)) {
        ShowBubbleTip(kSalesPersonNameId, kNameTaken);
        return false;
    }
    if (strcmp(oldName, newName) == 0) return true;
    // The documents move first; a task stopped before it began keeps the old record.
    if (!RunSalesPersonUpdate(GetViewHandle(), *business, oldName, newName)) return false;
    LRecord record;
    // The documents carry the new name by now, so an old name without a record gets one here
    // rather than stopping the rename.
    persons.OpenOrCreateRecord(record, oldName);
    if (!record.SetId(newName) || !persons.WriteRecord(record)) {
        MessageBox("営業担当者を保存できませんでした。", "営業担当者");
        return false;
    }
    snprintf(name, 260, "%s", newName);
    return true;
}
