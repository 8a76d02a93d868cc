#pragma once
// A page holding one HTML form of labelled control rows, submitted by script with
// AJAX. A control's value is the request parameter named by its id in decimal: Load
// puts values into the request, the writers read them back while Build writes the
// form, the browser posts them under the same names and Submit reads them. The reply
// to a submit is script text the browser runs (a redirect, an error shown at its
// control, or the submit buttons enabled again). Every submit must pass the submit
// guard (the session's token, or a same-site origin before logon).
// Connection thread only.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/web/LWebPage.h"

class LWebListTable;

// An extra submit button of a dialog's lower button row.
struct LWebButton {
    LWebButton* next = nullptr;
    char caption[kShortTextSize] = {};     // also the value posted as "submit"
    char url[kShortTextSize] = {};         // where a successful submit goes; "" = the referring page
    char attributes[kShortTextSize] = {};  // extra tag attributes, starting with a blank

    void Init(const char* buttonCaption, const char* buttonUrl, const char* buttonAttributes);
};

// A button record without attributes.
struct LWebLink {
    static void Init(LWebButton& button, const char* caption, const char* url) { button.Init(caption, url, ""); }
};

struct LWebControlTitle {
    int id;
    const char* text;
};

constexpr int kWebNoInvalidControl = -2;
constexpr int kWebNoControl = -1;
constexpr int kWebOkTopId = 54545;
constexpr int kWebOkBottomId = 54546;
constexpr int kWebCancelTopId = 54547;
constexpr int kWebCancelBottomId = 54548;
constexpr const char* kWebDefaultOkCaption = "  OK  ";
constexpr const char* kWebDefaultCancelCaption = "キャンセル";

class LWebDialog : public LWebPage {
public:
    LWebDialog(LWebRequest& request, int widthPercent);
    ~LWebDialog() override;

    // How every dialog page is run: the form on a first request, else an AJAX submit.
    void Process() override;
    void Redirect(const char* url) override;
    // A dialog's date scripts are IncludeScripts.
    void IncludeDateScripts() override { IncludeScripts(); }
    // The date picker's scripts and names, and the hidden "gmtzone" field that every
    // dialog posts with the browser's time-zone offset in minutes.
    void IncludeScripts();
    virtual void Load() {}
    virtual bool Submit() { return true; }
    virtual void Cancel() {}
    virtual void WriteControlScripts() {}
    virtual void WriteButtonRow(const char* position);
    // Asked after the submit guard, before Submit or a button's action runs: false
    // stores nothing and shows kWebViewOnlyRefusal above the form (pages whose accounts
    // may only read say so here, once for every submit).
    virtual bool SubmitPermitted() { return true; }

    // Values.
    const char* GetValueOr(int id, const char* fallback) const;
    const char* GetValue(int id) const { return GetValueOr(id, ""); }
    void GetValueCopy(int id, char* out260) const;
    void GetValueTrimmed(int id, char* out260) const;
    void GetValueLong(int id, LStringLongTemplate<char>& out) const;
    void GetValueLongTrimmed(int id, LStringLongTemplate<char>& out) const;
    long GetIntValue(int id) const;
    void GetSelectText(int id, char* out260) const;
    void SetValue(int id, const char* text);
    void SetIntValue(int id, long n);
    void SetSelectText(int id, const char* text);
    void SetRadio(int id, bool checked);
    bool IsRadioChecked(int id) const;
    void SetControlTitles(const LWebControlTitle* pairs, int count);
    void SetControlTitle(int id, const char* text);
    const char* GetControlTitle(int id) const;

    // Return addresses: stored unless the request carries them already.
    void SetDefaultOkUrl(const char* url);
    void SetDefaultCancelUrl(const char* url);
    void AddConfirmButton(const char* caption, const char* url, const char* question);
    void AddButton(const char* caption, const char* url);

    // Rows and controls (between BeginRow and "</td></tr>").
    void BeginRow(int id, bool spanning, int height);
    void BeginControlCell(int id);
    void EndRow() { Write("</td></tr>"); }
    void AddTextField(int id, const char* label, int size);
    void AddTextFieldEx(int id, const char* label, const char* attributes, int size);
    void AddPasswordField(int id, const char* label, int size);
    // Interface: an e-mail input, which the browser checks for the address form.
    void AddEmailField(int id, const char* label, int size);
    void AddReadOnlyField(int id, const char* label, int size);
    void AddDateField(int id, const char* label);
    void AddTextArea(int id, const char* label, int rows, int cols);
    void AddReadOnlyTextArea(int id, int rows);
    void AddCheckBox(int id, const char* label, bool enables);
    void WriteCheckBox(int id, const char* label, bool enables);
    void AddRadio(int id, const char* label, bool enables, bool disabled, bool asRow);
    // captions and valueTexts end with null; the shorter list ends the options.
    void AddSelect(int id, const char* label, const char* const* captions, const char* const* valueTexts, bool asRow,
                   const char* attributes);
    void AddDropDown(int id, const char* label, const char* const* captions, bool asRow, const char* attributes);
    void AddBoldText(const char* text);
    void AddStaticText(const char* text);
    void AddLink(int id, const char* url, const char* text);
    void AddLinkNewWindow(int id, const char* url, const char* text);
    void AddSpacer(double lines);
    void BeginGroup(const char* legend);
    void EndGroup();
    void AddHiddenField(const char* name, const char* text);
    // A list table in a spanning row (table.js included once for its sorting).
    void AddIndentedTable(LWebListTable& table, int tableWidthPercent, int id, bool topAlign);
    void AddHiddenIntField(const char* name, long n);
    void WriteTextAreaValue(int id);

    // Errors: shown at the control's row (or above the form), as script in a submit reply
    // and in the HTML when the form is written in the same request.
    void SetError(int id, const char* message);
    void SetErrorText(const char* controlIdText, const char* message);
    void ShowErrorScript(const char* message);

    // Enable and disable scripts collected into enablectls().
    void ScriptEnableByCheck(int firstId, int lastId, int checkBoxId);
    void ScriptEnableByCheckAlt(int id, int checkBoxId);
    void ScriptKeepDisabled(int id, int checkBoxId);
    void ScriptEnableBySelection(int id, int selectId, const int* enableIndexes, const int* disableIndexes);

    // The form around Build's rows.
    void WriteBody();

    const char* okCaption = kWebDefaultOkCaption;
    const char* cancelCaption = kWebDefaultCancelCaption;
    LWebButton* buttons = nullptr;
    LStringShortTemplate<char> heading;
    LStringTreeMap tooltips;
    LStringLongTemplate<char> validateScript;
    LStringLongTemplate<char> enableScript;
    LStringLongTemplate<char> errorText;
    int invalidControl = kWebNoInvalidControl;
    LStringLongTemplate<char> invalidText;
    unsigned focusControl = 0;
    int widthPercent = 0;
    int buttonRowCheckBox = 0;
    LStringShortTemplate<char> buttonRowCheckBoxCaption;
    bool buttonsAtTop = true;
    bool redirected = false;
    bool inSubmit = false;
    bool timeZoneFieldAdded = false;

protected:
    // The text/plain reply of a submit: header (with any extra header lines) and script.
    void SendSubmitReply();

private:
    void SetParameter(const char* name, const char* text);
    void WriteReturnAddresses();
};

// The radio group parameter ("rbg%d") of a radio button id.
void LWebRadioGroupName(int id, char* out260);
