#pragma once
// The one base of the document editors (invoice, credit note, order, quote) and the
// grid part the cash sale uses: a resizable dialog opened under a window key, whose
// line-item grid is embedded in it. The grid's change message (1) runs the kind's
// Recompute and then UpdateControls; the grid's keys and the delete menu command go to
// the grid; command 2000 (tax settings shown from the grid) reloads the tax choices.
// The placement is saved when the window goes. Main thread.
#include "app/editors/LItemGrid.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LResizableDialog.h"

class LProfile;

// The grid's change message, the one every editor passes.
constexpr int kGridChangeMessage = 1;

class LDocumentEditorWindow : public LResizableDialog, public LInterWinMessageHandler, protected LTimerReceiver {
public:
    // section: the window key its placement is kept under.
    LDocumentEditorWindow(LProfile* business, const char* documentType, bool stockWarnings, const char* section);
    ~LDocumentEditorWindow() override;

    // Runs the editor modally over parentView's window at a size in character units
    // (its stored placement when there is one); true when it ended with OK.
    bool OpenEditor(LViewHandle parentView, int widthChars, int heightChars, int minWidthChars, int minHeightChars);

    void OnInit() override;
    void OnDestroy() override;
    void OnCommand(int id, int extraDetail) override;
    bool OnUnhandledKey(const LKey& key) override;
    void OnInterWinMessage(int id, int64_t data1, int64_t data2) override;
    void ArrangeControls(int x, int y, int width, int height) override;
    void OnTimer(int id) override {}

    // The kind's totals from the grid's lines; the base recomputes the fixed-percentage
    // line.
    virtual void Recompute();
    // After the tax settings changed: the kind reloads its tax choices, then recomputes.
    virtual void OnTaxSettingsChanged();
    // Where the grid goes in the client rectangle (pixels); the base gives it all but
    // the button row.
    virtual void GetGridRect(int x, int y, int width, int height, int* gx, int* gy, int* gw, int* gh);

    LProfile* business;
    LItemGrid grid;
    LTimerMap timers;

protected:
    const char* m_section;
};
