#pragma once
// The related-programs chooser ("関連プログラム", from the menus): its first page offers
// the maker's programs that are missing (those for administrators only to them), the
// second installs the ticked ones. "スキップ" moves on with nothing ticked; Escape does
// not skip. Main thread.
#include "framework/gui/LWizardPage.h"
#include "framework/platform/LGuiFont.h"

class LRelatedProgramsOfferPage : public LWizardPage {
public:
    static constexpr int kTextId = 101;
    static constexpr int kSelectAllId = 103;
    static constexpr int kFirstCheckId = 310;
    static constexpr int kFirstNameId = 330;
    static constexpr int kFirstDescriptionId = 340;
    static constexpr int kFirstMakerId = 390;

    void OnInit() override;
    void OnPageActivate() override;
    bool OnOK() override;
    bool OnCancel() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;

    int maxRows = 4;
    int skipChosen = 0;
    LGuiFont nameFont;

private:
    int m_shown = 0;
    int m_rowOf[4] = {};
};

// The chooser over parentView; nothing when every offered program is installed.
void ShowRelatedProgramsChooser(LViewHandle parentView);
// The command of the Help menus' "関連するプログラムをインストール...", which opens it.
constexpr int kCommandRelatedProgramsChooser = 9002;
