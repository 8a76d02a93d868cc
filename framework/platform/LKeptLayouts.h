#pragma once
// Shaped Pango layouts kept for reuse, together with the Pango context they were
// shaped in. A kept layout is handed back only while that context is unchanged:
// anything that changes shaping (the font map or its fonts, font options, transform,
// language) changes the context's serial, and a changed resolution (which leaves
// the serial alone) is seen too; either drops them all.
// Sets of slots with the least recently used one replaced bound the count.
// Not thread-safe: one paint context on one thread uses a set at a time (the font
// system lends a thread's kept set to one paint context and hands it, with the
// thread's font map, to the next thread).
#include <cstdint>

typedef struct _cairo cairo_t;
typedef struct _cairo_font_options cairo_font_options_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

class LKeptLayouts {
public:
    static constexpr int kWays = 8;
    // A paint context's own set (the former bound), and the set a thread keeps across
    // documents: a long invoice shapes some 900 distinct texts.
    static constexpr int kOwnSets = 32;
    static constexpr int kThreadSets = 256;

    struct Slot {
        uint64_t hash = 0;
        PangoLayout* layout = nullptr;
        uint32_t lastUse = 0;
        bool valid = false;
        bool underline = false;
        bool strikeOut = false;
    };

    // Takes over the caller's reference to the context.
    LKeptLayouts(PangoContext* context, int sets);
    ~LKeptLayouts();
    LKeptLayouts(const LKeptLayouts&) = delete;
    LKeptLayouts& operator=(const LKeptLayouts&) = delete;

    PangoContext* Context() const { return m_context; }
    // Sets the context for a target as pango_cairo_update_context does. That call
    // changes the context's serial (and so drops every kept layout) even when nothing
    // changed, so the context is left alone when the target's font options and
    // transform (less its translation) are those it already has.
    void Follow(cairo_t* cr);
    int Capacity() const { return m_sets * kWays; }

    // The set of slots a hash falls in (kWays of them), after dropping every kept
    // layout if the context changed since they were shaped.
    Slot* SetFor(uint64_t hash);
    // Marks a slot of that set as just used.
    void Touch(Slot* slot) { slot->lastUse = ++m_clock; }
    // The slot of the set to fill: an empty or stale one, else the least recently used.
    Slot* Victim(Slot* set);

private:
    PangoContext* m_context;
    cairo_font_options_t* m_targetOptions = nullptr;  // the last target's, as Follow read them
    int m_sets;
    Slot* m_slots = nullptr;
    unsigned m_serial = 0;
    double m_resolution = 0;
    uint32_t m_clock = 0;
};
