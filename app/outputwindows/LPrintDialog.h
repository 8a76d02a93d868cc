#pragma once
// The program's own print dialog: the destination from the print server's list, the
// number of copies, and all pages or a range. OK prints with them; Cancel prints
// nothing. Installed as the CUPS printer's dialog by the windowed program. Main thread.
#include "framework/gui/LDialog.h"

struct LPrintChoice;

class LPrintDialog : public LDialog {
public:
    enum : int {
        kDestinationId = 101,
        kCopiesId = 103,
        kAllPagesId = 105,
        kPageRangeId = 106,
        kFirstPageId = 107,
        kLastPageId = 108,
    };
    LPrintDialog(const char* const* destinations, int count, char* destination260, LPrintChoice* choice);
    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;

    static LPrintDialog* Current();

private:
    void UpdateRange();

    const char* const* m_destinations;
    int m_count;
    char* m_destination;
    LPrintChoice* m_choice;
};

// What the user is told when the print server has no printer at all.
constexpr const char* kNoPrinterTitle = "プリント";
constexpr const char* kNoPrinterText =
    "プリンタが見つかりません。プリンタを追加してから、もう一度印刷してください。";

// The dialog as the CUPS printer's hook (LPrintDialogHook); with no destination it
// tells the user (kNoPrinterText) instead, and nothing is printed.
bool RunPrintDialogWindow(LWindow* parent, const char* const* destinations, int count, char* destination260,
                          LPrintChoice* choice);
