#pragma once
// The print views of the documents: the finished document under a button bar fixed at
// the top (the recorded message, print, a new document of the kind, the kind's list,
// main), hidden when printing. A kind names its texts and addresses once.
// Connection thread only.
#include "framework/core/LStringLongTemplate.h"
#include "framework/web/LWebPage.h"

class LProfile;

struct LPrintViewKind {
    const char* messageRecord;  // the Misc record holding "NotesText" and "FooterText"
    const char* recordedWord;   // "Invoice" in "Invoice <id> has been successfully recorded."
    const char* editorPath;     // "invoiceprop"
    const char* newCaption;
    const char* newButtonId;
    const char* listPath;  // "invoicelist"
    const char* listCaption;
    const char* listButtonId;
    // Renders the document of the request's "key" for the page's Build; a kind that
    // builds its page itself leaves it null.
    void (*render)(LProfile& profile, const char* id, const char* messageHtml, LStringLongTemplate<char>& html,
                   bool withLogo);
};

class LDocumentPrintViewPage : public LWebPage {
public:
    LDocumentPrintViewPage(LWebRequest& request, const LPrintViewKind& kind);
    bool CheckAccess() override;
    void WriteHead() override;
    // The kind's document with the business's message, then the bar.
    void Build() override;

protected:
    // The business's notes and footer of the kind as HTML (escaped, "\r" as "<br>").
    void ReadMessage(LProfile& profile, LStringLongTemplate<char>& message);
    // The document as it is (no formatter sees its text), then the button bar.
    void WriteDocumentAndBar(const char* documentHtml);

    const LPrintViewKind& kind;
};

// The print view of a kind that needs nothing beyond its table.
template <const LPrintViewKind& Kind>
class LKindPrintViewPage : public LDocumentPrintViewPage {
public:
    explicit LKindPrintViewPage(LWebRequest& request) : LDocumentPrintViewPage(request, Kind) {}
};

// Answers a request with the plain print view of the kind.
void WebProcessPrintView(LWebRequest& request, const LPrintViewKind& kind);
