#pragma once
// The quick start: a business without a company name is set up in a short wizard (name,
// currency when it has none, the details printed on documents, and for Canada the
// province whose taxes apply). Each page stores its answers in the business's Misc
// records when the user moves on. Its country page is also the one page of the tax
// reset wizard. Main thread.
#include "framework/gui/LWizard.h"
#include "framework/gui/LWizardPage.h"

class LProfile;

// Control ids of the pages.
enum : int {
    kQuickStartWelcomeId = 34600,
    kQuickStartNamePromptId = 34602,
    kQuickStartNameId = 34605,
    kQuickStartCurrencyPromptId = 39601,
    kQuickStartSymbolLabelId = 39605,
    kQuickStartSymbolId = 39604,
    kQuickStartCurrencyNameLabelId = 39607,
    kQuickStartCurrencyNameId = 39606,
    kQuickStartDetailsPromptId = 35600,
    kQuickStartAddressLabelId = 35603,
    kQuickStartAddressId = 35602,
    kQuickStartContactLabelId = 35605,
    kQuickStartContactId = 35604,
    kQuickStartRegionListId = 37601,
    kQuickStartRegionLabelId = 37602,
    kQuickStartCountryListId = 38601,
    kQuickStartCountryLabelId = 38602,
    kQuickStartProvinceListId = 38604,
    kQuickStartProvinceLabelId = 38605,
};

constexpr char kQuickStartDefaultName[] = "[会社名を変更]";

// A page of the quick start: the business it sets up, its help topic and its first
// field, which has the focus whenever the page opens (the user types at once, and Return
// goes on to the next page).
class LQuickStartPage : public LWizardPage {
public:
    LQuickStartPage(LProfile& profile, const char* helpTopic, int firstField)
        : m_profile(profile), m_helpTopic(helpTopic), m_firstField(firstField) {}
    void OnHelp() override;
    void OnPageActivate() override;

protected:
    LProfile& m_profile;
    const char* m_helpTopic;
    int m_firstField;
};

class LQuickStartCompanyPage : public LQuickStartPage {
public:
    explicit LQuickStartCompanyPage(LProfile& profile) : LQuickStartPage(profile, "startup", kQuickStartNameId) {}
    void OnInit() override;
    bool OnOK() override;
};

class LQuickStartCurrencyPage : public LQuickStartPage {
public:
    explicit LQuickStartCurrencyPage(LProfile& profile) : LQuickStartPage(profile, "startup", kQuickStartSymbolId) {}
    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
};

class LQuickStartDetailsPage : public LQuickStartPage {
public:
    explicit LQuickStartDetailsPage(LProfile& profile) : LQuickStartPage(profile, "startup", kQuickStartAddressId) {}
    void OnInit() override;
    bool OnOK() override;
};

class LQuickStartRegionPage : public LQuickStartPage {
public:
    explicit LQuickStartRegionPage(LProfile& profile) : LQuickStartPage(profile, "startup", kQuickStartRegionListId) {}
    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
};

class LQuickStartCountryPage : public LQuickStartPage {
public:
    explicit LQuickStartCountryPage(LProfile& profile)
        : LQuickStartPage(profile, "startwizardtax", kQuickStartCountryListId) {}
    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;

private:
    void UpdateProvinces();
};

class LQuickStartWizard : public LWizard {
public:
    explicit LQuickStartWizard(LProfile& profile) : profile(profile) {}
    LProfile& profile;
};

// Runs the wizard over the window of parentView; true when it was finished. Whatever
// the outcome the business gets a name, a sales person for the user and its display
// options.
bool RunQuickStartWizard(LProfile& profile, LViewHandle parentView);
// The one-page wizard "税率をリセット": the business's taxes from a chosen country (and
// Canadian province). True when it was finished.
bool RunTaxResetWizard(LProfile& profile, LViewHandle parentView);
void AddQuickStartCountryPage(LWizard& wizard, LQuickStartCountryPage& page);
// The country's defaults in Misc/Options, Tax, Invoice and Order ("" applies the
// neutral ones).
void ApplyBusinessCountryDefaults(LProfile& profile, const char* country);
