#pragma once
// A control view of the window layer: one of the LControlKind kinds, shown by the GTK
// widget of that kind. It keeps what the window layer reads back (state, values,
// texts) in the form the toolkit gives, and sends the window its change command.
// Buttons are LCocoaButtonImpl, a subclass that also sends its click.
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LControlRequest.h"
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
    void SetPlaceholder(const char* utf8);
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
    // The widget that takes focus and text (the entry of an up/down input).
    GtkWidget* FocusWidget() const { return m_entry ? m_entry : Widget(); }
    void LayoutSubviews() override;

protected:
    LCocoaControlImpl(LControlKind kind, GtkWidget* widget);
    void SendChange();

private:
    static void OnEntryChanged(GtkWidget*, void* self);
    static void OnValueChanged(GtkWidget*, void* self);
    static void OnArrow(GtkWidget* button, void* self);
    void ShowValueInEntry();

    LControlKind m_controlKind;
    GtkWidget* m_entry = nullptr;  // the text part of an up/down input (not owned)
    bool m_vertical = false;
    int m_changeCommand = 0;
    unsigned m_pulseTick = 0;
    bool m_settingValue = false;
    double m_minimum = 0, m_maximum = 100, m_step = 1, m_value = 0;
    LGuiFont m_font;
    bool m_hasFont = false;
};
