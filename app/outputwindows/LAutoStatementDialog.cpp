/*
 * Asks how the due statements should go out and runs the work that issues them. The dialog turns
 * two stored flags into one of three radio buttons and back again on OK, writing the choice both
 * to the settings and through the caller's pointers. The work then runs under a progress window
 * or, without one, directly in the calling thread.
 */
#include "app/outputwindows/LAutoStatementDialog.h"

#include "app/output/AutomatedEmail.h"
#include "app/output/LDocumentOutputHost.h"
#include "app/outputwindows/LCreateStatementsTask.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LDialogGenData.h"

namespace {

using D = LAutoStatementDialog;
// Set only while RunAutoStatementDialog has its dialog open.
LAutoStatementDialog* g_current = nullptr;

void MakeControls(LWindow* w, int x, int y, int withButtons) {
    w->CreateGroupBoxAtRect(D::kGroupId, "発行方法を選択してください", x + 18, y + 14, 604, 108);
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(D::kBothId, "メールアドレスが設定されている場合メールで送信。その他の場合は印刷", x + 30, y + 40,
                         578, 21);
    w->CreateRadioButton(D::kPrintId, "明細書を印刷", x + 30, y + 66, 578, 21);
    w->CreateRadioButton(D::kEmailId, "取引先に電子メールで明細書を送信(アドレスが未入力の場合はプロンプトを表示)",
                         x + 30, y + 92, 578, 21);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 132);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 408, y + 132, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "OK", x + 522, y + 132, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

// An unset key counts as on, and so does any value that does not begin with '0', even an empty
// one.
bool Flag(const char* key) {
    char value[260];
    LUserSettingsGetString("Settings", key, "1", value);
    return value[0] != '0';
}

}  // namespace

LAutoStatementDialog* LAutoStatementDialog::Current() { return g_current; }

void LAutoStatementDialog::OnInit() {
    bool byEmail = Flag("AutoStatementEmail"), onPaper = Flag("AutoStatementPrint");
    // Print 1 with e-mail 1 selects both, and print 1 alone selects paper. With print 0 the e-mail
    // choice is taken whatever the other flag says, so a button is selected even for 0 and 0.
    SetCheck(byEmail && onPaper ? kBothId : onPaper ? kPrintId : kEmailId, 1);
    CenterOnParent();
}

bool LAutoStatementDialog::OnOK() {
    *email = GetCheck(kBothId) || GetCheck(kEmailId);
    *print = GetCheck(kBothId) || GetCheck(kPrintId);
    // Both flags are written on every OK, so the next OnInit reads a matching pair.
    LSettingsSetUserString("Settings", "AutoStatementEmail", *email ? "1" : "0");
    LSettingsSetUserString("Settings", "AutoStatementPrint", *print ? "1" : "0");
    return true;
}

void LAutoStatementDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "autostatement"); }

bool RunAutoStatementDialog(LWindow* owner, LProfile*, bool* email, bool* print) {
    LAutoStatementDialog dialog(email, print);
    LDialogGenData desc;
    desc.Init("明細書の自動発行", 640, 169, MakeControls, false);
    // The pointer is to a local object, so it is cleared as soon as DoModal returns.
    g_current = &dialog;
    bool ok = dialog.DoModal(owner ? owner->GetViewHandle() : 0, desc);
    g_current = nullptr;
    return ok;
}

int RunCreateStatementsWithProgress(LProfile* business, LWindow* owner, bool email, bool print) {
    if (owner && DocumentOutputGetHost()) {
        LCreateStatementsTask task(business, owner, email, print);
        task.Execute(owner->GetViewHandle());
        return task.result;
    }
    // No progress window to show (no windows host): the work runs plainly.
    CreateStatementsArgs args;
    args.business = business;
    // args takes the address of the owner parameter, which is enough because the work finishes
    // before this function returns.
    args.owner = &owner;
    args.email = email;
    args.print = print;
    LPlainTaskMonitor monitor;
    return RunCreateStatements(&monitor, &args);
}
