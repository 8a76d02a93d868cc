#pragma once
// The framed page of a list of documents: tabs (recorded, drafts, all, recurring), a row
// of sub-links and the period filter's date scripts. Connection thread only.
#include "app/webpages/LWebListPage.h"
#include "framework/core/LStringLongTemplate.h"

class LWebDocumentListPage : public LWebPage {
public:
    LWebDocumentListPage(LWebRequest& request, const char* title);
    void Process() override;
    bool CheckAccess() override;

    const LWebTab* tabs = nullptr;
    const LWebTab* subLinks = nullptr;
    LStringLongTemplate<char> pageScript;
};

// The date scripts of the document lists (with the browser's time zone in "gmtzone").
void WebListPageIncludeScripts(LWebPage& page);
