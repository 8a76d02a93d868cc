#pragma once
// A button view of any style (push, cool, help, check-type, check box, radio). A click
// sends the button's tag synchronously to the window that holds it, followed by that
// window's UpdateControls.
#include <vector>

#include "framework/cocoa/LCocoaControlImpl.h"

class LCoolButtonContainer;
class LGuiCocoaImage;

class LCocoaButtonImpl : public LCocoaControlImpl {
public:
    // A push button with a title.
    explicit LCocoaButtonImpl(const char* utf8Text);
    // A button of request's style; radio buttons join group's first radio button (null:
    // a new group).
    static LCocoaButtonImpl* Create(const LControlRequest& request, GtkWidget* radioGroupMember);
    // The label's text widget (for font checks); null for a button without a title.
    GtkWidget* Label() const;
    // Test seam: the tests read where the button's image was placed through it.
    LButtonImagePosition ImagePosition() const { return m_imagePosition; }
    // "\r" makes the default button, Escape the cancel button.
    void SetKeyEquivalent(const char* key);

    void SetCommand(LButtonCommand which, int command);
    bool IsDropDown() const { return m_dropDown; }
    // The arrow part of a drop-down button starts at int(width - 20) points.
    bool IsArrowHit(double x) const;
    // Shows a copy of image, shrunk proportionally when it is larger than the button; an
    // empty image removes the button's image.
    void SetImage(const LGuiCocoaImage& image);
    bool HasImage() const;
    // The border shows only while the pointer is over the button (false: always).
    void SetHoverBorder(bool hoverOnly);
    bool IsHoverBorder() const;
    // painter draws the button instead of the toolkit (null: the toolkit again); the
    // painter must outlive the button or be taken back first.
    void SetCustomDraw(LCoolButtonContainer* painter);

    int GetState() const override;
    void SetState(int state) override;
    void GetText(LStringLongTemplate<char>& out) const override;
    void SetText(const char* utf8) override;

private:
    LCocoaButtonImpl(LControlKind kind, GtkWidget* widget);
    static void Clicked(GtkWidget* button, void*);
    static int OnPress(GtkWidget*, void* event, void* self);
    static int OnRelease(GtkWidget*, void* event, void* self);
    static int OnDrawArrow(GtkWidget*, void* cr, void* self);
    void KeepCaptionOffArrow();
    static int OnCustomDraw(GtkWidget*, void* cr, void* self);
    // A negative id only refreshes the window's controls.
    void SendToWindow(int command);
    void SendCommandDown();
    void SendCommandUp();

    int m_commandUp = -1;
    int m_commandDown = -1;
    int m_dropDownCommand = -1;
    bool m_dropDown = false;
    bool m_arrowClicked = false;
    LCoolButtonContainer* m_painter = nullptr;
    unsigned long m_customDrawHandler = 0;

    LButtonImagePosition m_imagePosition = LButtonImagePosition::NoImage;
    int m_state = 0;  // of buttons that do not toggle
    char m_keyEquivalent[2] = {};
};

// A radio button group: its buttons are found by id one level down. It covers the
// whole content view.
class LCocoaRadioButtonGroupImpl : public LCocoaView {
public:
    LCocoaRadioButtonGroupImpl() : LCocoaView(LCocoaViewKind::RadioButtonGroup, LCocoaViewContainerNew()) {}
    // The first radio button of the group (null while it has none).
    GtkWidget* FirstRadio() const;
    // Only a change acts. Disabling disables the children and remembers those that
    // were disabled already; enabling leaves exactly those disabled.
    void SetEnabled(bool enabled) override;

private:
    std::vector<LCocoaView*> m_disabledChildren;
};
