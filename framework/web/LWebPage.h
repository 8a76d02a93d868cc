#pragma once
// A page written inside the standard frame of the web access (header table with the
// product name, title, top links and user), with the date-picker scripts, redirects and
// the hook for AJAX control events. Connection thread only.
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/web/LWebResponse.h"

// One entry of a page's top link bar; a table of them ends with a null caption.
struct LWebTopLink {
    const char* url;
    const char* caption;
    bool newWindow;
};

// A tab of a navigation bar, and a link of the row under it; tables of them end with a
// null url.
struct LWebTab {
    const char* url;
    const char* caption;
    bool active;
};

class LWebPage : public LWebResponse {
public:
    LWebPage(LWebRequest& request, const char* title);
    ~LWebPage() override;

    void Process() override;
    // The default: a session, else the redirect to the logon page that comes back here.
    bool CheckAccess() override;
    virtual void OnAjaxEvent(int controlId, const char* controlIdText) {}
    virtual void WriteSideColumn() {}
    virtual void IncludeDateScripts();
    virtual void WriteDatePickerButton(int controlId);
    // The caller has opened the label cell.
    virtual void WriteDateField(int controlId, const char* label, const char* value, const char* tooltip);
    virtual void Redirect(const char* url);
    virtual void WriteHead();

    // The content frame around Build, the page's scripts and the end of the document.
    void WriteFramedBody();
    void AddTopLinks(const LWebTopLink* entries);
    // The tabs of a list page and the row of sub-links under them (subLinks may be null;
    // nothing at all without tabs). Urls are the page's own, captions are escaped.
    void WriteNavigationBar(const LWebTab* tabs, const LWebTab* subLinks);
    // Answers an AJAX control event ("isComAJAX" and "MainControlId"); true when it did.
    bool AnswerAjax();
    // The 302 to "logon" that brings the user back to this path and its parameters.
    void RedirectToLogon();
    void SetTitle(const char* text) { title.Set(text); }

    int sideColumnPercent = 0;
    LStringShortTemplate<char> title;
    LStringLongTemplate<char> topLinks;
};

// Where "ヘルプ" links lead: the url's last component without its extension names the
// help topic; the program may install its help-address maker (the default keeps the
// link inside the web folder).
using LWebHelpUrlMaker = void (*)(LStringLongTemplate<char>& out, const char* topic);
void LWebSetHelpUrlMaker(LWebHelpUrlMaker maker);
// The address a help link of that url ("help/<topic>.html") leads to.
void LWebHelpLinkUrl(const char* url, LStringLongTemplate<char>& out);
