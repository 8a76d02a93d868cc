/*
 * Writes a list page's tabs and, in a second table, the row of links under them, walking both
 * arrays up to their null url and giving phones larger text and taller rows.
 */
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebRequest.h"

void LWebPage::WriteNavigationBar(const LWebTab* tabs, const LWebTab* subLinks) {
    if (!tabs) return;
    bool phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    const char* padding = phone ? "line-height:44px; padding: 0px 2px;" : "padding: 2px 15px;";
    const char* font = phone ? "style='font-size:17pt' " : "";
    Write("<table id=navtable border=0 class=noprint><tr>");
    for (const LWebTab* tab = tabs; tab->url; tab++) {
        if (tab->active)
            Printf("<td class=activetab><div style='%s'><a href=%H %sclass=active>%H</a></div></td>", padding, tab->url,
                   font, tab->caption);
        else
            Printf("<td class=inactivetab><div style='%s'><a href=%H %sclass=inactive>%H</a></div></td>", padding,
                   tab->url, font, tab->caption);
    }
    // The second table is written even without sub-links; its cell is then an empty strip 10
    // pixels high.
    Write("</tr></table><table id=sublinktable border=0><tr class=subnavrow>");
    if (subLinks) {
        Write("<td>");
        // The separator goes before each link except the first, which is recognised by its address
        // in the array, so none trails at the end.
        for (const LWebTab* link = subLinks; link->url; link++)
            Printf("%s<a href='%H' class=subnavlink>%H</a>", link == subLinks ? "" : "&nbsp;|&nbsp;", link->url,
                   link->caption);
    } else {
        Write("<td style='height: 10px'>");
    }
    Write("</td></tr></table>");
}
