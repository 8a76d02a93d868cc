#pragma once
// A control view of the window layer: one of the LControlKind kinds, shown by the GTK
// widget of that kind. It keeps what the window layer reads back (state, values,
// texts) in the form the toolkit gives, and sends the window its change command.
// Buttons are LCocoaButtonImpl, a subclass that also sends its click.
#include <string>

#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LControlRequest.h"
#include "framework/gui/LEditControlFormatter.h"
#include "framework/platform/LGuiFont.h"

class LGuiFont;

class LCocoaControlImpl : public LCocoaView {
public:
    // Makes the widget for request's kind (not a button: see LCocoaButtonImpl::Create).
    static LCocoaControlImpl* Create(const LControlRequest& request);

    LControlKind ControlKind() const { return m_controlKind; }
    static LCocoaControlImpl* FromView(LCocoaView* view);

    virtual int GetState() const { return 0; }
    virtual void SetState(int) {}
    virtual void GetText(LStringLongTemplate<char>& out) const;
    virtual void SetText(const char* utf8);
    virtual void SetPlaceholder(const char* utf8);
    double GetValue(LControlValue which) const;
    void SetValue(LControlValue which, double value);
    bool IsVertical() const { return m_vertical; }
    void SetChangeCommand(int command) { m_changeCommand = command; }
    int GetChangeCommand() const { return m_changeCommand; }
    // Progress bars: activity without a fraction.
    void SetPulsing(bool pulsing);
    bool IsPulsing() const;
    void SetFont(const LGuiFont& font, int backingScale);
    // The font last set; false when none was.
    bool GetFont(LGuiFont& out) const;
    // The widget that takes focus and text (the entry of a combo box).
    GtkWidget* FocusWidget() const { return m_entry ? m_entry : Widget(); }
    ~LCocoaControlImpl() override;

    // Text inputs: what the input takes while typing (owned; replaced by the next one).
    void SetFormatter(LTextFormatter* formatter);
    LTextFormatter* GetFormatter() const { return m_formatter; }
    // 0: no limit. Kept over a change of formatter.
    virtual void SetMaximumTextLength(uint64_t length);
    void SetEditFilter(LEditControlFilterFn filter, LWindow* window);
    // Track bars: the value in a tip under the knob while the user drags it.
    void SetShowValueTip(bool show) { m_showValueTip = show; }
    // The text changed (by the user or the program) since creation.
    virtual bool IsTextChanged() const { return m_textChanged; }
    void SetTextChanged(bool changed) { m_textChanged = changed; }
    // Shows text without counting it as a change (no command, no changed mark).
    void SetTextQuietly(const char* utf8);
    // The whole text an entry would hold after an insert-text of text at *position.
    static std::string ProposedInsertText(GtkWidget* entry, const char* text, int length, const int* position);

protected:
    LCocoaControlImpl(LControlKind kind, GtkWidget* widget);
    void SendChange();
    void SetFocusWidget(GtkWidget* widget) { m_entry = widget; }

private:
    static void OnEntryChanged(GtkWidget*, void* self);
    static void OnInsertText(GtkWidget* entry, const char* text, int length, int* position, void* self);
    static void OnDeleteText(GtkWidget* entry, int start, int end, void* self);
    static int OnButtonPress(GtkWidget*, void* event, void* self);
    static int OnPopupMenu(GtkWidget*, void* self);
    static int OnFocusOut(GtkWidget* entry, void* event, void* self);
    bool Accepts(const char* proposed);
    void InputChanged();
    static void OnValueChanged(GtkWidget*, void* self);

    LControlKind m_controlKind;
    GtkWidget* m_entry = nullptr;  // the text part of a control made of parts (not owned)
    bool m_vertical = false;
    int m_changeCommand = 0;
    unsigned m_pulseTick = 0;
    bool m_settingValue = false;
    double m_minimum = 0, m_maximum = 100, m_step = 1, m_value = 0;
    static int OnScalePress(GtkWidget*, void* event, void* self);
    static int OnScaleRelease(GtkWidget*, void* event, void* self);
    void UpdateValueTip();
    bool m_showValueTip = false;
    bool m_tracking = false;
    LTextFormatter* m_formatter = nullptr;
    uint64_t m_maximumTextLength = 0;
    bool m_textChanged = false;
    bool m_quietText = false;
    LGuiFont m_font;
    bool m_hasFont = false;
};
