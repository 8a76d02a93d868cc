#pragma once
// The Help menu's and the toolbar's links to pages outside the program: the product's
// and the maker's pages, the suggestion and bug-report forms, and the share dialogs of
// three social networks, all opened through OpenURL. Main thread.
#include <cstddef>

// Every host these links use, in one place.
struct WebLinkHosts {
    const char* mainSite;
    const char* secondSite;
    const char* forum;
    const char* facebook;
    const char* twitter;
    const char* linkedIn;
    const char* appStore;
    const char* facebookAppId;  // the program's public application id
};
extern const WebLinkHosts kWebLinkHosts;

constexpr size_t kUrlShortSize = 260;
constexpr size_t kTwitterUrlSize = 2048;
constexpr size_t kBugReportUrlSize = 8194;

// Letters, digits and ! - . _ ~ as they are, every other byte "%XX" (upper case); at
// most 259 characters: encoding stops where the next one does not fit (an escape may be
// cut). out holds 260 bytes.
void UrlEncodeShort(const char* text, char* out260);

// The product's home page, host first without a scheme, and its encoded form.
void ProductHomePage(char* out260);
void ProductHomePageEncoded(char* out260);

// The address a web command opens (9005..9035, see WebLinks.cpp); false for another
// command. out holds kBugReportUrlSize bytes.
bool MakeWebCommandUrl(int command, char* out);
// Opens it; false when the command is not a web command.
bool HandleWebCommand(int command);

// Opens the suggestion form with the text (9007 gives none), the whole address cut at
// 259 characters.
void OpenSuggestionPage(const char* text);
void MakeBugReportUrl(char* out8194);

// Share commands 9310 (Facebook), 9311 (Twitter), 9316 (LinkedIn), 9320 (the maker's
// Facebook page): the address into out (kTwitterUrlSize bytes); false for others.
bool MakeShareUrl(int command, char* out);

// The first-run thanks page, once per user (Settings/Thanks): the link parameters, the
// first run's seconds and active-ten-seconds count, and the referral data. False when
// it was opened before.
bool OpenThanksPage();
void MakeThanksPageUrl(char* out8194);

// The Help menu's links to pages of the maker, each a command from kHelpLinkFirstCommand.
struct LHelpLink {
    const char* title;
    const char* pageKey;
};
constexpr int kHelpLinkFirstCommand = 9021;
constexpr int kHelpLinkLastCommand = 9039;
struct LHelpLinks {
    const LHelpLink* table = nullptr;
    int count = 0;
    // Opens the link's page for its command; false for any other command.
    bool HandleHelpLink(int command) const;
};
// The links the application adds: the tutorial videos.
extern const LHelpLink kApplicationHelpLinks[1];
