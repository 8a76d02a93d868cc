#pragma once
// One page of a property sheet or a wizard: a window of its own shown inside the
// sheet. Ending it ends the sheet; it is told when it is shown and left.
#include "framework/gui/LEmbeddedWindow.h"

class LPropertySheet;

class LPropertyPage : public LEmbeddedWindow {
public:
    LPropertyPage() : LEmbeddedWindow(false, false, false) {}

    // Forwarded to the owning sheet (nothing without one).
    void EndDialog(int code) override;
    // Ends the sheet as Cancel does.
    void Close() override;
    // The page's own help topic; "index" unless a page gives one. (Forwarding to the
    // sheet would come straight back here.)
    void OnHelp() override { LWindow::OnHelp(); }
    // The page has just been selected / another page is about to be.
    virtual void OnPageActivate() {}
    virtual void OnPageDeactivate() {}

    LPropertySheet* GetSheet() const { return m_sheet; }
    void SetSheet(LPropertySheet* sheet) { m_sheet = sheet; }
    // Points.
    int GetMinimumWidth() const { return m_minimumWidth; }
    int GetMinimumHeight() const { return m_minimumHeight; }
    void SetMinimumSize(int width, int height) {
        m_minimumWidth = width;
        m_minimumHeight = height;
    }
    bool IsActivated() const { return m_activated; }
    void SetActivated(bool activated) { m_activated = activated; }

private:
    LPropertySheet* m_sheet = nullptr;
    int m_minimumWidth = 0, m_minimumHeight = 0;
    bool m_activated = false;
};
