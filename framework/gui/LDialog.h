#pragma once
// A window with the standard button row at its bottom (help at the left, OK and
// Cancel at the right) and the creation paths that turn a dialog object into a running
// modal window. Main thread.
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LGUILayoutDialogRootTemplate.h"
#include "framework/gui/LWindow.h"

class LDialog : public LWindow {
public:
    LDialog() : layout(this) {}
    // A panel still alive is destroyed here; other dialogs are destroyed by their run.
    ~LDialog() override;

    // LWindow::RunModal; true for OK. The layout's rows are deleted afterwards, so a
    // second run builds its controls and layout afresh.
    virtual bool RunModal(LWindow* parent, int placementMode);
    // Places the layout in the rectangle of client pixels when it has rows.
    virtual void ArrangeControls(int x, int y, int width, int height);
    // The gap above the button row plus the height of a button, in pixels.
    virtual int GetButtonRowHeight();

    void LayoutButtonRow(int x, int y, int width, int height);
    // Creates the window from desc and runs it centred on the screen over the window
    // of parentView (none when 0); true for OK.
    bool DoModal(LViewHandle parentView, const LDialogGenData& desc);
    bool CreateWindowFromGenData(const LDialogGenData& desc);
    // Creates the window at a size in character units and runs it centred on the screen.
    bool CreateAndRunModalAtSize(LViewHandle parentView, float widthChars, float heightChars);
    // The same with a size in units of two points.
    bool DoModalWithSize(LViewHandle parentView, int width, int height);

    // Interface: the dialog shown as a panel of its owner.
    void SetPanel(bool panel) { m_panel = panel; }
    bool GetPanel() const { return m_panel; }

    // The dialog's layout; its owner is this dialog.
    LGUILayoutDialogRootTemplate<LWindow> layout;

private:
    bool m_panel = false;
};
