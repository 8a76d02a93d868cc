// Fontconfig keeps its configuration for the whole process; the leak checker would
// report it at exit on every test that lays out text. Documents rendered on several
// threads meet the font libraries' uninstrumented locks and pools, which the thread
// checker cannot see (the same list as the platform tests'); our own code keeps one
// canvas and paint context per thread and is still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libglib-2.0.so\n"
           "race:libharfbuzz.so.0\n"
           "race:libcairo.so.2\n"
           "race:tzset_internal\n";
}
