/*
 * Prints select, date and button controls into a list page, with the decimal id as both id and
 * name. The date field and the inline button take their value back from the request parameter of
 * that name, while the select goes by the index the caller gives. A last function prints a script
 * that switches date buttons by name.
 */
#include "app/webpages/WebFilterControls.h"

#include <cstdio>

#include "framework/web/LWebPage.h"
#include "framework/web/LWebRequest.h"

namespace {

const char* ValueOf(LWebPage& page, int id) {
    char name[16];
    snprintf(name, sizeof name, "%d", id);
    return page.request.GetParam(name);
}

}  // namespace

// Attributes are the calling page's own text, never outside input.
void WebWriteSelect(LWebPage& page, int id, const char* label, const char* const* options, const char* attributes,
                    int selectedIndex) {
    page.Printf("%H&nbsp;<select id=%d name=%d %s>", label, id, id, attributes ? attributes : "");
    for (int i = 0; options && options[i]; i++) {
        // URL-encoded first, HTML-escaped after: "R&D" at index 1 gets the value "1$R%26D". Form
        // decoding leaves that inner encoding in place, so whoever reads the text part has to undo
        // it.
        LStringLongTemplate<char> encoded;
        encoded.AppendFormat("%U", options[i]);
        page.Printf("<option value=\"%d$%H\"%s>%H</option>", i, encoded.GetText(), i == selectedIndex ? " selected" : "",
                    options[i]);
    }
    page.Write("</select>");
}

void WebWriteDateInput(LWebPage& page, int id, const char* label, const char* attributes, bool enabled, int size) {
    char buttonName[32];
    // The suffix keeps the button's name apart from the input's: id 12 gives "12_datepick".
    snprintf(buttonName, sizeof buttonName, "%d_datepick", id);
    page.Printf("%H&nbsp;<input type=text %s name=%d id=%d value=\"%H\" maxlength=15 size=%d style=\"font-family: "
                "Arial,sans-serif; font-size: 10pt;\"%s>&nbsp;<button name=%s type=button style=\"position: relative; "
                "bottom: -4;\" onclick=\"javascript:NewCalendar(event, '%d')\"><img src=\"cal.gif\" width=16 "
                "height=16 border=0 alt=\"%H\"%s title=\"%H\"></button>",
                label, attributes ? attributes : "", id, id, ValueOf(page, id), size,
                enabled ? "" : " disabled=\"disabled\"", buttonName, id, "クリックして日付を選択",
                enabled ? "" : " disabled=\"disabled\"", "クリックして日付を選択");
}

void WebWriteInlineButton(LWebPage& page, int id, const char* caption, const char* attributes) {
    page.Printf("&nbsp;<button id=\"%d\" name=\"%d\" value=\"%H\" type=button %s>%H</button>", id, id, ValueOf(page, id),
                attributes ? attributes : "", caption);
}

void WebWriteDateButtonsEnableScript(LWebPage& page, const char* name, bool enabled) {
    // The script runs as the browser parses it, so it must be written after the buttons it
    // switches; those further down the page keep their state.
    page.Printf("<script type=\"text/javascript\">\nvar dateButton = document.getElementsByName(\"%V\");\nfor (var i = "
                "0; i < dateButton.length; i++) dateButton[i].disabled = %s;\n</script>\n",
                name, enabled ? "false" : "true");
}
