/*
 * Shows the modal form that asks for six EDI identifiers and copies them into the caller's record.
 * Run registers the dialog and opens it with the layout function, which places the controls from
 * constant tables relative to a given origin, with or without the button row. OnOK writes the
 * record first and checks it there, so after a refusal and a cancel the record still holds the
 * refused text; only a true result from Run vouches for it.
 */
#include "app/reportwindows/LEdiDetailsDialog.h"

#include <cstdio>

#include "app/reports/EdiExport.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {

// The innermost dialog inside Run, which puts the previous one back at its end.
LEdiDetailsDialog* g_current = nullptr;

constexpr int kStaticHeight = 21;
constexpr int kInputWidth = 160;

struct GroupBox {
    int id;
    const char* title;
    int x, y, w, h;
};
// The control ids run through all three tables and the constants in the header, so a new control
// needs a number that none of them uses.
constexpr GroupBox kGroups[] = {
    {102, "送信者の修飾子", 18, 14, 684, 120},
    {108, "受信者の修飾子", 18, 144, 684, 120},
    {114, "アプリケーションコード", 18, 274, 684, 94},
};

struct StaticText {
    int id;
    const char* text;
    int x, y, w;
};
constexpr StaticText kTexts[] = {
    {103, "送信者の修飾子と識別子は御社を送信者として一意に識別するものでなければなりません。", 30, 40, 658},
    {105, "送信者の修飾子：", 30, 68, 490},
    {107, "送信者の識別子：", 30, 100, 490},
    {109, "受信者の修飾子と識別子は帳票の受信者を一位に選別するものでなければなりません。", 30, 170, 658},
    {111, "受信者の修飾子：", 30, 198, 490},
    {113, "受信者の識別子：", 30, 230, 490},
    {116, "アプリケーション送信者コード：", 30, 302, 490},
    {118, "アプリケーション受信者コード：", 30, 334, 490},
};

struct Input {
    int id;
    int x, y;
};
// Each input sits 2 points above its label's y, and labels end at 520, before the inputs at 528.
// With kInputWidth they end at 688, inside the group boxes, whose right edge is 702.
constexpr Input kInputs[] = {
    {LEdiDetailsDialog::kSenderQualifierId, 528, 66},   {LEdiDetailsDialog::kSenderId, 528, 98},
    {LEdiDetailsDialog::kReceiverQualifierId, 528, 196}, {LEdiDetailsDialog::kReceiverId, 528, 228},
    {LEdiDetailsDialog::kAppSenderCodeId, 528, 300},    {LEdiDetailsDialog::kAppReceiverCodeId, 528, 332},
};

}  // namespace

void EdiDetailsDialogLayout(LWindow* window, int x, int y, int withButtons) {
    for (const GroupBox& g : kGroups) window->CreateGroupBoxAtRect(g.id, g.title, x + g.x, y + g.y, g.w, g.h);
    for (const StaticText& t : kTexts)
        window->CreateStaticTextAtRect(t.id, t.text, LStaticTextStyle(), x + t.x, y + t.y, t.w, kStaticHeight);
    for (const Input& i : kInputs) window->CreateTextInputAtRect(i.id, LEditFlags(), x + i.x, y + i.y, kInputWidth);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 378);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 488, y + 378, 100, kStaticHeight);
    window->SetCancelButton(kCommandCancel);
    // 602 + 100 puts the right edge at 702, in line with the group boxes.
    window->CreatePushButton(kCommandOK, "OK", x + 602, y + 378, 100, kStaticHeight);
    window->SetDefaultButton(kCommandOK);
}

LEdiDetailsDialog::~LEdiDetailsDialog() {
    // Clears the pointer if the dialog goes away while still registered, so Current cannot return
    // a destroyed object.
    if (g_current == this) g_current = nullptr;
}

LEdiDetailsDialog* LEdiDetailsDialog::Current() { return g_current; }

bool LEdiDetailsDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("EDI用エクスポートに関する詳細", 720, 415, EdiDetailsDialogLayout, false);
    LEdiDetailsDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

bool LEdiDetailsDialog::OnOK() {
    EdiInvoiceExport& r = *m_record;
    struct {
        int id;
        char* field;
    } const fields[] = {
        {kSenderQualifierId, r.senderQualifier}, {kSenderId, r.senderId},
        {kReceiverQualifierId, r.receiverQualifier}, {kReceiverId, r.receiverId},
        {kAppSenderCodeId, r.appSenderCode},     {kAppReceiverCodeId, r.appReceiverCode},
    };
    // Each target has to be an array of at least kShortTextSize characters, because only a pointer
    // is passed and the size is taken for granted.
    for (const auto& f : fields) CopyControlText(f.id, f.field, kShortTextSize);
    // A qualifier or id a translator cannot place in the fixed-width header would make
    // a file no partner reads: the user corrects it here instead.
    char message[kShortTextSize];
    // The result is 0 or the id of the input at fault, and it goes straight to ShowBubbleTip, so
    // the validator's numbers must match this dialog's ids.
    int refused = EdiValidateDetails(r, message);
    if (refused == 0) return true;
    ShowBubbleTip(refused, message);
    return false;
}

void LEdiDetailsDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "edidetails"); }
