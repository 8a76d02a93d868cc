#pragma once
// The sales persons of the business by name: add, edit, delete (which takes the name off
// every document and customer) and find. No filter bar and no summary line: the status
// bar keeps the banner. Main thread.
#include "app/lists/LNameListWindow.h"

class LSalesPersonListWindow : public LNameListWindow {
public:
    static constexpr int kCommandNew = 1001;
    static constexpr int kCommandEdit = 1002;
    static constexpr int kCommandDelete = 1003;

    explicit LSalesPersonListWindow(LProfile& profile);
    ~LSalesPersonListWindow() override;

    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;

private:
    void AddOrEdit(bool edit);
    void DeleteSelected();
    void ShowMenu();
};
