#pragma once
// Views of our own, each shown by one GTK widget: a tag (the control id), a frame in
// points relative to the superview (top-left origin), hidden and enabled flags, an
// ordered list of subviews (owned), and the associations that tie framework objects
// to views. Lookups and command routing work on these, never on GTK's widget tree.
// Main thread only.
#include <cstdint>
#include <vector>

typedef struct _GtkWidget GtkWidget;

// Button, Control and InputUpDown views are LCocoaControlImpl objects.
enum class LCocoaViewKind { Plain, WindowContent, Button, RadioButtonGroup, InputUpDown, Control, PaintControl, ScrollView };

struct LCocoaRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

class LCocoaView {
public:
    // Takes a reference to widget (sinking a floating one).
    LCocoaView(LCocoaViewKind kind, GtkWidget* widget);
    // Deletes the subviews, then lets the widget go.
    virtual ~LCocoaView();
    LCocoaView(const LCocoaView&) = delete;
    LCocoaView& operator=(const LCocoaView&) = delete;

    LCocoaViewKind Kind() const { return m_kind; }
    GtkWidget* Widget() const { return m_widget; }
    static LCocoaView* FromWidget(GtkWidget* widget);

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    const LCocoaRect& Frame() const { return m_frame; }
    void SetFrame(const LCocoaRect& frame);
    // Places the subviews after the frame changed (views made of parts).
    virtual void LayoutSubviews() {}
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden);
    bool IsEnabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);

    LCocoaView* Superview() const { return m_superview; }
    const std::vector<LCocoaView*>& Subviews() const { return m_subviews; }
    // Takes ownership; the widget goes into this view's container widget.
    void AddSubview(LCocoaView* view);
    // Takes view out without deleting it (its widget leaves this container).
    void RemoveSubview(LCocoaView* view);
    // The same, behind every other subview (drawn first).
    void AddSubviewBehind(LCocoaView* view);
    // In a superview; a window's content view counts while it sits in its window.
    virtual bool IsInSuperview() const { return m_superview != nullptr; }
    // Not hidden, and no ancestor hidden, and in a superview.
    bool IsShown() const;
    // A window's own view stops the climb of a control's action.
    bool IsWindowView() const { return m_isWindowView; }
    void SetIsWindowView(bool windowView) { m_isWindowView = windowView; }

    // Associations: a 64-bit value or a view under a key (the address of a static
    // object unique to its role). Setting again under a key replaces the earlier one.
    void SetAssociatedValue(const void* key, uint64_t value);
    uint64_t GetAssociatedValue(const void* key) const;
    bool HasAssociation(const void* key) const;
    void RemoveAssociation(const void* key);
    void SetAssociatedView(const void* key, LCocoaView* view);
    LCocoaView* GetAssociatedView(const void* key) const;

private:
    struct Association {
        const void* key;
        uint64_t value;
        LCocoaView* view;
    };
    Association* FindAssociation(const void* key);
    const Association* FindAssociation(const void* key) const;

    LCocoaViewKind m_kind;
    GtkWidget* m_widget;
    int m_tag = 0;
    LCocoaRect m_frame;
    bool m_hidden = false;
    bool m_enabled = true;
    bool m_isWindowView = false;
    LCocoaView* m_superview = nullptr;
    std::vector<LCocoaView*> m_subviews;
    std::vector<Association> m_associations;
};

// Marks the view and every view below it for redrawing.
void LCocoaViewInvalidateTree(LCocoaView* view);

// A widget that gives each child view exactly its frame (GtkFixed would grow children
// to their minimum size). The content view reports its own frame as its natural size.
GtkWidget* LCocoaViewContainerNew();
// Adds child to a container made by LCocoaViewContainerNew, below its other children.
void LCocoaViewContainerAddFirst(GtkWidget* container, GtkWidget* child);
