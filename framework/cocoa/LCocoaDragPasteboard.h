#pragma once
// The drag side on GTK: what an X11 drag offers (one item whose flavours are the drag's
// target names), and a provider that answers a drag out of a view with fixed bytes.
// Main thread.
#include <cstddef>
#include <vector>

#include "framework/gui/LDragFlavor.h"

typedef struct _GdkDragContext GdkDragContext;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkSelectionData GtkSelectionData;

class LCocoaDragPasteboard : public LDragPasteboard {
public:
    explicit LCocoaDragPasteboard(GdkDragContext* drag) : m_drag(drag) {}
    int GetItemCount() override;
    bool GetItemFlavours(int item, LStringList& names) override;

private:
    GdkDragContext* m_drag;
};

// Keeps a copy of the bytes and hands them over for whatever target is asked.
class LDragSourceDataProvider {
public:
    LDragSourceDataProvider(const void* bytes, size_t size);
    ~LDragSourceDataProvider();
    LDragSourceDataProvider(const LDragSourceDataProvider&) = delete;
    LDragSourceDataProvider& operator=(const LDragSourceDataProvider&) = delete;

    // Answers the widget's drag-data-get until the provider goes.
    void Attach(GtkWidget* widget);
    // Puts the bytes into the selection under its own target.
    void Provide(GtkSelectionData* data) const;

private:
    std::vector<unsigned char> m_data;
    GtkWidget* m_widget = nullptr;
    unsigned long m_handler = 0;
};
