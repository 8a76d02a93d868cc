#pragma once
// The offer of the maker's missing programs at exit: a row per program (a tick, its name
// in bold, the maker's mark and a description), "全て選択", and the answers
// "後で尋ねる" (ask again later), "不要です" (never again) and OK (install the ticked
// ones). The answer is kept in the shared setting Settings/RelatedRuns. Main thread.
#include "framework/gui/LDialog.h"
#include "framework/platform/LGuiFont.h"

class LRelatedProgramsOfferDialog : public LDialog {
public:
    static constexpr int kTextId = 101;
    static constexpr int kSelectAllId = 103;
    static constexpr int kLaterId = 123;
    static constexpr int kNotNeededId = 124;
    static constexpr int kSeparatorId = 125;
    static constexpr int kFirstCheckId = 310;
    static constexpr int kFirstNameId = 330;
    static constexpr int kFirstDescriptionId = 340;
    static constexpr int kFirstMakerId = 390;

    // Runs it without an owner window; true when OK was chosen with a row ticked.
    bool Run();

    void OnInit() override;
    bool OnOK() override;
    bool OnCancel() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;

    int maxRows = 4;
    bool notNeeded = false;
    LGuiFont nameFont;

private:
    int TickedCount() const;
    int m_shown = 0;
    int m_rowOf[4] = {};  // the catalogue row of each shown row
};
