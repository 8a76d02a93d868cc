/*
 * Writes what surrounds a page's content: the status, the document head, the header and the
 * closing tags. The User-Agent of the request decides between the full header table and a reduced
 * phone form. The pieces depend on their order, because several constants and helpers close an
 * element that the previous write left open. Top links and style text are inserted as they are,
 * whereas title and user go through %H.
 */
#include "framework/web/LWebFrame.h"

#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebResponse.h"

namespace {

// Starts by closing the title element, so the title text must be complete before this is written.
constexpr const char* kStyleSheets =
    "</title><link href=s.css type='text/css' rel=stylesheet><link href=print.css type='text/css' media=print "
    "rel=stylesheet>";
// Takes the row height in pixels, the font size in points and the text, the two sizes as strings.
// The row stays open for further cells.
constexpr const char* kHeaderApp =
    "<tr class=headerrow1 style='height: %spx'><td class=headerapp style='font-size: %spt; cursor: pointer; cursor: "
    "hand' onclick=\"document.location='main'\" title='クリックしてメインページへ移動'>%H</td>";

// Closes the first header row, adds the second and ends the table, so all cells of the first row
// must be written before. The user cell is left out when nobody is named.
void WriteSecondRow(LWebResponse& page, const char* user) {
    page.Printf("</tr><tr class=headerrow2><td class=headercopyright colspan=2>%s&nbsp;&nbsp;<a href='%H' "
                "target=_blank>Orvanta 請求書作成ソフト</a></td>",
                kWebVersionText, kWebMakerSiteUrl);
    if (user && *user) page.Printf("<td class=headeruser colspan=3>ログイン %H</td>", user);
    page.Write("</tr></table>");
}

}  // namespace

bool LWebRequestIsPhone(const LWebResponse& page) {
    return LWebIsMobileBrowser(page.request.GetHeader("User-Agent"));
}

void LWebWriteFrameHead(LWebResponse& page, const char* topLinksHtml, const char* title, const char* user,
                        const char* style) {
    // The status comes before any markup, as HTTP requires.
    page.WriteStatusHtml();
    page.Write("<html><head><meta charset='utf-8'><title>Orvanta");
    if (title && *title) page.Printf(" - %H", title);
    page.Write(kStyleSheets);
    if (style && *style) page.Printf("<style type='text/css'>%s</style>", style);
    bool hasLinks = topLinksHtml && *topLinksHtml;
    if (LWebRequestIsPhone(page)) {
        // The phone form ends the head here itself and returns before the header table, so user is
        // not shown and title appears only in the document's title.
        page.Write("<meta name='viewport' content='width=device-width'></head><body>");
        if (hasLinks)
            page.Printf("<div class=headernavlinks style='font-size: 16pt; line-height: 44px; margin-top: 3px'>%s</div>",
                        topLinksHtml);
        return;
    }
    page.Write("</head><body><table class=headertable border=0>");
    page.Printf(kHeaderApp, "44", "16", kWebProductName);
    page.Printf("<td class=headertitle>%H</td>", title ? title : "");
    if (hasLinks) page.Printf("<td class=headernavlinks>%s</td>", topLinksHtml);
    WriteSecondRow(page, user);
    page.Write("<br>");
}

// On a phone the table has a single row, where the page title takes the place of the product name;
// the name is used only when there is no title.
void LWebWriteHeaderTable(LWebResponse& page, const char* topLinksHtml, const char* title, const char* user) {
    page.Write("<table class=headertable style='border-bottom: #bbbbbb 1px solid;'>");
    bool hasLinks = topLinksHtml && *topLinksHtml;
    if (LWebRequestIsPhone(page)) {
        page.Printf(kHeaderApp, "24", "10", title && *title ? title : kWebProductName);
        if (hasLinks) page.Printf("<td class=headernavlinks>%s</td>", topLinksHtml);
        page.Write("</tr></table>");
        return;
    }
    page.Printf(kHeaderApp, "44", "16", kWebProductName);
    page.Printf("<td class=headertitle>%H</td>", title ? title : "");
    if (hasLinks) page.Printf("<td class=headernavlinks>%s</td>", topLinksHtml);
    WriteSecondRow(page, user);
    page.Write("<br>");
}

void LWebEndHtml(LWebResponse& page) { page.Write("</body></html>"); }
