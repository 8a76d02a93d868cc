/*
 * Reads the first argument word into a launch decision and keeps the installer mark in the
 * preferences in step with the running version. DecideLaunch only computes; LaunchInstallerFlag
 * answers false until LaunchRecord has stored a decision.
 */
#include "app/shell/LaunchArguments.h"

#include <cstring>

#include "app/install/MakerSites.h"
#include "framework/core/LSettings.h"

namespace {

bool g_installer = false;
unsigned g_relatedMask = 0;

constexpr char kInstallRelated[] = "-installrelated";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

unsigned ParseHexMask(const char* text) {
    unsigned mask = 0;
    if (!text) return 0;
    // Each digit moves the mask up four bits, so "1aZ" gives 1, then 0x1a, and stops at Z with 26.
    for (int digit; (digit = HexDigit(*text)) >= 0; text++) mask = (mask << 4) | unsigned(digit);
    return mask;
}

LaunchDecision DecideLaunch(int count, const char* const* args) {
    LaunchDecision decision;
    if (count < 2 || !args || !args[1]) return decision;
    const char* first = args[1];
    if (strcmp(first, "-service") == 0) {
        // Testing the count first keeps args[2] from being read when "-service" stands alone.
        if (count == 2) decision.face = LaunchFace::Service;
        else if (strcmp(args[2], "-manual") == 0) decision.face = LaunchFace::ServiceManual;
        else decision.face = LaunchFace::ServiceCommand;
    } else if (strcmp(first, "-installer") == 0) {
        decision.installer = true;
    } else if (strncmp(first, kInstallRelated, sizeof kInstallRelated - 1) == 0) {
        // The size less one leaves out the closing null, so a longer word that begins with the
        // same 15 characters matches too.
        decision.face = LaunchFace::RelatedPrograms;
        decision.relatedMask = count >= 3 ? ParseHexMask(args[2]) : 0;
    } else if (strcmp(first, "-crashhandler") == 0 && count == 2) {
        // With further arguments the condition fails and the decision keeps its Windowed default.
        decision.face = LaunchFace::CrashHandler;
    }
    return decision;
}

void TidyInstallerPreferences() {
    char version[260];
    LUserSettingsGetString("Software", "InstalledByVersion", "", version);
    if (!version[0]) {
        char installedBy[260];
        LUserSettingsGetString("Software", "InstalledBy", "", installedBy);
        if (installedBy[0])
            LSettingsSetUserString("Software", "InstalledByVersion", kProductVersionText);
        return;
    }
    // The same version leaves both keys alone, so the mark survives repeated starts.
    if (strcmp(version, kProductVersionText) == 0) return;
    LSettingsDeleteWithShadow("Software", "InstalledBy");
    LSettingsDeleteWithShadow("Software", "InstalledByVersion");
}

bool LaunchInstallerFlag() { return g_installer; }

void LaunchRecord(const LaunchDecision& decision) {
    g_installer = decision.installer;
    g_relatedMask = decision.relatedMask;
}
