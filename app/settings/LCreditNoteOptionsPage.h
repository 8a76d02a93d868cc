#pragma once
// The credit note page ("貸方票"): the three printed captions, the next number and its
// prefix, the notes and footer with their alignment and size, and the sample preview,
// in "Misc"/"CreditNote". Main thread.
#include "app/settings/DocumentPageBlocks.h"
#include "app/settings/LOptionsPage.h"

void LayoutCreditNotePage(LWindow* window, int x, int y, int withButtons);

class LCreditNoteOptionsPage : public LOptionsPage {
public:
    explicit LCreditNoteOptionsPage(LProfile* business);

    void OnInit() override;
    // A number outside 0 .. 2,000,000,000 is refused and nothing is stored.
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;

    LDocumentTitles titles;
};
