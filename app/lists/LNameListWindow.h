#pragma once
// A list of names: one sortable column whose rows are the ids of one record table
// (the customer groups, the sales persons), several rows selectable, with a toolbar,
// a row menu and find. The kind says its table, words and toolbar; the window of each
// kind adds what its names mean (adding, renaming, deleting). Main thread.
#include <string>
#include <vector>

#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LListWindow.h"

class LProfile;
struct LVColDynamicGlobal;

class LNameListWindow : public LListWindow {
public:
    static constexpr int kListId = 101;
    static constexpr int kCommandDoubleClick = 1004;
    static constexpr int kCommandFind = 1006;
    static constexpr int kCommandFindNext = 1007;

    struct Kind {
        const char* settingsStem;
        const char* title;
        const char* table;  // the record folder whose ids are the names
        const char* helpTopic;
        const LVColDynamicGlobal* columns;
        const LToolBarItem* toolBar;
        size_t toolBarCount;
        const LKeyToCommandMap* keys;
        size_t keyCount;
        const LListFindTexts* findTexts;
    };

    LNameListWindow(LProfile& business, const Kind& kind, bool selectMode);

    void OnInit() override;
    void OnHelp() override;
    void OnCommand(int id, int extraDetail) override;
    // Keeps the selected name selected.
    void FillList() override { FillListSelecting(nullptr); }
    // Fills, then selects the row of name (null: the name selected before).
    void FillListSelecting(const char* name);

    LListColumnSorter sorter;
    LProfile& profile;

protected:
    // The names of the selected rows, in row order.
    std::vector<std::string> SelectedNames() const;

    const Kind& m_kind;
    bool m_selectMode;
};
