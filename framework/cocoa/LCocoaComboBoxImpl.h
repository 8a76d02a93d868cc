#pragma once
// A combo box on screen: a GtkComboBox with an entry whose list mirrors the rows of its
// manager (LCocoaComboBoxManager, the truth). The separator row is drawn as a line
// while it stays a row. A press on the arrow part (more than width - 20 points from
// the left) first ends editing elsewhere and sends the drop-down command, before the
// toolkit opens the list, so rows the window adds then are in it. The field sends the
// focus command when it gains the focus, the text-change command on every change the
// user makes, the end-edit command when it loses the focus (not while the list is
// down) and then appends a new typed text to the list; a choice sends the selection
// command. The prompt shows at x + 7 points while the field is empty. Main thread.
#include <memory>
#include <string>

#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/gui/LComboBoxView.h"

class LCocoaComboBoxManager;
class LWindow;

class LCocoaComboBoxImpl : public LCocoaControlImpl, public LComboBoxView {
public:
    // initWithRect:llibWindow: the frame in points from request; completion on.
    static LCocoaComboBoxImpl* Create(const LControlRequest& request, LWindow* window);
    static LCocoaComboBoxImpl* FromView(LCocoaView* view);
    ~LCocoaComboBoxImpl() override;

    void SetID(int id) { SetTag(id); }
    // Takes ownership.
    void SetManager(LCocoaComboBoxManager* manager);
    LCocoaComboBoxManager* GetManager() const { return m_manager.get(); }
    // Interface: a combo box that takes digits only.
    // Digits only (LCocoaComboBoxNumberFormatter).
    void SetIsNumeric(bool numeric);
    GtkWidget* GetEntry() const { return FocusWidget(); }

    // LComboBoxView
    void ReloadData() override;
    int GetSelectedRow() const override { return m_selectedRow; }
    void SelectRow(int position) override;
    void SetText(const char* utf8) override;
    std::string GetText() const override;
    bool IsExtended() const override { return m_extended; }
    void SetExtended(bool extended) override { m_extended = extended; }
    int GetControlId() const override { return Tag(); }
    void GetText(LStringLongTemplate<char>& out) const override;

private:
    LCocoaComboBoxImpl(GtkWidget* combo, LWindow* window);
    LWindow* GetWindow() const;
    static void OnEntryChanged(GtkWidget*, void* self);
    static void OnComboChanged(GtkWidget*, void* self);
    static int OnArrowEvent(GtkWidget*, void* event, void* self);
    static void OnPopupShown(GtkWidget*, void*, void* self);
    static int OnFocusOut(GtkWidget*, void* event, void* self);
    static void OnInsertText(GtkWidget* entry, const char* text, int length, int* position, void* self);
    static int ShowRefusal(void* self);

    LWindow* m_window;
    std::unique_ptr<LCocoaComboBoxManager> m_manager;
    struct _GtkListStore* m_store = nullptr;
    int m_selectedRow = -1;
    bool m_extended = false;
    bool m_numeric = false;
    bool m_quiet = false;          // the program changes rows, text or selection
    bool m_reloading = false;      // the mirror is being refilled
    bool m_dropdownSent = false;   // the arrow press sent the drop-down command already
    const char* m_refusal = nullptr;
    unsigned m_refusalSource = 0;
};
