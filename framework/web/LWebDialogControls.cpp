// The control writers of a dialog: one labelled or spanning table row each.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "framework/web/LWebDialog.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {
// Height in pixels of one spacer line; AddSpacer multiplies by it, so 1.5 lines become 24.
constexpr int kSpacerLineHeight = 16;
}

// Opens a table row and leaves its cell open for the caller, who finishes with EndRow. A spanning
// row has one cell over both columns; otherwise this is the label cell, and the caller writes the
// "</td><td>" that leads to the control.
void LWebDialog::BeginRow(int id, bool spanning, int height) {
    if (id == invalidControl) {
        // The message gets a row of its own above the control that failed. The height is not
        // applied in this branch, and only a spanning row is tinted.
        Printf("<tr><td colspan=2><font id=invalidTag color=#a00000>%H</font></td></tr>", invalidText.GetText());
        Write(spanning ? "<tr bgcolor=#ffe0e0><td colspan=2>" : "<tr><td>");
    } else if (height <= 0) {
        Write(spanning ? "<tr><td colspan=2>" : "<tr><td>");
    } else {
        // Both formats take exactly one number, so the same argument fits whichever is chosen.
        Printf(spanning ? "<tr><td colspan=2 height=%d>" : "<tr><td height=%d>", height);
    }
}

// Leaves the label cell empty, so that what follows lines up with the controls in the second
// column.
void LWebDialog::BeginControlCell(int id) {
    BeginRow(id, false, 0);
    Write("</td><td>");
}

void LWebDialog::AddTextField(int id, const char* label, int size) { AddTextFieldEx(id, label, nullptr, size); }

// The number id is both the element's id, which the label's "for" points to, and the name the
// browser posts the value under. The space before attributes is written only when there are some,
// as they follow the quoted title directly.
void LWebDialog::AddTextFieldEx(int id, const char* label, const char* attributes, int size) {
    BeginRow(id, false, 0);
    // Attributes are the page's own markup, never outside input.
    Printf("<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' size=%d title='%H'%s%s>", id,
           label, id, id, GetValue(id), size, GetControlTitle(id), attributes && *attributes ? " " : "",
           attributes ? attributes : "");
    EndRow();
}

// Same row as a text field, but the browser masks the characters.
void LWebDialog::AddPasswordField(int id, const char* label, int size) {
    BeginRow(id, false, 0);
    Printf("<label for=%d>%H</label></td><td><input id=%d name=%d type=password value='%H' size=%d title='%H'>", id,
           label, id, id, GetValue(id), size, GetControlTitle(id));
    EndRow();
}

// With type=email the browser checks the form of the address before it submits; a post can still
// arrive without that check.
void LWebDialog::AddEmailField(int id, const char* label, int size) {
    BeginRow(id, false, 0);
    Printf("<label for=%d>%H</label></td><td><input id=%d name=%d type=email value='%H' size=%d title='%H'>", id,
           label, id, id, GetValue(id), size, GetControlTitle(id));
    EndRow();
}

// The field is readonly rather than disabled because browsers leave disabled inputs out of the
// post, while a readonly one is still sent.
void LWebDialog::AddReadOnlyField(int id, const char* label, int size) {
    BeginRow(id, false, 0);
    Printf("<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' readonly size=%d "
           "style='background-color:#cccccc;' title='%H'>",
           id, label, id, id, GetValue(id), size, GetControlTitle(id));
    EndRow();
}

void LWebDialog::AddDateField(int id, const char* label) {
    IncludeDateScripts();
    BeginRow(id, false, 0);
    WriteDateField(id, label, GetValue(id), GetControlTitle(id));
    EndRow();
}

// Writes the text between the textarea tags. It is escaped so that a value containing
// "</textarea>" cannot end the element early. GetValue must not return null here, as its first
// byte is read at once.
void LWebDialog::WriteTextAreaValue(int id) {
    const char* value = GetValue(id);
    if (!*value) return;
    LStringLongTemplate<char> escaped;
    LWebHtmlEscape(escaped, value);
    Write(escaped.GetText());
}

// With cols of 0 or less the attribute is left out and the browser picks the width.
void LWebDialog::AddTextArea(int id, const char* label, int rows, int cols) {
    BeginRow(id, false, 0);
    if (cols > 0)
        Printf("<label for=%d>%H</label></td><td><textarea name=%d id=%d rows=%d title='%H' cols=%d "
               "style='overflow-y:auto'>",
               id, label, id, id, rows, GetControlTitle(id), cols);
    else
        Printf("<label for=%d>%H</label></td><td><textarea name=%d id=%d rows=%d title='%H' style='overflow-y:auto'>",
               id, label, id, id, rows, GetControlTitle(id));
    WriteTextAreaValue(id);
    // Whatever stands between the two textarea tags is part of the value, so no spaces or line
    // breaks for layout may be added around it.
    Write("</textarea>");
    EndRow();
}

void LWebDialog::AddReadOnlyTextArea(int id, int rows) {
    BeginRow(id, true, 0);
    Printf("<textarea cols=100%% readonly id=%d name=%d rows=%d title='%H' "
           "style='background-color:lightgrey;overflow-y:auto'>",
           id, id, rows, GetControlTitle(id));
    WriteTextAreaValue(id);
    Write("</textarea>");
    EndRow();
}

// Writes the box without a row, so it can also be set into a cell the caller has opened. Any
// non-empty value ticks it, even "0". With enables set, a click calls enablectls(), which
// WriteBody defines only when enableScript has text.
void LWebDialog::WriteCheckBox(int id, const char* label, bool enables) {
    Printf("<label><input type=checkbox title='%H' id=%d name=%d%s%s>%H</label>", GetControlTitle(id), id, id,
           *GetValue(id) ? " checked" : "", enables ? " onclick='enablectls()'" : "", label);
}

void LWebDialog::AddCheckBox(int id, const char* label, bool enables) {
    BeginRow(id, true, 0);
    WriteCheckBox(id, label, enables);
    EndRow();
}

// Radios are grouped by id / 100: 1201 and 1205 both get the name rbg12 and exclude each other.
// The ids of one group must therefore share their hundred, and no other group may use it. The
// browser posts the id of the chosen button as the value. Without asRow the caller supplies the
// row and cell.
void LWebDialog::AddRadio(int id, const char* label, bool enables, bool disabled, bool asRow) {
    if (asRow) BeginRow(id, true, 0);
    Printf("<label><input type=radio title='%H' name=rbg%d id=%d value=%d%s%s%s>%H</label>", GetControlTitle(id),
           id / 100, id, id, IsRadioChecked(id) ? " checked" : "", enables ? " onclick='enablectls()'" : "",
           disabled ? " disabled" : "", label);
    if (asRow) {
        Write("</td><td>");
        EndRow();
    }
}

// Writes a list from two parallel arrays, each ended by a null pointer; the shorter one sets the
// length. Each option posts its index and text together, such as "2$EUR". With a label but without
// asRow, the caller must already have opened the label cell.
void LWebDialog::AddSelect(int id, const char* label, const char* const* captions, const char* const* valueTexts,
                           bool asRow, const char* attributes) {
    bool labelled = label && *label;
    if (asRow) BeginRow(id, !labelled, 0);
    const char* extra = attributes ? attributes : "";
    if (labelled)
        Printf("<label for=%d>%H</label></td><td><select id=%d name=%d title='%H' %s>", id, label, id, id,
               GetControlTitle(id), extra);
    else
        Printf("<select id=%d name=%d title='%H' %s>", id, id, GetControlTitle(id), extra);
    const char* current = GetValue(id);
    // A current value of "$EUR" selects by text, ignoring case. Anything else is read as an index:
    // "2" and a posted "2$EUR" both give 2, since strtol stops at the '$', and an empty value
    // gives 0, the first option.
    const char* wantedText = current[0] == '$' ? current + 1 : nullptr;
    long wantedIndex = wantedText ? -1 : strtol(current, nullptr, 10);
    // If either array is null the list stays empty, but the select element is still complete.
    for (int i = 0; captions && valueTexts && captions[i] && valueTexts[i]; i++) {
        bool selected = wantedText ? strcasecmp(valueTexts[i], wantedText) == 0 : i == wantedIndex;
        Printf("<option value='%d$%H'%s>%H</option>", i, valueTexts[i], selected ? " selected" : "", captions[i]);
    }
    Write("</select>");
    if (asRow) EndRow();
}

// The captions serve as value texts too, so a third entry "Net" posts "2$Net".
void LWebDialog::AddDropDown(int id, const char* label, const char* const* captions, bool asRow,
                             const char* attributes) {
    AddSelect(id, label, captions, captions, asRow, attributes);
}

void LWebDialog::AddBoldText(const char* text) {
    BeginRow(kWebNoControl, true, 0);
    Printf("<b>%H</b>", text);
    EndRow();
}

void LWebDialog::AddStaticText(const char* text) {
    BeginRow(kWebNoControl, true, 0);
    Printf("%H", text);
    EndRow();
}

void LWebDialog::AddLink(int id, const char* url, const char* text) {
    BeginControlCell(id);
    Printf("<font size=-2><a id=%d name=%d href='%H' title='%H'>%H</a></font>", id, id, url, GetControlTitle(id), text);
    EndRow();
}

// The named target makes the browser reuse one second window for all links of this kind.
void LWebDialog::AddLinkNewWindow(int id, const char* url, const char* text) {
    BeginControlCell(id);
    Printf("<font size=-2><a id=%d name=%d href='%H' title='%H' target=t2>%H</a></font>", id, id, url,
           GetControlTitle(id), text);
    EndRow();
}

// Half a line gives 8 pixels. The product is cut to a whole number, and at 0 or below BeginRow
// writes a plain row without a height.
void LWebDialog::AddSpacer(double lines) {
    BeginRow(kWebNoControl, false, int(lines * kSpacerLineHeight));
    Write("</td><td>");
    EndRow();
}

// Opens a nested table inside a spanning row; rows added from here on go into it until EndGroup
// closes it, so the two calls must be paired.
void LWebDialog::BeginGroup(const char* legend) {
    Printf("<tr><td colspan=2><fieldset><legend>&nbsp;%H&nbsp;</legend><table>", legend);
}

void LWebDialog::EndGroup() { Write("</table></fieldset></td></tr>"); }

// Takes a name as text instead of a control number. The input sits in a cell without padding
// because the dialog's content is table rows at this point.
void LWebDialog::AddHiddenField(const char* name, const char* text) {
    Printf("<tr><td style='padding:0px'><input name='%H' id='%H' type=hidden value='%H'></td></tr>", name, name, text);
}

void LWebDialog::AddHiddenIntField(const char* name, long n) {
    Printf("<tr><td style='padding:0px'><input name='%H' id='%H' type=hidden value=%ld></td></tr>", name, name, n);
}
