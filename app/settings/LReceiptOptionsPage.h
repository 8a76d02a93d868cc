#pragma once
// The receipt page ("領収書"): receipt paper with its logo height and margins, the
// three printed titles, numbering and comments of "Misc"/"Receipt" (the two margins in
// "Misc"/"Options"). Main thread.
#include "app/settings/DocumentOptionsPage.h"

enum : int {
    kReceiptSmallPaperId = 10002,
    kReceiptLogoHeightId = 10004,
    kReceiptMarginTopBottomId = 10008,
    kReceiptMarginSidesId = 10010,
    kReceiptTitleChooserId = 10015,
    kReceiptTitleInputId = 10017,
    kReceiptPrefixId = 10021,
    kReceiptNumberId = 10024,
    kReceiptNotesId = 10027,
    kReceiptFooterId = 10035,
    kReceiptPreviewId = 10042,
};

void LayoutReceiptPage(LWindow* window, int x, int y, int withButtons);

class LReceiptOptionsPage : public LDocumentOptionsPage {
public:
    explicit LReceiptOptionsPage(LProfile* business);
    void OnInit() override;
    // The paper lengths are checked in order (logo, sides, top and bottom); what was
    // stored before a refused one stays stored.
    bool OnOK() override;
    void UpdateControls() override;
    void ShowLengthsIn(int oldUnits) override;
};

// Reads a length typed in the business's unit: true with inches, false (and out
// untouched) when the text is no positive number. An empty text reads 0.
bool ReadPageLength(const LProfile& business, const char* text, double& inches);
// A stored length in inches as the business's unit shows it, two decimals.
void ShowPageLength(const LProfile& business, double inches, char (&out)[260]);
// The length in field id of page, typed in oldUnits (0 mm, 1 in), shown again in the
// business's unit; a text that is no length is left as typed (OK refuses it).
void ConvertPageLengthField(LWindow* page, const LProfile& business, int id, int oldUnits);
