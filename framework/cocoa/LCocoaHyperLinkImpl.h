#pragma once
// A hyperlink: a coloured, underlined label under a pointing-hand cursor. A click
// (press and release on it) opens its address with the desktop's application for it,
// or, without an address, sends the link's id to its window. A disabled link ignores
// clicks.
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/core/LStringLongTemplate.h"

struct LRGBColor;

class LCocoaHyperLinkImpl : public LCocoaControlImpl {
public:
    static LCocoaHyperLinkImpl* Create(const LControlRequest& request);

    void GetText(LStringLongTemplate<char>& out) const override;
    void SetText(const char* utf8) override;
    // An address that cannot be made valid leaves the link without one.
    void SetURL(const char* text);
    // Interface: the address the link opens.
    const char* GetURL() const { return m_url.GetText() ? m_url.GetText() : ""; }
    void SetColor(double red, double green, double blue);
    void GetColor(double* red, double* green, double* blue) const;
    // A change of state gives the link the default blue (enabled) or the disabled grey,
    // replacing a colour the program set, and the hand cursor only while enabled.
    void SetEnabled(bool enabled) override;
    // Runs what a click runs.
    void Click();

private:
    LCocoaHyperLinkImpl(GtkWidget* box, GtkWidget* label);
    void UpdateText();
    void UpdateCursor();
    static int OnPress(GtkWidget*, void* event, void* self);
    static int OnRelease(GtkWidget*, void* event, void* self);
    static void OnRealize(GtkWidget* widget, void*);

    GtkWidget* m_label;
    LStringLongTemplate<char> m_url;
    double m_red = 0, m_green = 0, m_blue = 238.0 / 255.0;
    bool m_underline = true;
    bool m_pressed = false;
};
