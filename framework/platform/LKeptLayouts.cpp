/*
 * Keeps shaped layouts in step with one Pango context. Follow brings the context up to a cairo
 * target, SetFor then invalidates the kept layouts if the context has changed and finds the set
 * for a hash, and Victim chooses the slot to refill. Follow has to come before SetFor, or the
 * lookup still answers for the previous target.
 */
#include "framework/platform/LKeptLayouts.h"

#include <pango/pangocairo.h>

#include <cstring>

// At least one set, because SetFor takes the hash modulo m_sets.
LKeptLayouts::LKeptLayouts(PangoContext* context, int sets) : m_context(context), m_sets(sets > 0 ? sets : 1) {}

LKeptLayouts::~LKeptLayouts() {
    if (m_slots)
        for (int i = 0; i < Capacity(); i++)
            if (m_slots[i].layout) g_object_unref(m_slots[i].layout);
    delete[] m_slots;
    if (m_context) g_object_unref(m_context);
    if (m_targetOptions) cairo_font_options_destroy(m_targetOptions);
}

void LKeptLayouts::Follow(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), options);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The translation stays zero, so a target whose origin merely moved compares equal.
    PangoMatrix wanted = PANGO_MATRIX_INIT;
    wanted.xx = m.xx;
    wanted.yx = m.yx;
    wanted.xy = m.xy;
    wanted.yy = m.yy;
    const PangoMatrix* current = pango_context_get_matrix(m_context);
    if (m_targetOptions && current && cairo_font_options_equal(options, m_targetOptions) &&
        std::memcmp(&wanted, current, sizeof wanted) == 0) {
        cairo_font_options_destroy(options);
        return;
    }
    pango_cairo_update_context(cr, m_context);
    if (m_targetOptions) cairo_font_options_destroy(m_targetOptions);
    // Ownership of the options created above passes to the member; the early return destroys them
    // instead.
    m_targetOptions = options;
}

LKeptLayouts::Slot* LKeptLayouts::SetFor(uint64_t hash) {
    unsigned serial = pango_context_get_serial(m_context);
    double resolution = pango_cairo_context_get_resolution(m_context);
    if (!m_slots) {
        m_slots = new Slot[Capacity()];
    } else if (serial != m_serial || resolution != m_resolution) {
        // Only the mark is cleared: the layout pointers stay, and the destructor still releases
        // them.
        for (int i = 0; i < Capacity(); i++) m_slots[i].valid = false;
    }
    m_serial = serial;
    m_resolution = resolution;
    // With 32 sets, hash 70 falls in set 6, which is slots 48 to 55.
    return m_slots + (hash % unsigned(m_sets)) * kWays;
}

LKeptLayouts::Slot* LKeptLayouts::Victim(Slot* set) {
    Slot* victim = set;
    for (int i = 0; i < kWays; i++) {
        if (!set[i].valid) return set + i;
        if (set[i].lastUse < victim->lastUse) victim = set + i;
    }
    return victim;
}
