#pragma once
// A page of the Options dialog: a preferences page that edits one business and opens
// its own help (a help topic, or an article of the knowledge base). Main thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LPreferencesPage.h"

class LProfile;

class LOptionsPage : public LPreferencesPage {
public:
    explicit LOptionsPage(LProfile* business) : business(business) {}

    void OnHelp() override;
    // Shows again what is stored, for a page whose values something outside the dialog
    // may have changed while it was open. Most pages have nothing to do.
    virtual void ShowStoredAgain() {}
    // The business's unit of length has just changed from oldUnits (0 millimetres, 1
    // inches) while the dialog is open: a page that shows lengths shows what it holds,
    // typed values included, in the new unit. Nothing is stored.
    virtual void ShowLengthsIn(int oldUnits) {}

    LProfile* business;  // not owned
    // Built while the record store refused a folder: what the page shows may not be what
    // is stored, so the dialog never saves it; it is built again once the folders are
    // made private.
    bool filledWhileRefused = false;
    const char* helpTopic = nullptr;
    int helpArticle = 0;
};

// Blanks at both ends, full-width ones included: text typed with the Japanese input
// method often carries an ideographic blank.
void TrimPageText(LStringLongTemplate<char>& text);
