#pragma once
// The drag side on GTK: a provider that answers a drag out of a view with fixed bytes.
// Main thread.
#include <cstddef>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkSelectionData GtkSelectionData;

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
