/*
 * Runs a dialog request from access check to reply, and keeps the form's values, errors and enable
 * scripts on the way. Process either loads and writes the form, or takes the pressed button's
 * caption and runs Submit or Cancel. During a submit the error and redirect methods append script
 * to the page's output, and SendSubmitReply puts the header before it. The inSubmit flag tells
 * those methods that script is wanted, and redirected tells Process that a target was already
 * chosen. Values live in the request's parameters under the control's decimal id.
 */
#include "framework/web/LWebDialog.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LTextUtils.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

// The %s is the page's own path, so the form posts back to the dialog that wrote it. The pressed
// button's caption is added by hand from document.pressed, which the buttons' onclick must have
// set. Submit buttons are disabled before the call, so a second press cannot post the form again;
// the reply's script or one of the two callbacks enables them.
constexpr const char* kSubmitScript =
    "function CmSubmit() {window.onbeforeunload = null;DisableSubmits(true);SimpleAjaxCall('%s', "
    "GetParams('dialogform') + 'submit=' + encodeURIComponent(document.pressed), HandleAjaxJSReturn, function() { "
    "DisableSubmits(false); }, function() { DisableSubmits(false); }, 1200000);return false;}";
// A button written locked (the account may not store here) stays disabled.
constexpr const char* kDisableSubmitsScript =
    "function DisableSubmits(bDisable) {submits = document.getElementsByName('submit');for (i = 0; i < "
    "submits.length; i++) {if (!submits[i].hasAttribute('data-locked')) submits[i].disabled = bDisable;}}";

// Puts the message's lines into node as text (never as markup), a br between lines.
constexpr const char* kAppendLinesScript =
    "var lines = \"%s\".split('\\n');for (var i = 0; i < lines.length; i++) {if (i) "
    "messageNode.appendChild(document.createElement('br'));messageNode.appendChild(document.createTextNode(lines[i]));"
    "}";

// Removes a general error, then takes the error row of an earlier submit out of the table and
// empties it for reuse, or makes a new one, so at most one error shows. The last "if" is left
// open: kAppendLinesScript and kInvalidControlScriptTail must follow, in that order, and the tail
// closes it.
constexpr const char* kInvalidControlScriptHead =
    "centerNode = document.getElementById('errorTag');if (centerNode && centerNode.parentNode) "
    "centerNode.parentNode.removeChild(centerNode);var messageNode = document.getElementById('invalidTag');var "
    "invalidRow;if (messageNode) {invalidRow = messageNode;while (invalidRow && invalidRow.tagName != 'TR') "
    "invalidRow = invalidRow.parentNode;if (invalidRow && invalidRow.parentNode) "
    "invalidRow.parentNode.removeChild(invalidRow);while (messageNode.firstChild) "
    "messageNode.removeChild(messageNode.firstChild);} else {invalidRow = document.createElement('tr');var cell = "
    "document.createElement('td');cell.colSpan = 2;messageNode = document.createElement('div');messageNode.id = "
    "'invalidTag';messageNode.style.color = '#a00000';cell.appendChild(messageNode);invalidRow.appendChild(cell);}"
    "var invalidControl = document.getElementById(\"%s\");if (invalidControl) {";
// Climbs from the control to its table row and puts the error row just above it. Nothing is shown
// when the page has no control of that id, as all this runs inside the head's "if".
constexpr const char* kInvalidControlScriptTail =
    "var controlRow = invalidControl;while (controlRow && controlRow.tagName != 'TR') controlRow = "
    "controlRow.parentNode;if (controlRow) controlRow.parentNode.insertBefore(invalidRow, "
    "controlRow);invalidControl.focus();}\n";

// The counterpart for errors of the whole form: removes a control's error row, then reuses or
// builds the errorTag block. It leaves messageNode set for kAppendLinesScript, which must come
// next.
constexpr const char* kGeneralErrorScriptHead =
    "invalidNode = document.getElementById('invalidTag');if (invalidNode) {var invalidRow = invalidNode;while "
    "(invalidRow && invalidRow.tagName != 'TR') invalidRow = invalidRow.parentNode;if (invalidRow && "
    "invalidRow.parentNode) invalidRow.parentNode.removeChild(invalidRow);}var centerNode = "
    "document.getElementById('errorTag');var messageNode;if (centerNode) {messageNode = "
    "centerNode.firstChild;while (messageNode.firstChild) messageNode.removeChild(messageNode.firstChild);} else "
    "{centerNode = document.createElement('div');centerNode.id = 'errorTag';centerNode.style.textAlign = "
    "'center';messageNode = document.createElement('div');messageNode.style.color = "
    "'#a00000';messageNode.style.fontSize = 'medium';messageNode.style.fontWeight = "
    "'bold';centerNode.appendChild(messageNode);}";
// insertBefore moves a node that is already in the page, so a reused block is not doubled.
constexpr const char* kGeneralErrorScriptTail =
    "var firstNode = document.getElementById('dialogcontainer');var container = "
    "firstNode.parentNode;container.insertBefore(centerNode, firstNode);";

// The 16 bytes hold any 32-bit id: the longest, -2147483648, takes 11 characters and the end mark.
void IdText(int id, char* out) { snprintf(out, 16, "%d", id); }

long GetIntOf(const char* text) { return strtol(text, nullptr, 10); }

}  // namespace

void LWebButton::Init(const char* buttonCaption, const char* buttonUrl, const char* buttonAttributes) {
    LStringShortTemplate<char> text(buttonCaption);
    // Copies the whole buffer, not just the text, so this relies on the short string's storage
    // being at least kShortTextSize long.
    memcpy(caption, text.GetText(), kShortTextSize);
    text.Set(buttonUrl);
    memcpy(url, text.GetText(), kShortTextSize);
    attributes[0] = 0;
    if (buttonAttributes && *buttonAttributes) {
        attributes[0] = ' ';
        LStringShortTemplate<char> rest(buttonAttributes);
        // Starts at index 1, after the blank that parts the attributes from the tag's text before
        // them. At most kShortTextSize - 2 characters fit, and as strncpy adds no end mark to a
        // text cut short, the last byte is set below.
        strncpy(attributes + 1, rest.GetText(), kShortTextSize - 2);
        attributes[kShortTextSize - 1] = 0;
    }
}

// Buttons group by the hundreds of their id: 1201 and 1202 both give "rbg12". Radios meant to
// exclude each other must share a hundred, and separate groups must not.
void LWebRadioGroupName(int id, char* out260) { snprintf(out260, kShortTextSize, "rbg%d", id / 100); }

LWebDialog::LWebDialog(LWebRequest& webRequest, int width) : LWebPage(webRequest, ""), widthPercent(width) {
    LStringLongTemplate<char> path;
    // Escaped because the path lands inside a quoted string of the script.
    LWebScriptEscape(path, request.path);
    AppendScriptFormat(kSubmitScript, path.GetText());
    AppendScriptFormat("%s", kDisableSubmitsScript);
}

// The dialog owns the buttons in its list, so none may be deleted or shared elsewhere.
LWebDialog::~LWebDialog() {
    while (buttons) {
        LWebButton* next = buttons->next;
        delete buttons;
        buttons = next;
    }
}

// Values -------------------------------------------------------------------------------

const char* LWebDialog::GetValueOr(int id, const char* fallback) const {
    char name[16];
    IdText(id, name);
    LStringTreeMap::Node* node = request.parameters.Find(name);
    // The fallback is for a parameter that is absent or has no value object; a field posted empty
    // gives its empty text. The pointer returned for a found value belongs to the request's
    // parameter, so copy it before changing that parameter.
    return node && node->value ? node->value->GetText() : fallback;
}

void LWebDialog::GetValueCopy(int id, char* out260) const {
    LStringShortTemplate<char> text(GetValue(id));
    memcpy(out260, text.GetText(), kShortTextSize);
}

void LWebDialog::GetValueTrimmed(int id, char* out260) const {
    GetValueCopy(id, out260);
    LStringTrim(out260);
}

void LWebDialog::GetValueLong(int id, LStringLongTemplate<char>& out) const { out.SetText(GetValue(id)); }

void LWebDialog::GetValueLongTrimmed(int id, LStringLongTemplate<char>& out) const {
    const char* text = GetValue(id);
    if (*text == ' ') text++;
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') length--;
    out.Empty();
    out.Append(text, length);
}

// Empty or non-numeric text reads as 0, which the caller cannot tell from a typed 0.
long LWebDialog::GetIntValue(int id) const { return GetIntOf(GetValue(id)); }

void LWebDialog::GetSelectText(int id, char* out260) const {
    // A select's value is whatever precedes the first dollar sign, then the shown text: "3$Blue"
    // gives "Blue", and a value without a dollar sign gives "". SetSelectText stores "$Blue",
    // which reads back the same way.
    const char* dollar = strchr(GetValue(id), '$');
    LStringShortTemplate<char> text(dollar ? dollar + 1 : "");
    memcpy(out260, text.GetText(), kShortTextSize);
}

void LWebDialog::SetParameter(const char* name, const char* text) { request.parameters.SetText(name, text ? text : ""); }

void LWebDialog::SetValue(int id, const char* text) {
    char name[16];
    IdText(id, name);
    SetParameter(name, text);
}

void LWebDialog::SetIntValue(int id, long n) {
    char text[32];
    snprintf(text, sizeof text, "%ld", n);
    SetValue(id, text);
}

void LWebDialog::SetSelectText(int id, const char* text) {
    char value[kShortTextSize];
    snprintf(value, sizeof value, "$%s", text ? text : "");
    SetValue(id, value);
}

void LWebDialog::SetRadio(int id, bool checked) {
    // An unchecked button leaves the group alone, so a Load may call this for every button in turn
    // and the checked one's id stays: 1202 is stored as "rbg12" = "1202".
    if (!checked) return;
    char group[kShortTextSize], value[16];
    LWebRadioGroupName(id, group);
    IdText(id, value);
    SetParameter(group, value);
}

bool LWebDialog::IsRadioChecked(int id) const {
    char group[kShortTextSize];
    LWebRadioGroupName(id, group);
    // A group that was not posted reads as 0, so no button with a nonzero id counts as checked.
    return GetIntOf(request.GetParam(group)) == id;
}

void LWebDialog::SetControlTitle(int id, const char* text) {
    char name[16];
    IdText(id, name);
    tooltips.SetText(name, text ? text : "");
}

void LWebDialog::SetControlTitles(const LWebControlTitle* pairs, int count) {
    for (int i = 0; i < count; i++) SetControlTitle(pairs[i].id, pairs[i].text);
}

const char* LWebDialog::GetControlTitle(int id) const {
    char name[16];
    IdText(id, name);
    return tooltips.Get(name, "");
}

// Return addresses and buttons ---------------------------------------------------------

void LWebDialog::SetDefaultOkUrl(const char* url) {
    // An address already in the request wins, so a default set again on a later request does not
    // replace it; an empty parameter counts as absent.
    if (!*request.GetParam("onok")) SetParameter("onok", url);
}

void LWebDialog::SetDefaultCancelUrl(const char* url) {
    if (!*request.GetParam("oncancel")) SetParameter("oncancel", url);
}

void LWebDialog::AddButton(const char* caption, const char* url) {
    LWebButton* button = new LWebButton;
    LWebLink::Init(*button, caption, url);
    // Added at the head, so the list runs from the last button added to the first.
    button->next = buttons;
    buttons = button;
}

void LWebDialog::AddConfirmButton(const char* caption, const char* url, const char* question) {
    // The question is escaped for the quoted string of confirm(). Answering no makes onclick
    // return false, which stops the click from submitting; answering yes posts the caption noted
    // in document.pressed.
    LStringLongTemplate<char> escaped, attributes;
    LWebScriptEscape(escaped, question);
    // One onclick: a tag's second onclick attribute is ignored, so the button row's own
    // "pressed" note goes into this one.
    attributes.AppendFormat("onclick=\"document.pressed=this.value;return window.confirm('%s');\"", escaped.GetText());
    LWebButton* button = new LWebButton;
    button->Init(caption, url, attributes.GetText());
    button->next = buttons;
    buttons = button;
}

// Running ------------------------------------------------------------------------------

void LWebDialog::Process() {
    // In both cases the output already holds the answer, so it is sent as it stands and neither
    // Load nor Submit runs.
    if (!CheckAccess() || AnswerAjax()) {
        Flush();
        return;
    }
    // Either parameter marks a submit, "submit" first; with both empty this is a first view, where
    // Load must fill the values before WriteBody reads them.
    const char* pressed = request.GetParam("submit");
    if (!*pressed) pressed = request.GetParam("submitdef");
    if (!*pressed) {
        Load();
        WriteBody();
        Flush();
        return;
    }
    // Drops what was written so far, so that the reply holds nothing but the refusal or the
    // script.
    DiscardOutput();
    // Checked before Submit, Cancel or a button can act. The refusal is a complete HTTP response
    // written by hand, and clearing keepAlive matches its "Connection: close".
    if (!LWebSubmitAllowed(request)) {
        Write("HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        request.keepAlive = false;
        Flush();
        return;
    }
    LStringShortTemplate<char> pressedText(pressed);
    bool isCancel = cancelCaption && strcmp(pressedText, cancelCaption) == 0;
    // Cancel is let through, so an account that may only read can still leave the form.
    if (!isCancel && !SubmitPermitted()) {
        // Said above the form: going on to "onok" would look as if it had been stored.
        inSubmit = true;
        ShowErrorScript(kWebViewOnlyRefusal);
        Write("DisableSubmits(false)");
        SendSubmitReply();
        return;
    }
    // Compared exactly, blanks included: the browser posts the button's value, so "  OK  " must
    // come back as written.
    if (okCaption && strcmp(pressedText, okCaption) == 0) {
        inSubmit = true;
        bool accepted = Submit();
        // A Submit that called Redirect itself keeps its own target. Otherwise success goes to
        // "onok", and a refusal only enables the buttons again, after any error script Submit has
        // written.
        if (!redirected) {
            if (accepted) Redirect(request.GetParam("onok"));
            else Write("DisableSubmits(false)");
        }
    } else if (cancelCaption && strcmp(pressedText, cancelCaption) == 0) {
        inSubmit = true;
        Cancel();
        if (!redirected) Redirect(request.GetParam("oncancel"));
    } else {
        // Load and WriteBody do not run on a submit, so a button added only there is not found
        // here; it must be added earlier, as in the constructor. A caption that matches nothing
        // runs no action and gets a reply without script.
        LWebButton* button = buttons;
        while (button && strcasecmp(button->caption, pressedText) != 0) button = button->next;
        if (button) {
            inSubmit = true;
            // Extra buttons share Submit with OK; it can tell them apart by the posted caption.
            // Without an address of its own, the button returns to the referring page, whose full
            // address Redirect cuts down to a path.
            bool accepted = Submit();
            if (!redirected) {
                if (!accepted) Write("DisableSubmits(false)");
                else if (button->url[0]) Redirect(button->url);
                else Redirect(request.GetHeader("Referer"));
            }
        }
    }
    SendSubmitReply();
}

void LWebDialog::SendSubmitReply() {
    // The header is built last but must go first, so the script is copied behind it and the output
    // refilled. Header lines added to extraHeaders during Submit or Cancel are thus still
    // included.
    LStringLongTemplate<char> reply;
    LWebAppendPlainHeader(reply, request, extraHeaders);
    reply.AppendString(output);
    DiscardOutput();
    output.AppendString(reply);
    request.keepAlive = false;
    Flush();
}

void LWebDialog::Redirect(const char* url) {
    // Only addresses inside the application: a same-site Referer counts by its path, and
    // anything else (a scheme, another host, a line break) goes to the main page.
    LStringShortTemplate<char> target;
    if (!LWebIsSafeReturnUrl(url)) {
        LStringShortTemplate<char> refererPath;
        LWebRefererPath(url, request.GetHeader("Host"), refererPath);
        LWebSafeReturnUrl(refererPath, "main", target);
    } else {
        target.Set(url);
    }
    LStringLongTemplate<char> escaped;
    LWebScriptEscape(escaped, target);
    Printf("window.location = '%s';\n", escaped.GetText());
    // Set only during a submit, where it keeps Process from adding its own redirect after this
    // one.
    if (inSubmit) redirected = true;
}

void LWebDialog::IncludeScripts() {
    WriteGetOffsetScript();
    IncludeScriptFile("popup.js");
    IncludeScriptFile("datetime.js");
    LWebPage::IncludeDateScripts();
    // Once however many date fields call for the scripts: a field repeated goes out with
    // the form as often, under one id.
    if (timeZoneFieldAdded) return;
    timeZoneFieldAdded = true;
    // Written before the script below, which runs as soon as it is parsed and needs the field to
    // exist. The offset is UTC minus local time, so a browser at UTC+9 posts -540.
    AddHiddenField("gmtzone", "");
    // By its id, not as a named field of the form: the browser looks a name up among all
    // the form's fields, and the report form's table of 10,000 customers made its date
    // fields' scripts take most of a second of the page's load.
    Write("<script type='text/javascript'>document.getElementById('gmtzone').value=(new Date).getTimezoneOffset();"
          "</script>");
}

// Errors -------------------------------------------------------------------------------

void LWebDialog::SetError(int id, const char* message) {
    // Recorded outside a submit as well, for a form written in the same request. A later call
    // replaces the earlier one, so the last error is the one that stands.
    invalidControl = id;
    focusControl = unsigned(id);
    char name[16];
    IdText(id, name);
    SetErrorText(name, message);
}

void LWebDialog::SetErrorText(const char* controlIdText, const char* message) {
    invalidText.SetText(message);
    if (!inSubmit) return;
    LStringLongTemplate<char> id, text;
    LWebScriptEscape(id, controlIdText);
    LWebScriptEscape(text, message);
    // The first two pieces go through Printf for their %s; the tail has none and is written as it
    // is. Their order matters, as the head opens the block that the tail closes.
    Printf(kInvalidControlScriptHead, id.GetText());
    Printf(kAppendLinesScript, text.GetText());
    Write(kInvalidControlScriptTail);
    // Comes after the tail's focus(), which may itself have scrolled the page.
    Write("window.scroll(0,0);\n");
}

void LWebDialog::ShowErrorScript(const char* message) {
    // An error while a table's folder was refused in this request says which folder and
    // why: "changed by another user" or "try again" would send the user the wrong way.
    LStringLongTemplate<char> shown(message ? message : "");
    const LRecordRefusalScope* refusals = LRecordRefusalScopeCurrent();
    // A message that already names the refused folder is left alone, so the folder is not
    // explained twice.
    if (refusals && refusals->Refused() && !strstr(shown.GetText(), refusals->FirstRefused())) {
        LStringLongTemplate<char> why;
        refusals->Explain(why);
        shown.AppendFormat("\n\n%s", why.GetText());
    }
    // Keeps the extended text, so a form written in this request shows the same words as the
    // script.
    errorText.SetText(shown.GetText());
    if (!inSubmit) return;
    LStringLongTemplate<char> text;
    LWebScriptEscape(text, shown.GetText());
    Write(kGeneralErrorScriptHead);
    Printf(kAppendLinesScript, text.GetText());
    Write(kGeneralErrorScriptTail);
}

// Enable scripts -----------------------------------------------------------------------

void LWebDialog::ScriptEnableByCheck(int firstId, int lastId, int checkBoxId) {
    // Both ends are included; a firstId above lastId adds nothing.
    for (int id = firstId; id <= lastId; id++) ScriptEnableByCheckAlt(id, checkBoxId);
}

void LWebDialog::ScriptEnableByCheckAlt(int id, int checkBoxId) {
    // The control follows the tick only while the check box itself is enabled; a disabled check
    // box disables the control even if ticked. This lets check boxes depend on one another,
    // provided the outer one's script is added first.
    enableScript.AppendFormat("if (!document.getElementById('%d').disabled) {document.getElementById('%d').disabled = "
                              "!document.getElementById('%d').checked;} else {document.getElementById('%d').disabled "
                              "= true;};",
                              checkBoxId, id, checkBoxId, id);
}

void LWebDialog::ScriptKeepDisabled(int id, int checkBoxId) {
    // The reverse of ScriptEnableByCheckAlt: a tick disables the control and clearing it enables
    // it. A disabled check box disables it here too.
    enableScript.AppendFormat("if (document.getElementById('%d').disabled) document.getElementById('%d').disabled = "
                              "true;else document.getElementById('%d').disabled = "
                              "document.getElementById('%d').checked;\n",
                              checkBoxId, id, id, checkBoxId);
}

void LWebDialog::ScriptEnableBySelection(int id, int selectId, const int* enableIndexes, const int* disableIndexes) {
    // Both lists end with -1 and either may be null. With {1, -1} to enable and {0, -1} to
    // disable, option 1 enables the control, option 0 disables it and any other leaves it as it
    // was.
    for (const int* index = enableIndexes; index && *index != -1; index++)
        enableScript.AppendFormat("if (document.getElementById('%d').disabled == false && "
                                  "document.getElementById('%d').selectedIndex == %d) { "
                                  "document.getElementById('%d').disabled = false; }\n",
                                  selectId, selectId, *index, id);
    // Written after the enabling tests, so an index in both lists ends up disabled. The test for a
    // disabled select is part of each of these lines, so it takes at least one index here to have
    // effect.
    for (const int* index = disableIndexes; index && *index != -1; index++)
        enableScript.AppendFormat("if ( document.getElementById('%d').disabled == true || "
                                  "document.getElementById('%d').selectedIndex == %d) { "
                                  "document.getElementById('%d').disabled = true; }\n",
                                  selectId, selectId, *index, id);
}
