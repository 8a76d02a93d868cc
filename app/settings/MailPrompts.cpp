/*
 * Asks for the recipient of an e-mail or fax send and for the fax gateway, in modal dialogs built
 * on the stack. Each entry function pairs a dialog object with a layout callback that creates the
 * controls; OnInit then fills them and OnOK checks and stores the entry. The check functions trim
 * the caller's buffer in place and return either a message or null, and a message becomes a bubble
 * tip while OnOK returns false to keep the dialog open. The fax prompt goes on to the gateway
 * dialog when no gateway is stored.
 */
#include "app/settings/MailPrompts.h"

#include <cstdio>
#include <cstring>

#include "app/install/MakerLinks.h"
#include "app/output/DocumentSend.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTextUtils.h"
#include "framework/gui/LDialog.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/net/LEmailAddressCursor.h"

namespace {

// A macro rather than a constant, because the refusal text in FaxSettingsCheckGateway joins it to
// neighbouring string literals.
#define EXAMPLE_GATEWAY "fax.example.jp"
// The maker's page of recommended gateways (main site).
constexpr const char* kGatewayPageKey = "+faxgateways";

LViewHandle ViewOf(LWindow* window) { return window ? window->GetViewHandle() : LViewHandle(0); }

// The target must hold 260 bytes: at most 259 are copied and the terminator is always written. A
// null text gives an empty string.
void CopyAtMost259(char* out260, const char* text) { snprintf(out260, 260, "%s", text ? text : ""); }

// The button row every prompt ends with, right-aligned within width.
void LayoutButtonRow(LWindow* window, int x, int y, int width, int separatorY) {
    // With a width of 640, Cancel covers 408 to 508 and OK 522 to 622, which leaves the same
    // margin of 18 on the right as the separator has. The buttons start 16 below the separator and
    // are 21 high, so a prompt's height has to be at least separatorY + 37.
    window->CreateSeparator(9501, x + 18, y + separatorY, width - 36);
    int row = y + separatorY + 16;
    window->CreateHelpButton(x + 18, row);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + width - 232, row, 100, 21);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + width - 118, row, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

// Null keeps the caption the layout gave the box. An empty caption hides the box, and that hidden
// state is what OnOK later tests to leave the remember flag as it was.
void ApplyRememberCaption(LWindow* window, const char* caption) {
    if (!caption) return;
    if (!*caption) window->ShowControl(kMailPromptRememberId, false);
    else window->SetButtonText(kMailPromptRememberId, caption);
}

void LayoutEmailPrompt(LWindow* window, int x, int y, int withButtons) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateStaticTextAtRect(kMailPromptLabelId, "送信先の電子メールアドレスを入力してください：", style, x + 18,
                                   y + 14, 604, 21);
    window->CreateTextInputAtRect(kMailPromptInputId, line, x + 18, y + 40, 604);
    window->CreateCheckBox(kMailPromptRememberId, "この電子メールアドレスを記憶する", x + 18, y + 72, 604, 21);
    window->CreateStaticTextAtRect(kMailPromptCommentLabelId, "電子メールにコメントを記載することも可能です：", style,
                                   x + 18, y + 114, 604, 21);
    LEditFlags multi;
    window->CreateEditView(kMailPromptCommentId, &multi, x + 18, y + 140, 604, 114);
    // The separator at 264 puts the buttons at 280 to 301, inside the height of 317 that
    // LEmailPromptAddress passes to Init. Moving a control down means changing both numbers.
    if (withButtons) LayoutButtonRow(window, x, y, 640, 264);
}

void LayoutFaxPrompt(LWindow* window, int x, int y, int withButtons) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateStaticTextAtRect(kMailPromptLabelId, "Faxの送信先番号を入力してください：", style, x + 18, y + 14, 444,
                                   21);
    window->CreateTextInputAtRect(kMailPromptInputId, line, x + 18, y + 40, 444);
    window->CreateCheckBox(kMailPromptRememberId, "このFax番号を記憶する", x + 18, y + 72, 444, 21);
    if (withButtons) LayoutButtonRow(window, x, y, 480, 98);
}

void LayoutFaxSettings(LWindow* window, int x, int y, int withButtons) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateStaticTextAtRect(kFaxSettingsTextId,
                                   "お使いのPCから直接Faxを送信するには電子ゲートウェイが必要です。"
                                   "詳しくは「お勧めゲートウェイを見る」のリンクからご覧下さい。",
                                   style, x + 18, y + 14, 604, 55);
    window->CreateStaticTextAtRect(kFaxSettingsLabelId, "ゲートウェイのドメイン(＠マークの後）：", style, x + 18, y + 99,
                                   294, 21);
    window->CreateTextInputAtRect(kFaxSettingsGatewayId, line, x + 320, y + 97, 302);
    char url[260];
    MakeMakerPageUrl(url, kGatewayPageKey);
    // The link's height follows the window's font and is rounded to the nearest whole number: 13
    // points give 15.99, so 16. A font height of 0 gives 0, and the fixed 21 is used instead.
    int linkHeight = int(1.23f * window->GetCharHeightPt() + 0.5f);
    window->CreateHyperLinkAtRect(kFaxSettingsLinkId, "お勧めゲートウェイを見る", url, x + 320, y + 129, 302,
                                  linkHeight > 0 ? linkHeight : 21);
    if (withButtons) LayoutButtonRow(window, x, y, 640, 161);
}

class LEmailAddressDialog : public LDialog {
public:
    // The address, comment and caption pointers are borrowed and must outlive the dialog; only the
    // address and the caption may be null. The flag is a copy, which the caller fetches through
    // Remember() after OK.
    LEmailAddressDialog(char* address, LStringLongTemplate<char>* comment, bool remember, const char* caption)
        : m_address(address), m_comment(comment), m_remember(remember), m_caption(caption) {}
    void OnInit() override {
        SetControlToolTip(kMailPromptInputId, "複数の電子メールアドレスがある場合はコンマで区切ってください");
        if (m_address) {
            SetControlText(kMailPromptInputId, m_address);
        } else {
            // Without a buffer no address is asked for: nothing to type into.
            ShowControl(kMailPromptLabelId, false);
            ShowControl(kMailPromptInputId, false);
        }
        SetCheck(kMailPromptRememberId, m_remember ? 1 : 0);
        ApplyRememberCaption(this, m_caption);
        SetPlaceholderText(kMailPromptCommentId, "[電子メールの本文を入力（任意）]");
        SetButtonText(kCommandOK, "送信");
    }
    bool OnOK() override {
        if (m_address) {
            char text[260];
            GetControlText(kMailPromptInputId, text);
            // The check trims text in place, so the caller's buffer gets the trimmed form on
            // either path. After a refusal followed by Cancel it therefore holds the refused
            // entry, and callers must go by the returned bool.
            if (const char* refusal = EmailPromptCheckAddresses(text)) {
                CopyAtMost259(m_address, text);
                ShowBubbleTip(kMailPromptInputId, refusal);
                return false;
            }
            CopyAtMost259(m_address, text);
        }
        // A hidden box has no say: the flag the caller passed in stays as it is.
        if (IsControlShown(kMailPromptRememberId)) m_remember = GetCheck(kMailPromptRememberId);
        GetControlTextLong(kMailPromptCommentId, *m_comment);
        return true;
    }
    void OnHelp() override { LWindowOpenHelpTopic(GetViewHandle(), "emailprompt"); }
    bool Remember() const { return m_remember; }

private:
    char* m_address;
    LStringLongTemplate<char>* m_comment;
    bool m_remember;
    const char* m_caption;
};

class LFaxNumberDialog : public LDialog {
public:
    LFaxNumberDialog(char* number, bool remember, const char* caption)
        : m_number(number), m_remember(remember), m_caption(caption) {}
    void OnInit() override {
        SetControlText(kMailPromptInputId, m_number);
        SetCheck(kMailPromptRememberId, m_remember ? 1 : 0);
        ApplyRememberCaption(this, m_caption);
    }
    bool OnOK() override {
        char text[260];
        GetControlText(kMailPromptInputId, text);
        // An accepted number comes back in half-width form, a refused one only trimmed. The copy
        // to the caller's buffer is made before the refusal is looked at, so it happens in both
        // cases.
        const char* refusal = FaxPromptCheckNumber(text);
        CopyAtMost259(m_number, text);
        if (refusal) {
            ShowBubbleTip(kMailPromptInputId, refusal);
            return false;
        }
        if (IsControlShown(kMailPromptRememberId)) m_remember = GetCheck(kMailPromptRememberId);
        char gateway[260];
        // The empty default makes a gateway that was never stored look the same as an empty one;
        // both lead to the settings dialog.
        LUserSettingsGetString("Fax", "Gateway", "", gateway);
        if (*gateway) return true;
        // The nested dialog's answer becomes this one's: OK there closes both, Cancel there leaves
        // the number prompt open for another try.
        return ShowFaxSettingsDialog(this);
    }
    void OnHelp() override { LWindowOpenHelpTopic(GetViewHandle(), "faxnumber"); }
    bool Remember() const { return m_remember; }

private:
    char* m_number;
    bool m_remember;
    const char* m_caption;
};

class LFaxSettingsDialog : public LDialog {
public:
    void OnInit() override {
        char gateway[260];
        LUserSettingsGetString("Fax", "Gateway", "", gateway);
        SetControlText(kFaxSettingsGatewayId, gateway);
    }
    bool OnOK() override {
        char gateway[260];
        GetControlText(kFaxSettingsGatewayId, gateway);
        if (const char* refusal = FaxSettingsCheckGateway(gateway)) {
            ShowBubbleTip(kFaxSettingsGatewayId, refusal);
            return false;
        }
        // What is stored is the text as the check left it, trimmed and without a leading "@". A
        // refused entry returns earlier, so the previous gateway stays.
        LSettingsSetUserString("Fax", "Gateway", gateway);
        return true;
    }
    void OnHelp() override { LWindowOpenHelpTopic(GetViewHandle(), "faxsettings"); }
};

// Blanks at both ends, the ideographic space included: Japanese input often leaves one.
void TrimEntry(char* text) {
    // Each pass takes off at most one ideographic space and then trims ordinary blanks again, so
    // mixed runs of both kinds go as well. Every pass that does not return shortens the text by
    // three bytes, which ends the loop.
    for (;;) {
        TrimBlanks(text);
        size_t length = strlen(text);
        static const char kWide[] = "\xE3\x80\x80";
        if (length >= 3 && memcmp(text + length - 3, kWide, 3) == 0) {
            text[length - 3] = 0;
        } else if (memcmp(text, kWide, 3) == 0) {
            // Moves the rest of the text together with its terminator: an ideographic space
            // followed by "06" is 5 bytes long, and 3 bytes are moved.
            memmove(text, text + 3, length - 2);
        } else {
            return;
        }
    }
}

}  // namespace

const char* EmailPromptCheckAddresses(char* address260) {
    TrimEntry(address260);
    return LEmailIsValidAddressList(address260) ? nullptr : "有効な電子メールアドレスを入力してください";
}

// The buffer must hold 260 bytes. An entry that is empty after trimming has its own message; a
// foreign character and an entry without digits share the other one.
const char* FaxPromptCheckNumber(char* number260) {
    TrimEntry(number260);
    if (!*number260) return "Fax番号を入力してください";
    // Numbers are written as people write them: "06-1111-3333", "(03) 1234 5678", a
    // country prefix, or full-width from an input method. The digits are what counts;
    // the send drops the rest but the hyphens.
    char half[260];
    TypedTextToHalfWidth(number260, half);
    bool digit = false;
    // "(03) 1234 5678" passes, "03/1234" stops at the slash, and "+-" gets through the loop but
    // fails the digit test after it. The loop ends before the terminator, which strchr would
    // otherwise find in its list.
    for (const char* p = half; *p; p++) {
        if (*p >= '0' && *p <= '9') digit = true;
        else if (!strchr("- ()+", *p)) return "Fax番号には数字のみ入力してください。";
    }
    if (!digit) return "Fax番号には数字のみ入力してください。";
    // Only an accepted number is replaced by its half-width form.
    snprintf(number260, 260, "%s", half);
    return nullptr;
}

const char* FaxSettingsCheckGateway(char* gateway260) {
    TrimEntry(gateway260);
    // The old length counts the remaining characters plus the terminator: for "@a.jp" it is 5,
    // which moves "a.jp" and its zero.
    if (gateway260[0] == '@') memmove(gateway260, gateway260 + 1, strlen(gateway260));
    // It becomes the domain of a mail address: a host name with at least one dot, the
    // same test the fax send applies.
    if (strchr(gateway260, '.') && FaxGatewayIsHostName(gateway260)) return nullptr;
    return "ゲートウェイドメインを入力してください。例えば、[Fax番号]@" EXAMPLE_GATEWAY "にFaxを送信する際には" EXAMPLE_GATEWAY
           "をドメインとして入力します。";
}

bool LEmailPromptAddress(LWindow* parent, char* address260, bool& remember, LStringLongTemplate<char>& comment,
                         const char* rememberCaption) {
    LEmailAddressDialog dialog(address260, &comment, remember, rememberCaption);
    LDialogGenData desc;
    desc.Init("電子メールアドレス", 640, 317, LayoutEmailPrompt, false);
    // Returning here leaves remember as the caller set it, since the dialog worked on its own
    // copy.
    if (!dialog.DoModal(ViewOf(parent), desc)) return false;
    remember = dialog.Remember();
    return true;
}

bool LFaxPromptNumber(LWindow* parent, char* number260, bool& remember, const char* rememberCaption) {
    LFaxNumberDialog dialog(number260, remember, rememberCaption);
    LDialogGenData desc;
    desc.Init("Fax番号", 480, 151, LayoutFaxPrompt, false);
    if (!dialog.DoModal(ViewOf(parent), desc)) return false;
    remember = dialog.Remember();
    return true;
}

bool ShowFaxSettingsDialog(LWindow* parent) {
    LFaxSettingsDialog dialog;
    LDialogGenData desc;
    desc.Init("Fax設定", 640, 214, LayoutFaxSettings, false);
    return dialog.DoModal(ViewOf(parent), desc);
}
