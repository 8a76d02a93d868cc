#include "framework/platform/LFontSystem.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LFontConfigData.h"
#include "framework/platform/LKeptLayouts.h"
#include "framework/core/LLeakCheckPause.h"

namespace {

FcConfig* g_config = nullptr;  // built once under g_configOnce, read-only afterwards
std::once_flag g_configOnce;

FcConfig* Config() {
    std::call_once(g_configOnce, [] {
        // The system configuration is parsed and the fonts scanned once: this one
        // configuration also becomes fontconfig's current one, so neither Pango's
        // start-up nor any later caller loads a second copy.
        // Parsing the configuration drops a few blocks inside fontconfig.
        LLeakCheckPause parseLeaks;
        FcConfig* config = FcInitLoadConfig();
        if (!config) return;
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kOrvantaFontsConf), FcTrue);
        FcConfigBuildFonts(config);
        FcConfigSetCurrent(config);
        g_config = config;
    });
    return g_config;
}

// Font maps of threads that ended, kept for the next thread, each with the layouts
// shaped on it. A fresh map starts a thread that sets up fontconfig for it and matches
// and loads every font again: for a server that serves each connection on a new
// thread, that was most of a one-page PDF download's time, and shaping a long
// invoice's texts again most of the rest. A map is only ever used by one thread at a
// time: the thread that took it from here, until it ends.
constexpr size_t kKeptFontMaps = 8;
// Of those, the most recently given back keep their layouts: a full set costs about
// 3.5 MB.
constexpr size_t kKeptLayoutSets = 2;
struct KeptMap {
    PangoFontMap* map;
    LKeptLayouts* layouts;
};
std::mutex g_keptMapsLock;  // guards g_keptMaps
// Never destroyed: threads may end after static destruction began.
auto* const g_keptMaps = new std::vector<KeptMap>;

// Set when the thread's font map has been given up: a paint context that outlives
// it frees what it was lent.
thread_local bool t_fontMapGone = false;

// The calling thread's font map; given back for another thread when the thread ends.
struct ThreadFontMap {
    PangoFontMap* map = nullptr;
    LKeptLayouts* layouts = nullptr;  // the map's kept layouts, here or lent out
    bool lent = false;
    ~ThreadFontMap() {
        t_fontMapGone = true;
        if (!map) return;
        if (lent) {
            // The borrower frees the layouts; their context holds the map until then,
            // so no other thread may take it.
            g_object_unref(map);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(g_keptMapsLock);
            if (g_keptMaps->size() < kKeptFontMaps) {
                // Threads take the last map given back; the oldest sets go first.
                size_t sets = layouts ? 1 : 0;
                for (auto kept = g_keptMaps->rbegin(); kept != g_keptMaps->rend(); ++kept)
                    if (kept->layouts && ++sets > kKeptLayoutSets) {
                        delete kept->layouts;
                        kept->layouts = nullptr;
                    }
                g_keptMaps->push_back({map, layouts});
                return;
            }
        }
        delete layouts;
        g_object_unref(map);
    }
    PangoFontMap* Get() {
        if (!map) {
            std::lock_guard<std::mutex> lock(g_keptMapsLock);
            if (!g_keptMaps->empty()) {
                map = g_keptMaps->back().map;
                layouts = g_keptMaps->back().layouts;
                g_keptMaps->pop_back();
            }
        }
        if (!map) {
            // The configuration is built before the first font map exists: Pango's
            // font map starts a thread that initialises fontconfig, and fontconfig's
            // start-up must not run twice at once.
            FcConfig* config = Config();
            map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
            if (!map) map = pango_cairo_font_map_new();
            if (config && PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        }
        return map;
    }
};
thread_local ThreadFontMap t_fontMap;

std::mutex g_familyCacheLock;  // guards g_familyCache
std::map<std::string, bool> g_familyCache;

bool IsGenericFamily(const char* name) {
    static const char* const kGeneric[] = {"sans-serif", "serif", "monospace", "sans",  "mono",
                                           "system-ui",  "emoji", "math",      "cursive", "fantasy"};
    for (const char* g : kGeneric)
        if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(g), reinterpret_cast<const FcChar8*>(name)) == 0)
            return true;
    return false;
}

bool Resolve(const char* family, bool bold, bool italic) {
    FcConfig* config = Config();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool found = false;
    if (match) {
        // Found when the matched font is the family asked for or one that the family
        // map binds to it; the generic fallbacks fontconfig appends are bound weakly.
        FcValue wanted;
        FcValueBinding binding;
        for (int i = 0; !found && FcPatternGetWithBinding(pattern, FC_FAMILY, i, &wanted, &binding) == FcResultMatch;
             i++) {
            if (binding == FcValueBindingWeak || wanted.type != FcTypeString) continue;
            if (IsGenericFamily(reinterpret_cast<const char*>(wanted.u.s))) continue;
            FcChar8* have;
            for (int j = 0; FcPatternGetString(match, FC_FAMILY, j, &have) == FcResultMatch; j++)
                if (FcStrCmpIgnoreCase(wanted.u.s, have) == 0) {
                    found = true;
                    break;
                }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

namespace {
void SetUpContext(PangoContext* context) {
    pango_cairo_context_set_resolution(context, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("ja"));
}
}  // namespace

PangoContext* LFontSystemCreateContext() {
    PangoContext* context = pango_font_map_create_context(t_fontMap.Get());
    SetUpContext(context);
    return context;
}

LKeptLayouts* LFontSystemLendLayouts() {
    if (t_fontMapGone) return nullptr;
    ThreadFontMap& thread = t_fontMap;
    if (thread.lent) return nullptr;
    thread.Get();  // takes a map given back by an ended thread, with its layouts
    if (!thread.layouts)
        thread.layouts = new LKeptLayouts(LFontSystemCreateContext(), LKeptLayouts::kThreadSets);
    else
        SetUpContext(thread.layouts->Context());  // as a fresh one, whatever the last borrower set
    thread.lent = true;
    return thread.layouts;
}

void LFontSystemGiveBackLayouts(LKeptLayouts* layouts) {
    if (!layouts) return;
    if (!t_fontMapGone && t_fontMap.lent && t_fontMap.layouts == layouts) {
        t_fontMap.lent = false;
        return;
    }
    delete layouts;
}

bool LFontSystemHasFamily(const char* family, bool bold, bool italic) {
    if (!family || !*family) return false;
    std::string key = std::string(family) + (bold ? "|b" : "|") + (italic ? "i" : "");
    {
        std::lock_guard<std::mutex> lock(g_familyCacheLock);
        auto it = g_familyCache.find(key);
        if (it != g_familyCache.end()) return it->second;
    }
    // A generic family ("Serif", "Sans", "Monospace", the system font's) is one that
    // fontconfig always resolves, to the family map's fonts for it: the font lists offer
    // these names beside the installed families, and they draw as named.
    bool found = Config() && (IsGenericFamily(family) || Resolve(family, bold, italic));
    std::lock_guard<std::mutex> lock(g_familyCacheLock);
    g_familyCache[key] = found;
    return found;
}

const char* LFontSystemUiFamily() { return "Orvanta UI"; }
