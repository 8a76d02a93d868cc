// The main of window test programs: GTK must come up on a display (ctest starts Xvfb
// through tools/with-xvfb.sh); without one the run fails rather than skips.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#if defined(__SANITIZE_ADDRESS__)
#include <link.h>
#include <sanitizer/lsan_interface.h>
// The allocator's questions, exported by the sanitizer's run-time library.
extern "C" int __sanitizer_get_ownership(const volatile void* p);
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

#include "framework/cocoa/LCocoaApplication.h"

// Leaks are set aside by the library code that holds the block, never by a library
// that calls back into ours (GTK, GDK, GLib, cairo, X11: every handler of ours runs from
// their loop, so a whole-library entry would hide each leak our windows make):
// - fontconfig keeps its parsed configuration and the patterns behind Pango's font maps
//   and cairo's font options for the life of the process; it never calls our code;
// - GDK copies an invalidated area into its window's pending update with
//   cairo_region_copy, which our code never calls, and drops a window's last update
//   undrawn at exit.
// What GTK and GLib drop on their own is set aside where we call them (LLeakCheckPause).
// Races: those libraries are not built with the sanitizers, and Pango loads fonts on a helper thread and hands them over with GLib's futex locks,
// which ThreadSanitizer cannot see, so those hand-overs read as races (as do a file
// chooser's folder listings, which GIO opens on one worker thread and reads on the next). Our own
// threads meet the main thread through pthread locks, which it does see.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:cairo_region_copy\n"; }
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\nrace:libpangoft2-1.0.so\nrace:libpango-1.0.so\nrace:libglib-2.0.so\n"
           "race:libgobject-2.0.so\nrace:libgio-2.0.so\nrace:libharfbuzz.so.0\nrace:libcairo.so.2\nrace:libgtk-3.so\nrace:libgdk-3.so\n";
}

namespace {
#if defined(__SANITIZE_ADDRESS__)
// GLib keeps its quarks in an array of 2,048 entries made when it loads, and drops that
// array, on purpose, for a larger one when the process makes more quarks (its readers
// take no lock). Windows with many widget kinds get there. The first array is found
// among GLib's own variables before anything grows it, and set aside for the leak check.
int SetAsideFirstQuarkArray(dl_phdr_info* info, size_t, void*) {
    if (!info->dlpi_name || !strstr(info->dlpi_name, "libglib-2.0.so")) return 0;
    const char* first = g_quark_to_string(1);
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_W)) continue;
        auto* word = reinterpret_cast<void* const*>(info->dlpi_addr + segment.p_vaddr);
        size_t words = segment.p_memsz / sizeof(void*);
        for (size_t w = 0; w < words; w++) {
            void* block = word[w];
            if (!block || !__sanitizer_get_ownership(block)) continue;
            if (__sanitizer_get_allocated_size(block) != 2048 * sizeof(char*)) continue;
            if (static_cast<char**>(block)[1] != first) continue;
            __lsan_ignore_object(block);
            return 1;
        }
    }
    return 1;
}
#endif

// A critical from GLib or GTK is a broken precondition in our use of the toolkit (a
// widget used after it was destroyed, a size below its minimum): it fails the test
// that caused it instead of scrolling past in the output. Old-style g_log messages
// reach the writer too, through GLib's default handler.
GLogWriterOutput FailOnCritical(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
        const char* domain = "";
        const char* message = "";
        for (gsize i = 0; i < count; i++) {
            if (fields[i].length >= 0) continue;  // only text fields
            if (strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
            if (strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
        }
        ADD_FAILURE() << domain << "-CRITICAL: " << message;
    }
    return g_log_writer_default(level, fields, count, data);
}
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(SetAsideFirstQuarkArray, nullptr);
#endif
    g_log_set_writer_func(FailOnCritical, nullptr, nullptr);
    if (!LCocoaInitialize()) {
        fprintf(stderr, "No display: window tests need an X server (ctest starts one through tools/with-xvfb.sh).\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
