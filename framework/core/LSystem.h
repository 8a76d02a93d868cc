#pragma once
// Who runs the program and on what: user tests, the system version and the program's
// own identity. Any thread.

// The application's identifier: the preference domain, the launch agent's name and the
// data root all use it.
constexpr const char* kBundleIdentifier = "com.solquen.orvanta";
const char* LBundleGetIdentifier();

// The absolute path of the running executable (out holds 260 bytes); falls back to the
// first kept argument when the system cannot tell. False when neither is known.
bool LProgramGetOwnPath(char* out);

// Effective uid 0. The environment is not consulted: anyone can set USER.
bool LUserIsRoot();
// Root, or a member of a group that may administer the machine ("admin", "sudo",
// "wheel").
bool LUserIsAdmin();
// The login name: LOGNAME, else USER, else "" (260 bytes, cut on a character boundary).
void StartupLoginName(char* out);

// The kernel's version "major.minor.patch" (a missing part is 0), read once and cached.
void LSystemGetOSVersion(int& major, int& minor, int& patch);
