#pragma once
// The logo page ("会社ロゴ"): the company logo's picture, copied into the shared
// Images folder ("Misc"/"Company" "LogoJpeg", "LogoImage"), and the height it prints at
// ("Misc"/"Invoice" "LogoHeight", inches), with a preview at that height. Main thread.
#include "app/settings/LOptionsPage.h"
#include "framework/gui/LImageViewControl.h"

class LDecimalInputControl;

enum : int {
    kLogoFileId = 10001,
    kLogoBrowseId = 10003,
    kLogoHeightId = 10004,
    kLogoHeightLabelId = 10005,
    kLogoPreviewId = 10006,
};

void LayoutLogoPage(LWindow* window, int x, int y, int withButtons);

// Test seam: the tests answer the logo's open panel.
// The open panel the browse button runs; tests answer it here (null: the real panel).
using LogoFileChooser = bool (*)(LWindow* page, char* path260);
void LogoPageSetFileChooser(LogoFileChooser chooser);
void LogoPageSetFileChooserIfNone(LogoFileChooser chooser);

class LLogoOptionsPage : public LOptionsPage {
public:
    explicit LLogoOptionsPage(LProfile* business);
    ~LLogoOptionsPage() override;

    void OnInit() override;
    void OnDestroy() override;
    // A picture that cannot be copied refuses the dialog's OK with a tip at the browse
    // button and stores nothing.
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnPageShown() override;
    void ShowLengthsIn(int oldUnits) override;
    // The file named by LogoJpeg, as a sample's preview may have chosen another.
    void ShowStoredAgain() override;
    // The height input follows its placeholder wherever the layout puts it.
    void ArrangeControls(int x, int y, int width, int height) override;

    // The height as stored: the input's value, in inches whatever unit it shows.
    double HeightInches() const;
    // Test seam: the tests type into the height's own input and read its value in the
    // unit it shows.
    LDecimalInputControl* HeightInput() const { return m_height; }
    const LImageViewControl& Preview() const { return m_preview; }

private:
    bool Millimetres() const;
    // The input for the business's unit, made again when the unit's range changed.
    void ShowHeightForUnit();
    void PlaceHeightInput();
    void UpdatePreview(const char* path);
    void Browse();
    void StoredLogo(char* out4096) const;

    LImageViewControl m_preview;
    LDecimalInputControl* m_height = nullptr;
    double m_minimum = 0.1, m_maximum = 3.0;
    bool m_shownInMillimetres = false;  // the unit the input was made for
    double m_logoHeight = 0.75;
};
