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

    LProfile* business;  // not owned
    const char* helpTopic = nullptr;
    int helpArticle = 0;
};

// Blanks at both ends, full-width ones included: text typed with the Japanese input
// method often carries an ideographic blank.
void TrimPageText(LStringLongTemplate<char>& text);
