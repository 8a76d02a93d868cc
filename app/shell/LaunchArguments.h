#pragma once
// Which face the process runs, read from its first argument, and the installer's
// bookkeeping in the preferences that runs before any face. Main thread, at entry.

enum class LaunchFace {
    Windowed,          // no argument, an unknown one, "-installer", "-crashhandler" with more
    Service,           // "-service"
    ServiceManual,     // "-service -manual" (no start delay)
    ServiceCommand,    // "-service" followed by any other word: the agent commands
    RelatedPrograms,   // "-installrelated..." with its mask
    CrashHandler,      // "-crashhandler" alone
};

struct LaunchDecision {
    LaunchFace face = LaunchFace::Windowed;
    bool installer = false;       // "-installer": the windowed start goes on with it set
    unsigned relatedMask = 0;     // the parsed "-installrelated" mask
};

// args[0] is the program; count includes it. Exact, case-sensitive words, except that
// "-installrelated" is compared on its 15 characters only.
LaunchDecision DecideLaunch(int count, const char* const* args);

// Hexadecimal digits up to the first other character; 0 for null, empty or a text that
// starts with anything else. Digits past 32 bits keep the low 32 bits.
unsigned ParseHexMask(const char* text);

// The installer mark (Software/InstalledBy) survives only for the version that first
// saw it: an empty InstalledByVersion is stamped with this version when InstalledBy is
// set; another version's stamp deletes both keys with their protected shadows.
void TidyInstallerPreferences();

// The flags the launch set for the rest of the process.
bool LaunchInstallerFlag();
void LaunchRecord(const LaunchDecision& decision);
