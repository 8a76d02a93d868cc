// Sanitizer reports from inside the font libraries, which are not built with the
// sanitizers:
// - fontconfig keeps a few blocks of its configuration parse unreachable for the
//   life of the process (its default configuration, loaded when Pango starts);
// - Pango's font maps load fonts on a helper thread and hand the results over with
//   GLib's futex-based locks, which ThreadSanitizer cannot see, so every hand-over
//   reads as a race (GLib's slice allocator and Pango's shared HarfBuzz buffer the
//   same);
// - cairo recycles freed clips and patterns through lock-free pools shared by all
//   threads, with atomics in the uninstrumented library;
// - glibc guards its time-zone state with internal locks that ThreadSanitizer cannot
//   see either (cairo reads the local time when it opens a PDF).
// Our own code keeps one cairo and Pango context per canvas and is still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libglib-2.0.so\n"
           "race:libharfbuzz.so.0\n"
           "race:libcairo.so.2\n"
           "race:tzset_internal\n";
}
