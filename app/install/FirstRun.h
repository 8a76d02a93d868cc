#pragma once
// The first start of a new version for a user: the shipped web and template files in
// the Shared folder, the download's referral code and the version bookkeeping in the
// preferences. Runs on the installer's background thread.

// Always true.
bool InstallerPrepareSharedFolder();
void FirstRunVersionBookkeeping();
// "Software"/"Ref" in the preferences and in the shared settings.
void InstallerSaveReferral();
// The first line of the resources folder's "ref.txt" (at most 259 bytes); "" when the
// file is missing.
void ReadBundledReferral(char* out260);
