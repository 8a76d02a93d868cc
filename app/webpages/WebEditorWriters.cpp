/*
 * Prints the form controls of the editors straight into the page, taking each control's current
 * value and title from the page by its numeric id. Option values are written as index, "$" and
 * text, and a control's value picks its option by index or by "$" and text. The attributes strings
 * are inserted as raw markup, unlike labels and values, so they must be ready HTML.
 */
#include "app/webpages/WebEditorWriters.h"

#include <cstdlib>
#include <cstring>

#include "framework/web/LWebDialog.h"

namespace {

// The "%d$%H" options; a "$text" value selects by text (case-sensitive), any other by index.
void WriteOptions(LWebDialog& page, int id, const char* const* options) {
    // "$Net" is compared with the option texts; "2$Net", the form in which an option posts back,
    // goes through strtol, which stops at "$" and gives index 2. An empty value gives -1, which
    // marks nothing.
    const char* current = page.GetValue(id);
    const char* text = current[0] == '$' ? current + 1 : nullptr;
    long index = text ? -1 : (*current ? strtol(current, nullptr, 10) : -1);
    for (int i = 0; options && options[i]; i++) {
        bool selected = text ? strcmp(options[i], text) == 0 : i == index;
        page.Printf("<option value=\"%d$%H\"%s>%H</option>", i, options[i], selected ? " selected" : "", options[i]);
    }
}

}  // namespace

void WebWriteItemCell(LWebDialog& page, const char* alignment, int id, const char* const* options,
                      const char* attributes, int widthEm, bool editable, bool hidden) {
    page.Printf("<td align=%s valign=middle class=hltd%s>", alignment, hidden ? " style=display:none;" : "");
    if (editable) {
        // Both forms leave the input tag open: the options attribute, then the value and the
        // closing bracket, follow below.
        if (widthEm == -1)
            page.Printf("<input name=%d id=%d title=\"%H\" %s", id, id, page.GetControlTitle(id), attributes);
        else
            page.Printf("<input style=\"width:%dem\" name=%d id=%d title=\"%H\" %s", widthEm, id, id,
                        page.GetControlTitle(id), attributes);
        page.Write(" selectBoxOptions=\"");
        for (int i = 0; options && options[i]; i++) page.Printf(i ? ";%H" : "%H", options[i]);
        const char* value = page.GetValue(id);
        if (*value) page.Printf("\" value=\"%H\">", value);
        else page.Write("\">");
    } else {
        if (widthEm == -1)
            page.Printf("<select name=%d id=%d title=\"%H\" %s>", id, id, page.GetControlTitle(id), attributes);
        else
            page.Printf("<select style=\"width:%dem\" name=%d id=%d title=\"%H\" %s>", widthEm, id, id,
                        page.GetControlTitle(id), attributes);
        WriteOptions(page, id, options);
        page.Write("</select>");
    }
    page.Write("</td>");
}

void WebWriteTextField(LWebDialog& page, int id, const char* label, const char* attributes, int size, bool withValue) {
    // The row starts inside the label's cell, which is why the text closes a td it never opened.
    page.BeginRow(id, false, 0);
    if (withValue)
        page.Printf("%H</td><td><input id=\"%d\" name=\"%d\" type=\"text\" value=\"%H\" size=\"%d\" title=\"%H\" %s>",
                    label, id, id, page.GetValue(id), size, page.GetControlTitle(id), attributes);
    else
        page.Printf("%H</td><td><input id=\"%d\" name=\"%d\" type=\"text\" size=\"%d\" title=\"%H\" %s>", label, id, id,
                    size, page.GetControlTitle(id), attributes);
    page.EndRow();
}

// The frame is positioned so that list and text box stack at its corner. The box is 182px wide on
// a 200px list, which leaves 18px at the right where the list can still be clicked.
void WebWriteEditableSelectStyle(LWebDialog& page) {
    page.Write("<style>\n"
               ".select-editable { position:relative; background-color:white; border:solid grey 1px;  width:200px; "
               "height:18px; }\n"
               ".select-editable select { position:absolute; top:0px; left:0px; font-size:14px; border:none; "
               "width:200px; margin:0; }\n"
               ".select-editable input { position:absolute; top:0px; left:0px; width:182px; padding:1px; "
               "font-size:14px; border:none; }\n"
               ".select-editable select:focus, .select-editable input:focus { outline:none; }\n"
               "</style>\n");
}

void WebWriteEditableSelect(LWebDialog& page, int id, int textId, int divId, const char* label,
                            const char* const* options, bool disabled, const char* selectAttributes,
                            const char* inputAttributes) {
    page.BeginRow(id, false, 0);
    page.Printf("%H</td><td><div id=%d class=\"select-editable\" style=\"height:20px;\"><select id=%d name=%d "
                "title=\"%H\" %s %s>",
                label, divId, id, id, page.GetControlTitle(id), selectAttributes, disabled ? "disabled" : "");
    WriteOptions(page, id, options);
    page.Write("</select>");
    const char* value = page.GetValue(id);
    // The box shows what follows the first "$": "3$Acme" and "$Acme" both give Acme, while a bare
    // index gives an empty box.
    const char* dollar = strchr(value, '$');
    // When disabled, the list is not submitted by the browser, but the text box is only readonly
    // and still posts.
    page.Printf("<input type=\"text\" name=%d maxlength=%d id=%d value=\"%H\" %s %s/>", textId, 260, textId,
                dollar ? dollar + 1 : "", inputAttributes, disabled ? "readonly" : "");
    page.Write("</div>");
    page.EndRow();
}

void WebWriteEditableSelectScript(LWebDialog& page, int id, const char* functionName) {
    if (id != -1) page.enableScript.AppendFormat("createEditableSelect(document.getElementById(%d));\n", id);
    // 400 and 10 repeat kWebItemRowBase and kWebItemRowIds and must change with them: for j = 2
    // the base is 420 and the combos are 421 and 422. A quantity of -1 marks a deleted row; its TR
    // is only hidden, so its fields stay in the form and the later rows keep their ids.
    page.enableScript.Append(
        "var table = findTable();\n"
        "if (table) {\n"
        "for (var j = 0; j < parseInt(document.getElementById('iRowLength').value, 10); j++) {\n"
        "var base = 400 + 10 * j;\n"
        "createEditableSelect(document.getElementById(base + 1));\n"
        "createEditableSelect(document.getElementById(base + 2));\n"
        "var qty = document.getElementById(base);\n"
        "if (qty && qty.value == '-1') {var row = qty; while (row && row.tagName != 'TR') row = row.parentNode; "
        "if (row) row.style.display = 'none';}\n"
        "}\n"
        "}\n");
    // Written as a bare call, so the name must be a function the page defines; it comes last and
    // finds the deleted rows already hidden.
    page.enableScript.AppendFormat("%s();\n", functionName);
}

void WebWriteButton(LWebDialog& page, int id, const char* caption, const char* attributes) {
    page.Printf("<button id=%d name=%d value=\"%H\" type=button %s title=\"%H\">%H</button>", id, id, page.GetValue(id),
                attributes, page.GetControlTitle(id), caption);
}
