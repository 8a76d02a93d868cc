#pragma once
// The steps of the main window's start that need no window: first-run seeding of the
// Shared folder, the user check, the working business, the one-time upgrades of older
// data and the quick-entry decision. The main window runs them in its start-up order
// and shows what they ask it to. Main thread.
#include <ctime>

#include "framework/core/LSystem.h"

class LProfile;

// Preference flags are texts: set means present, not empty and not "0".
bool StartupFlagIsSet(const char* text);

// The first second of day 1 and the last second of the last day of the local month that
// holds now (Gregorian leap rule).
void GetCurrentMonthRange(time_t& start, time_t& end, time_t now = time(nullptr));

// Copies every entry of installFolder into sharedFolder as a folder tree, taking only
// what the Shared folder lacks: nothing that stands there is replaced. Links are passed
// over. False when installFolder cannot be read.
bool SeedSharedFolder(const char* installFolder, const char* sharedFolder);
// The first-run seeding: with "Settings"/"FirstRun" not set and a Shared folder that
// holds an entry, SeedSharedFolder from installFolder ("" takes the resources' "install"
// folder) and the business selected again. True when it ran.
bool RunFirstRunSeeding(LProfile& profile, const char* installFolder = "");

// Whether a user may run the program: administrators always; others when
// "AllowAdministratorsAndUsers" is not set, or when login is in the comma-separated
// allowedUsers (case ignored; a null list holds the user, as a missing setting does).
bool UserMayRunProgram(bool allowAdministratorsAndUsers, const char* allowedUsers, const char* login, bool isAdmin);
// The same from "Misc"/"Options" of the active business and the current user.
bool StartupUserCheck(LProfile& profile, bool isAdmin);
extern const char* const kAccessDeniedCaption;  // "アクセスが拒否されました"
extern const char* const kAccessDeniedText;

// "MultipleBusiness"/"WorkingFolder" becomes the active business when it names another
// folder that exists; a folder that no longer exists is ignored. True when it switched.
bool SelectWorkingBusiness(LProfile& profile);
// Whether a file can be made in folder (made when missing): a read-only folder or file
// system would lose every record the user saves. Leaves nothing behind.
bool DataFolderIsWritable(const char* folder);
// The start-up message naming a folder that is not writable (out holds 1024 bytes).
extern const char* const kDataFolderReadOnlyCaption;  // "データフォルダに書き込めません"
void DataFolderReadOnlyText(const char* folder, char (&out)[1024]);

// Sales persons kept in the preferences ("SalesPersonList"/"Count" and "Item %d")
// become records of "SalesPerson" in every business of "MultiBus" and in the base
// business; the preferences are deleted. Afterwards the base business is active.
// Nothing without "SalesPersonList"/"Count".
void UpgradeSalesPersonList(LProfile& profile);
// What a killed process left half done, before anything reads the data: recordings'
// intents of every business are finished or undone (RecordingIntents.h), and, for the
// desktop, which alone runs restores, the copy a killed restore left beside Shared goes.
// First, record files given a second name outside the program are set aside
// (BusinessRecordFiles.h).
void RecoverInterruptedWork(bool removeRestoreLeftovers);
// Every credit note recomputes the invoice it names.
void RelinkCreditNotes(LProfile& profile);
// One-time upgrade of "Misc"/"InvoiceStyle" against the stored templates.
void SaveInvoiceStyleAsTemplate(LProfile& profile);
// SaveInvoiceStyleAsTemplate once per user ("UpdateFunctions"/"TemplateUpdate"). True
// when it ran.
bool RunTemplateUpdateOnce(LProfile& profile);

// Whether the quick-entry item 1002 is hidden: when either date ("%.4d-%.2d-%.2d", ""
// counting as never) is at or before the first second of now's month.
bool QuickEntryItemHiddenFor(const char* lastUsed1, const char* lastUsed2, time_t now);
// The same from "QInvoice"/"LastUsed1" and "LastUsed2".
bool QuickEntryItemHidden(time_t now = time(nullptr));
