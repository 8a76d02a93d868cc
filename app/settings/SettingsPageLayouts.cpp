/*
 * Builds the controls of three options pages, one function for each window, at fixed offsets from
 * the origin (x, y) it is given. The functions keep no state and read no settings; a control is
 * reached afterwards by its id. The ids start again at 10001 on each page, so 10005 is a radio
 * button on two pages and a text field on the third, and a number means something only together
 * with its window.
 */
#include "app/settings/SettingsPageLayouts.h"

#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindow.h"

// The outer box ends at x + 18 + 644 = x + 662 and its contents at x + 648, 14 points further in.
// The other two pages keep the same edges, so a control moved to the right has to become narrower
// by the same amount.
void LayoutDeviceSyncPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags flags;
    window->CreateGroupBoxAtRect(10001, "他のデバイスと同期", x + 18, y + 14, 644, 212);
    window->CreateCheckBox(10002, "このデバイスをOrvanta請求書作成ソフトを実行中の他のデバイスと同期させる", x + 30,
                           y + 40, 618, 21);
    window->CreateGroupBoxAtRect(10004, "保管場所", x + 54, y + 66, 594, 56);
    // The only storage offered: a group of its own, so nothing else turns it off.
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(10005, "Dropbox", x + 66, y + 92, 568, 21);
    window->CreateRadioButtonGroup();
    window->CreateStaticTextAtRect(10007, "デバイスの接頭語（デバイス接続後自動的に設定されます）：", style, x + 54,
                                   y + 132, 594, 21);
    window->CreateTextInputAtRect(10008, flags, x + 54, y + 158, 594);
    // The two buttons share the 594 points of the field above: 294 + 6 + 294, ending at x + 648.
    window->CreatePushButton(10010, "接続", x + 54, y + 190, 294, 21);
    window->CreatePushButton(10011, "切断", x + 354, y + 190, 294, 21);
}

void LayoutEmailSendingPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags flags;
    LEditFlags password;
    // A second set of flags, because the user name and the reply address are created with the
    // plain one and must stay readable.
    password.password = true;
    window->CreateGroupBoxAtRect(10001, "送信方法", x + 18, y + 14, 644, 292);
    // The four ways of sending are one choice.
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(10004, "デスクトップのメールプログラムを使ってメール送信", x + 30, y + 40, 618, 21);
    window->CreateRadioButton(10005, "Unix sendmailのデフォルトスクリプトを使う", x + 30, y + 66, 618, 21);
    window->CreateRadioButton(10007, "相手に直接送信（SMTPサーバーとして機能）", x + 30, y + 92, 618, 21);
    window->CreateRadioButton(10008, "SMTPを使って電子メールを直接メールサーバーへ送信", x + 30, y + 118, 618, 21);
    window->CreateStaticTextAtRect(10011, "SMTPメールホスト：", style, x + 54, y + 156, 282, 21);
    window->CreateComboBoxAtRect(10010, x + 336, y + 154, 312);
    window->CreateStaticTextAtRect(10014, "ユーザー名：", style, x + 54, y + 188, 274, 21);
    window->CreateTextInputAtRect(10013, flags, x + 336, y + 186, 312);
    window->CreateStaticTextAtRect(10016, "パスワード：", style, x + 54, y + 220, 274, 21);
    window->CreateTextInputAtRect(10015, password, x + 336, y + 218, 312);
    window->CreateCheckBox(10017, "可能な場合、安全な接続（SSL/TLS）を使用", x + 54, y + 250, 594, 21);
    window->CreateCheckBox(10018, "サーバーがダウンしている場合は直接送信を試みる", x + 54, y + 276, 594, 21);
    // The box above ends at y + 14 + 292 = y + 306, which leaves a gap of 10. A row added up there
    // needs a taller box and the same shift for all that follows from here.
    window->CreateGroupBoxAtRect(10022, "デフォルトの返信用電子メール", x + 18, y + 316, 644, 62);
    window->CreateRadioButtonGroup();
    window->CreateStaticTextAtRect(10024, "デフォルトの返信用電子メール：", style, x + 30, y + 344, 274, 21);
    window->CreateTextInputAtRect(10023, flags, x + 312, y + 342, 336);
}

void LayoutInventoryPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags flags;
    window->CreateCheckBox(10001, "在庫切れの品目に警告を表示", x + 18, y + 14, 644, 21);
    window->CreateGroupBoxAtRect(10002, "Pellvane同期設定", x + 18, y + 40, 644, 280);
    window->CreateCheckBox(10003, "OrvantaにPellvaneとの同期を許可する", x + 30, y + 66, 618, 21);
    // Label and field fill one row: 54 + 426 = 480, a gap of 8, then 488 + 160 = 648. The field
    // starts 2 points higher than its label.
    window->CreateStaticTextAtRect(10006, "アクセス認証コード（サーバープログラムのものと同じ）：", style, x + 54, y + 94,
                                   426, 21);
    window->CreateTextInputAtRect(10005, flags, x + 488, y + 92, 160);
    window->CreateStaticTextAtRect(10008, "サーバープログラムのIPアドレス（http://なしで入力）：", style, x + 54,
                                   y + 126, 426, 21);
    window->CreateTextInputAtRect(10007, flags, x + 488, y + 124, 160);
    window->CreateStaticTextAtRect(10010, "サーバープログラムが使っているポート番号：", style, x + 54, y + 158, 426, 21);
    window->CreateTextInputAtRect(10009, flags, x + 488, y + 156, 160);
    window->CreateStaticTextAtRect(10012, "この会社に設定されている倉庫名：", style, x + 54, y + 190, 434, 21);
    window->CreateComboBoxAtRect(10011, x + 488, y + 188, 160);
    // Three equal columns of 202 with gaps of 6, starting at x + 30, x + 238 and x + 446.
    window->CreateStaticTextAtRect(10015, "", style, x + 30, y + 236, 202, 21);
    window->CreatePushButton(10016, "倉庫情報を入手", x + 238, y + 236, 202, 21);
    window->CreatePushButton(10017, "更新する", x + 446, y + 236, 202, 21);
    window->CreateHyperLinkLine(10019, "Pellvane在庫管理ソフトの詳細はこちらをご覧ください", "http://", 0, x + 30,
                                y + 284, 618);
}
