#pragma once
// The prompts every e-mail or fax send goes through, and the fax gateway settings.
// They only collect and check; what "remember" does with the entry is the caller's.
// Main thread; each dialog is modal over parent (null: over no window).
//
//   LEmailPromptAddress(parent, address, remember, comment, rememberCaption)
//     address: the caller's char[260], shown and written back trimmed on OK (checked as
//       a comma-separated address list); null: no address is asked for.
//     remember: in and out; unchanged after Cancel and while the box is hidden.
//     comment: receives the optional message body on OK.
//     rememberCaption: null keeps "この電子メールアドレスを記憶する", "" hides the box,
//       any other text replaces its caption (e.g. "取引先メールとして保存").
//   LFaxPromptNumber(parent, number, remember, rememberCaption)
//     number: char[260] in and out, trimmed and half-width: digits with hyphens,
//       blanks, brackets and a "+" as people write them. With no fax gateway
//       stored, OK opens ShowFaxSettingsDialog first: its Cancel keeps the prompt open.
//   ShowFaxSettingsDialog(parent): stores "Fax"/"Gateway" (a host name, a leading "@"
//     dropped); true on OK.
// All three return true when the user confirmed.
#include "framework/core/LStringLongTemplate.h"

class LWindow;

bool LEmailPromptAddress(LWindow* parent, char* address260, bool& remember, LStringLongTemplate<char>& comment,
                         const char* rememberCaption);
bool LFaxPromptNumber(LWindow* parent, char* number260, bool& remember, const char* rememberCaption);
bool ShowFaxSettingsDialog(LWindow* parent);

// The checks the dialogs apply, for callers without a window: the message of a
// refused entry, or null when it is accepted (number and gateway are trimmed in place
// first; the gateway loses one leading "@").
const char* EmailPromptCheckAddresses(char* address260);
const char* FaxPromptCheckNumber(char* number260);
const char* FaxSettingsCheckGateway(char* gateway260);

// The control ids the prompts share.
enum : int {
    kMailPromptLabelId = 102,
    kMailPromptInputId = 103,
    kMailPromptRememberId = 104,
    kMailPromptCommentLabelId = 106,
    kMailPromptCommentId = 107,
    kFaxSettingsTextId = 103,
    kFaxSettingsGatewayId = 107,
    kFaxSettingsLabelId = 108,
    kFaxSettingsLinkId = 109,
};
