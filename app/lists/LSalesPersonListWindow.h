#pragma once
// The sales persons of the business by name: add, edit, delete (which takes the name off
// every document and customer) and find. No filter bar and no summary line: the status
// bar keeps the banner. Main thread.
#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LListWindow.h"

class LProfile;

class LSalesPersonListWindow : public LListWindow {
public:
    static constexpr int kListId = 101;
    static constexpr int kCommandNew = 1001;
    static constexpr int kCommandEdit = 1002;
    static constexpr int kCommandDelete = 1003;
    static constexpr int kCommandDoubleClick = 1004;
    static constexpr int kCommandFind = 1006;
    static constexpr int kCommandFindNext = 1007;

    explicit LSalesPersonListWindow(LProfile& profile);
    ~LSalesPersonListWindow() override;

    void OnInit() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void FillList() override;
    // Fills, then selects the row of name.
    void FillListSelecting(const char* name);

    LListColumnSorter sorter;
    LProfile& profile;

private:
    void AddOrEdit(bool edit);
    void DeleteSelected();
    void ShowMenu();
};
