// The form around a dialog's rows: error display, control table, button rows, return
// addresses and the token, then the collected scripts.
#include <cstring>

#include "framework/web/LWebDialog.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebFrame.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {
// Holds the whole style attribute, so it is inserted into a tag as it is.
constexpr const char* kButtonStyle = "style='font-family: Arial,sans-serif; font-size: 10pt;'";
}

// Writes the page in one pass, from the head to the closing tags. Build adds the dialog's own rows
// in the middle, and the scripts go out last so that everything appended on the way is included.
void LWebDialog::WriteBody() {
    bool phone = LWebRequestIsPhone(*this);
    WriteHead();
    IncludeScriptFile("ajax.js");
    WriteControlScripts();
    if (!errorText.IsEmpty())
        Printf("<div id=errorTag class=centerwrapper style='text-align:center'><div style='color:#a00000; "
               "font-weight:bold; padding:0px 12px;'>%H</div></div><br>",
               errorText.GetText());
    Write("<div class=centerwrapper>");
    // A phone gets a plain block; otherwise a one-row table holds the form, so that a side column
    // can stand beside it.
    if (phone) Write("<div id=dialogcontainer style='width:100%;'>");
    else Write("<table id=dialogcontainer border=0 style='margin:auto; text-align:left'><tr><td>");
    // With a validateScript the handler calls validatedata() first, and a false result stops the
    // submit before CmSubmit runs. The script is tested here, before Build, so it must be set by
    // then for the check to be hooked in.
    Printf("<form id=dialogform action='%H' method=post style='width:100%%' onsubmit='return (%sCmSubmit())'>",
           request.path, validateScript.IsEmpty() ? "" : "validatedata() && ");
    bool headingRow = false;
    if (phone) {
        Write("<table id=controltable style='border:0px;'>");
    } else {
        if (widthPercent > 0) Printf("<table id=controltable style='border:#bbbbbb 1px solid; width:%d%%'>", widthPercent);
        else Write("<table id=controltable style='border:#bbbbbb 1px solid; width:auto'>");
        if (!heading.IsEmpty()) {
            // The row stays open after the heading so the top buttons can share it; without them
            // the heading spans both columns.
            Printf("<tr class=dc><td%s>%H</td>", buttonsAtTop ? "" : " colspan=2", heading.GetText());
            headingRow = true;
        }
    }
    // At the top only cells are written, without a row tag of their own.
    if (buttonsAtTop) WriteButtonRow("top");
    if (headingRow) Write("</tr>");
    bool topBorder = buttonsAtTop && heading.IsEmpty();
    Printf("<tr style='background-color:#fbfbfb;'><td colspan=2 style='%sborder-bottom: 1px solid #bbbbbb;'><table "
           "border=0>",
           topBorder ? "border-top: 1px solid #bbbbbb; " : "");
    // The rows land in the inner table opened just above, which is why the control writers start
    // with a row tag.
    Build();
    Write("</table></td></tr>");
    WriteButtonRow("bottom");
    // The bottom button row leaves its last cell open; the hidden fields go into it, and the next
    // Write closes it.
    WriteReturnAddresses();
    Write("</td></tr></table></form>");
    // Outside a phone only the cell is closed here, as the side column still belongs to the same
    // row.
    Write(phone ? "</div>" : "</td>");
    if (sideColumnPercent > 0 && !phone) {
        Printf("<td style='vertical-align:top; width:%d%%;'>", sideColumnPercent);
        WriteSideColumn();
        Write("</td>");
    }
    if (!phone) Write("</tr></table>");
    Write("</div>");
    // Besides reacting to clicks, the function runs once on load, so the controls start in the
    // state that fits their values. This is read after Build, which may thus still add to
    // enableScript.
    if (!enableScript.IsEmpty())
        AppendScriptFormat("function enablectls() {%s\n}\nLAddEventListener(window, 'onload', enablectls);",
                           enableScript.GetText());
    // The final "return true" means the script only has to return false when something is wrong.
    if (!validateScript.IsEmpty()) AppendScriptFormat("function validatedata() {%s\nreturn true;}\n", validateScript.GetText());
    // Zero means no control gets the focus. The short timer lets the other load handlers finish
    // first.
    if (focusControl != 0)
        AppendScriptFormat("LAddEventListener(window, 'onload', function() {setTimeout('document.getElementById(%u).focus();', "
                           "1)});",
                           focusControl);
    WriteScripts();
    LWebEndHtml(*this);
}

// Chooses where OK and Cancel lead and keeps both in hidden fields for the post. OK takes the onok
// parameter, else the Referer's path, else "main"; Cancel takes oncancel, else the same address as
// OK.
void LWebDialog::WriteReturnAddresses() {
    // Only addresses inside the application are carried on; a Referer of this host counts
    // by its path.
    LStringShortTemplate<char> onok, oncancel, refererPath;
    const char* okParam = request.GetParam("onok");
    if (*okParam) {
        // A parameter that is refused leads to "main"; the Referer is not tried then.
        LWebSafeReturnUrl(okParam, "main", onok);
    } else {
        // A Referer of another host leaves the path empty, which the next call refuses and
        // replaces with "main".
        LWebRefererPath(request.GetHeader("Referer"), request.GetHeader("Host"), refererPath);
        LWebSafeReturnUrl(refererPath, "main", onok);
    }
    const char* cancelParam = request.GetParam("oncancel");
    if (*cancelParam) LWebSafeReturnUrl(cancelParam, "main", oncancel);
    else oncancel.Set(onok);
    Printf("<input type=hidden name=onok value='%H'>", onok.GetText());
    Printf("<input type=hidden name=oncancel value='%H'>", oncancel.GetText());
    // Without a session there is no token to write.
    if (request.HasSession()) Printf("<input type=hidden name=%s value='%H'>", kWebTokenName, LWebSessionToken(request));
}

// Writes the OK and Cancel buttons for "top" or "bottom". Only the bottom row opens its own table
// row, and only it carries the check box and the extra buttons.
void LWebDialog::WriteButtonRow(const char* position) {
    bool top = strcmp(position, "top") == 0;
    bool below = !top;
    if (below) Write("<tr>");
    bool extraButtons = below && buttons;
    // An account that may store nothing here is not offered the buttons that would: they
    // stand disabled, and only Cancel answers.
    const char* locked = SubmitPermitted() ? "" : " disabled data-locked";
    if (okCaption || cancelCaption) {
        const char* checkBoxFormat =
            "<label style='vertical-align: middle;'><input type=checkbox title='%H' id=%d%H name=%d%s%s style='vertical-align: "
            "middle;'/>%H</label>";
        // With extra buttons an inner table is used: OK and Cancel stand in a right cell two rows
        // high, and the extra buttons fill the second row's left cell.
        if (extraButtons) {
            Write("<td colspan=2 style='padding:0px'><table class=submittable><tr style='vertical-align:bottom'><td></td><td "
                  "rowspan=2 style='text-align:right;'>");
            if (buttonRowCheckBox) {
                Write("<div style='font-size:x-small;'>");
                // The position is joined to the element's id but not to its name: control 40 gets
                // id "40bottom" and posts as "40".
                Printf(checkBoxFormat, GetControlTitle(buttonRowCheckBox), buttonRowCheckBox, position, buttonRowCheckBox,
                       *GetValue(buttonRowCheckBox) ? " checked" : "", "", buttonRowCheckBoxCaption.GetText());
                Write("</div>&nbsp;");
            }
        } else if (below && buttonRowCheckBox) {
            Write("<td style='font-size:x-small;'>");
            Printf(checkBoxFormat, GetControlTitle(buttonRowCheckBox), buttonRowCheckBox, position, buttonRowCheckBox,
                   *GetValue(buttonRowCheckBox) ? " checked" : "", "", buttonRowCheckBoxCaption.GetText());
            Write("</td><td style='text-align:right;'>");
        } else {
            Printf("<td %sstyle='text-align:right;'>", below ? "colspan=2 " : "");
        }
        if (okCaption) {
            // The two rows use different ids because both can be on one page.
            Printf("<input type=submit name=submit value='%H' id=%d onclick='document.pressed=this.value' %s%s>", okCaption,
                   top ? kWebOkTopId : kWebOkBottomId, kButtonStyle, locked);
            // Carries the OK caption even when the post names no button, as when a script submits
            // the form. Written only below, so it occurs once.
            if (below) Printf("<input type=hidden name=submitdef value='%H'>", okCaption);
        }
        // Does not receive the locked attributes, so it can be pressed in either case.
        if (cancelCaption)
            Printf("&nbsp;<input type=submit name=submit value='%H' id=%d onclick='document.pressed=this.value' %s>",
                   cancelCaption, top ? kWebCancelTopId : kWebCancelBottomId, kButtonStyle);
        if (extraButtons) Write("</td></tr><tr><td style='text-align:left;'>");
    } else {
        Write("<td style='text-align:left;'>");
    }
    // A button whose attributes bring their own onclick does not get the standard one, since an
    // element keeps only one such attribute.
    if (below && buttons) {
        for (LWebButton* button = buttons; button; button = button->next)
            // attributes are the page's own markup (a confirm question is escaped when added).
            Printf("<input type=submit name=submit value='%H'%s %s %s%s>", button->caption,
                   strstr(button->attributes, "onclick=") ? "" : " onclick='document.pressed=this.value'",
                   kButtonStyle, button->attributes, locked);
        Write("&nbsp;</td><td style='text-align:right;'>");
    }
    // Closes the inner table and opens a fresh cell, so the caller finds an open cell whichever
    // branch ran.
    if (extraButtons && (okCaption || cancelCaption)) Write("</table></td></tr><tr><td>");
}
