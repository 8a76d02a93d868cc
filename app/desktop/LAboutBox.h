#pragma once
// The About box: the program's icon, name, version and distributor with a link to its
// home page on the first tab, the terms of use on the second. The first tab keeps the
// box small (42.5 x 15 character cells), the text tabs enlarge it to 62.5 x 35.3.
// Main thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LDialog.h"

class LAboutBox : public LDialog {
public:
    static constexpr int kTabsId = 108;
    static constexpr int kIconId = 101;
    static constexpr int kNameId = 102;
    static constexpr int kVersionId = 103;
    static constexpr int kDistributorId = 104;
    static constexpr int kLinkId = 107;
    static constexpr int kTextId = 110;

    void OnInit() override;
    void OnCommand(int id, int extraDetail) override;
    // Tab 0: the compact layout; tab 1 the terms, tab 2 the credits in the large one.
    void ShowSelectedTab();
    // Creates the box at 42.5 x 15 character cells and runs it modally over owner.
    bool RunModal(LWindow* owner);
    // The link's address: Distributor/URL of the shared settings (the home page by
    // default), "http://" put in front when it has none anywhere.
    static void GetDistributorUrl(char (&out)[260]);

    LStringLongTemplate<char> termsText;
    LStringLongTemplate<char> creditsText;
    int layoutNumbers[3] = {0, 800, 400};

private:
    // The program's picture is drawn at its own size (points).
    static constexpr int kIconPoints = 32;
    double TabStripHeight() const;
    void ShowCompactLayout();
    void ShowExpandedLayout();
};

// A temporary About box over window.
void LAboutBoxShowModal(LWindow* window);
