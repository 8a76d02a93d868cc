// What every document editor asks and checks when it records: the write guarded by the
// digest of the document as loaded, the customer question and the cancel question.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/editors/LDocumentEditorWindow.h"
#include "app/editors/TypedFields.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/InvoiceRecording.h"
#include "app/records/LProfile.h"
#include "app/records/RecordChanged.h"
#include "framework/core/LLog.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LMessageBox.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"

// Text that the rule refuses fails only while the control is enabled. A disabled one falls back to
// its up-down value, since the user could not correct the text; value is reset first to drop
// anything the refused read left.
bool LDocumentEditorWindow::TermsDaysTyped(int id, LTypedValue& value, char* message260) {
    char text[260];
    GetControlTextTrimmed(id, text);
    if (TypedFieldRead(business->currencyFormat, kInvoiceTermsDaysRule, text, value, message260)) return true;
    if (IsControlEnabled(id)) return false;
    value = LTypedValue();
    value.number = GetUpDownValue(id);
    return true;
}

// The check before recording: a refusal is shown as a tip at the field itself, and the value read
// is discarded.
bool LDocumentEditorWindow::TermsDaysTaken(int id) {
    LTypedValue typed;
    char message[260];
    if (TermsDaysTyped(id, typed, message)) return true;
    ShowBubbleTip(id, message, 2);
    SetDefaultControl(id);
    return false;
}

// Never refuses and shows nothing: unreadable text yields the up-down value, so callers that must
// not accept bad input need TermsDaysTaken first.
int LDocumentEditorWindow::TermsDays(int id) {
    LTypedValue typed;
    char message[260];
    return TermsDaysTyped(id, typed, message) ? int(typed.number) : GetUpDownValue(id);
}

// Returns true only when the record was written. The digest function must be the same one used for
// this window's other checks, because they all compare against loadedDigest.
bool LDocumentEditorWindow::WriteDocumentIfUnchanged(const LRecordTable& table, const char* id,
                                                     const LRecord& working, const char* const* keep,
                                                     void (*digest)(const LRecord&, char*), const char* isDraft,
                                                     LRecord& before) {
    // Room for 32 characters and the terminator, which is the limit for any digest function passed
    // in.
    char written[33] = "";
    LRecordOutcome outcome =
        DocumentReplaceIfUnchanged(table, id, working, keep, digest, loadedDigest, isDraft, before, written);
    // loadedDigest stays as it was, so a second attempt is still measured against the document as
    // loaded.
    if (outcome == LRecordOutcome::kChanged) {
        LMessageBoxOK(GetViewHandle(), kRecordChangedMessage, "保存できませんでした");
        return false;
    }
    if (outcome != LRecordOutcome::kDone) {
        char text[260];
        snprintf(text, sizeof text, "%sを保存できませんでした。", grid.documentType);
        ShowNotSaved(text, "保存できませんでした");
        return false;
    }
    // The next write of this window compares with what it wrote itself, never with the
    // document read again afterwards, which may already be another user's change.
    memcpy(loadedDigest, written, sizeof written);
    return true;
}

// The format is handed to snprintf as it is, so it must take exactly one string, the id; longer
// titles are cut at 599 bytes.
void LDocumentEditorWindow::ShowRecordedTitle(const char* format, const char* id) {
    char title[600];
    snprintf(title, sizeof title, format, id);
    SetTitle(title);
}

// Clears the draft flag directly in the stored record, then adopts the digest of the result as the
// new loaded state.
void LDocumentEditorWindow::MarkRecorded(const LRecordTable& table, const char* id,
                                         void (*digest)(const LRecord&, char*)) {
    char written[33] = "";
    bool marked = table.UpdateRecordWith(id, [&](LRecord& document) {
        // A record without values is turned down before the flag could be set on it.
        if (!document.GetValues()) return false;
        document.SetString("IsDraft", "0");
        // Taken after the flag is set, so the digest describes the record as this update leaves
        // it.
        digest(document, written);
        return true;
    });
    // When the update fails, the old digest remains and the caller is not told.
    if (marked) memcpy(loadedDigest, written, sizeof written);
}

// Answers for the moment of reading only, so it doesn't replace the comparison made by
// WriteDocumentIfUnchanged.
bool LDocumentEditorWindow::StoredIsAsLoaded(const LRecordTable& table, const char* id,
                                             void (*digest)(const LRecord&, char*)) const {
    LRecord stored;
    char now[33] = "";
    // No digest yet, or a record that can't be opened, counts as not matching.
    if (!loadedDigest[0] || !table.OpenRecord(stored, id)) return false;
    digest(stored, now);
    return strcmp(now, loadedDigest) == 0;
}

// The text is logged before the box opens, so the log has it even while the box waits for an
// answer.
void LDocumentEditorWindow::ShowNotSaved(const char* notSaved, const char* caption) {
    LStringLongTemplate<char> text = LRecordNotSavedText(notSaved);
    LLogProgram().WriteLine(text.GetText(), kLogWarning);
    LMessageBoxOK(GetViewHandle(), text.GetText(), caption);
}

// Only the values reach copy; the record opened on the table is the local one. When opening fails,
// copy keeps its contents.
bool LDocumentEditorWindow::OpenUnboundCopy(const LRecordTable& table, const char* id, LRecord& copy) {
    LRecord stored;
    if (!table.OpenRecord(stored, id)) return false;
    copy.Reset();
    copy.CopyValuesFrom(stored);
    return true;
}

// Returns 0 when there is nothing to ask, 5000 when the customer has already been renamed, 5001 to
// create a new one beside the old, and -1 when the caller must stop recording.
int LDocumentEditorWindow::ConfirmCustomerChange(const char* stored, const char* newName) {
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    // Changing A to an existing B asks nothing: it selects another customer rather than renaming
    // one.
    if (!stored[0] || strcmp(stored, newName) == 0 || customers.RecordExists(newName)) return 0;
    std::string renameTitle = std::string("取引先名を") + stored + "から" + newName + "に変更";
    std::string renameNote = std::string("取引先名「") + stored + "」を「" + newName + "」に変更します。";
    std::string newTitle = std::string("「") + newName + "」を新しい取引先として作成し「" + stored + "」はそのまま残す";
    std::string newNote = std::string("「") + newName + "」を新規取引先として作成します。";
    // The entries point into the four strings above, which must outlive the dialog; the null entry
    // ends the list.
    const LChoiceButton choices[] = {{5000, renameTitle.c_str(), renameNote.c_str()},
                                     {5001, newTitle.c_str(), newNote.c_str()},
                                     {5002, "何もしない", "取引先情報を保存せずこのまま編集を続けます。"},
                                     {0, nullptr, nullptr}};
    LChoiceDialog dialog(GetViewHandle(), "取引先を保存",
                         "取引先名が変更されています。以下のいずれかの作業を選択してください：", nullptr, choices, 5002,
                         true);
    int chosen = dialog.RunWithStoredSize();
    if (chosen == 5001) return 5001;
    // Doing nothing and any other result end up here alike.
    if (chosen != 5000) return -1;
    if (!CustomerRenameFromEditor(*business, stored, newName)) {
        LMessageBoxOK(GetViewHandle(), "取引先情報の変更中にエラーが発生しました", "取引先を保存");
        return -1;
    }
    return 5000;
}

// Saves nothing itself; the caller acts on the button result.
int LDocumentEditorWindow::AskSaveAsDraftOnCancel() {
    char text[260];
    snprintf(text, sizeof text, "この%sを下書きとして保存しますか？", grid.documentType);
    return LMessageBoxThreeButtons(GetViewHandle(), text, "下書きとして保存", "保存", "破棄", "キャンセル");
}
