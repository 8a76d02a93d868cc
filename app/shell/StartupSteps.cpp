/*
 * Carries out the start-up work that needs no window, mostly by moving data between the user's
 * settings, the Shared folder and the record tables of the active business. Steps that can switch
 * the business do so through SelectBusiness on the caller's profile, so later steps work on
 * whichever business was left active. The one-time steps are guarded by settings: some read a
 * flag, and the sales person upgrade removes the entries it has converted. The decisions on user
 * access and on the quick-entry item are split into a pure function and a wrapper that reads the
 * stored values.
 */
#include "app/shell/StartupSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "app/install/InstallTree.h"
#include "app/records/BackupRestore.h"
#include "app/records/BusinessRecordFiles.h"
#include "app/records/CreditNotes.h"
#include "app/records/FilterPeriods.h"
#include "app/records/LProfile.h"
#include "app/records/RecordingIntents.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LDate.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LDirectoryIterator.h"
#include "framework/core/LFile.h"
#include "framework/core/LPath.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecordValue.h"

const char* const kAccessDeniedCaption = "アクセスが拒否されました";
const char* const kAccessDeniedText =
    "このユーザーには実行権限がありませんOrvanta 請求書作成ソフト。\n\nソフトウェアの管理者に問い合わせ、アクセス権を取得"
    "してください。\nご自身が管理者の場合は、管理者としてOrvantaを実行しオプション設定の変更を行ってください。";

namespace {

// Entries of a folder, without ".", ".." and "__MACOSX" debris; hidden ones too unless
// skipDot.
std::vector<std::string> FolderEntries(const char* folder, bool skipDot) {
    std::vector<std::string> names;
    LDirectoryIterator it;
    for (bool ok = it.Open(folder, "*"); ok; ok = it.NextAccepted()) {
        const char* name = it.GetName();
        if (LDirectoryIsSpecialName(name) || (skipDot && name[0] == '.')) continue;
        names.push_back(name);
    }
    return names;
}

std::string Join(const char* folder, const std::string& name) { return std::string(folder) + "/" + name; }

// A missing key reads as the empty text and therefore as not set.
bool PreferenceFlag(const char* section, const char* key) {
    char value[kShortTextSize];
    LUserSettingsGetString(section, key, "", value);
    return StartupFlagIsSet(value);
}

// Null, empty or incomplete text gives 0, the epoch, so a date that was never stored compares as
// very old.
time_t DateAtMidnight(const char* text) {
    int year = 0, month = 0, day = 0;
    time_t t = 0;
    if (text && sscanf(text, "%d-%d-%d", &year, &month, &day) == 3) LDateTimeFromFields(t, year, month, day, 0, 0, 0);
    return t;
}

// The name itself is the record id. Existing records are left untouched, which makes it harmless
// to run this again with the same names.
void EnsureSalesPersons(const LRecordTable& table, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty() || table.RecordExists(name.c_str())) continue;
        LRecord record;
        table.BindRecord(record, name.c_str());
        table.WriteRecord(record);
    }
}

// Text values of one record, in file order.
void ForEachTextValue(const LRecord& record, void (*visit)(const LRecordValue& value, void* context), void* context) {
    for (const LRecordValue* value = record.GetValues(); value; value = value->next)
        if (value->IsLive() && !value->isBinary) visit(*value, context);
}

}  // namespace

// Any text other than "0" counts, so "1", "no" and "00" are all set.
bool StartupFlagIsSet(const char* text) { return text && text[0] && strcmp(text, "0") != 0; }

void GetCurrentMonthRange(time_t& start, time_t& end, time_t now) {
    WebGetFilterPeriodRange(kPeriodThisMonth, start, end, now);
}

bool SeedSharedFolder(const char* installFolder, const char* sharedFolder) {
    struct stat st;
    if (!installFolder || !installFolder[0] || stat(installFolder, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // The one copy of the shipped tree: the installation steps use it too.
    CopyInstallTree(installFolder, installFolder, sharedFolder);
    return true;
}

// Reads the "FirstRun" flag but does not set it. An empty Shared folder ends the step before
// anything is copied.
bool RunFirstRunSeeding(LProfile& profile, const char* installFolder) {
    if (PreferenceFlag("Settings", "FirstRun")) return false;
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    if (FolderEntries(shared.GetText(), false).empty()) return false;
    char install[kShortTextSize];
    if (installFolder && installFolder[0])
        snprintf(install, sizeof install, "%s", installFolder);
    else
        GetInstallResourcesPath(install);
    SeedSharedFolder(install, shared.GetText());
    char folder[kShortTextSize];
    // Works on a copy, so SelectBusiness is not handed a pointer into the very profile it may
    // change.
    memcpy(folder, profile.dataFolder, sizeof folder);
    SelectBusiness(profile, folder);
    return true;
}

// The list matters only for a non-administrator with the restriction switched on. For "anna, Ben
// ," the entries are "anna", "Ben" and an empty one; blanks are trimmed, so login "ben" matches
// the second. Empty entries and a null login never match, so an empty list refuses such a user.
bool UserMayRunProgram(bool allowAdministratorsAndUsers, const char* allowedUsers, const char* login, bool isAdmin) {
    if (isAdmin || !allowAdministratorsAndUsers || !allowedUsers) return true;
    std::string list = allowedUsers;
    size_t start = 0;
    // The comparison includes size() so that the last entry is handled even when it is empty;
    // start then becomes size() + 1 and the loop ends.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string entry = list.substr(start, comma - start);
        size_t first = entry.find_first_not_of(" \t");
        size_t last = entry.find_last_not_of(" \t");
        entry = first == std::string::npos ? std::string() : entry.substr(first, last - first + 1);
        if (!entry.empty() && login && strcasecmp(entry.c_str(), login) == 0) return true;
        start = comma + 1;
    }
    return false;
}

bool StartupUserCheck(LProfile& profile, bool isAdmin) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    char login[kShortTextSize];
    StartupLoginName(login);
    bool allow = options.GetBool("AllowAdministratorsAndUsers", 0);
    // A missing list and an empty one differ: the missing one is passed as null and admits the
    // user, while an empty one admits administrators only once the restriction is on.
    if (!options.HasValue("AllowedUsersList")) return UserMayRunProgram(allow, nullptr, login, isAdmin);
    LStringLongTemplate<char> list;
    options.GetLongString("AllowedUsersList", "", list);
    return UserMayRunProgram(allow, list.GetText(), login, isAdmin);
}

bool SelectWorkingBusiness(LProfile& profile) {
    if (!LUserSettingsKeyExists("MultipleBusiness", "WorkingFolder")) return false;
    char folder[kShortTextSize];
    LUserSettingsGetString("MultipleBusiness", "WorkingFolder", "", folder);
    // An empty name, the folder already active or a folder that is gone leaves the current
    // business selected.
    if (!folder[0] || strcmp(folder, profile.dataFolder) == 0 || !FileExists(folder)) return false;
    SelectBusiness(profile, folder);
    return true;
}

// Names are read into memory first, written to each business next, and deleted from the settings
// last. If the process ends in between, the next run repeats the work: names already stored are
// skipped, and items already deleted read as empty and are skipped too.
void UpgradeSalesPersonList(LProfile& profile) {
    if (!LUserSettingsKeyExists("SalesPersonList", "Count")) return;
    int64_t count = LUserSettingsGetInt64("SalesPersonList", "Count", 0);
    if (count < 0) count = 0;
    // Limits the loops below when the stored count is absurdly large.
    if (count > 100000) count = 100000;
    std::vector<std::string> names;
    char key[64], value[kShortTextSize];
    for (int64_t i = 1; i <= count; i++) {
        snprintf(key, sizeof key, "Item %lld", static_cast<long long>(i));
        LUserSettingsGetString("SalesPersonList", key, "", value);
        names.push_back(value);
    }
    LStringShortTemplate<char> shared, multiBus;
    LSharedFolderPath(shared);
    LPathJoin(multiBus, shared.GetText(), "MultiBus", "");
    for (const std::string& name : FolderEntries(multiBus.GetText(), true)) {
        std::string business = Join(multiBus.GetText(), name);
        struct stat st;
        if (stat(business.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        SelectBusiness(profile, business.c_str());
        if (profile.salesPersons) EnsureSalesPersons(*profile.salesPersons, names);
    }
    // The empty folder name selects the base business. It comes after the loop because the last
    // selection is the one that stays active.
    SelectBusiness(profile, "");
    if (profile.salesPersons) EnsureSalesPersons(*profile.salesPersons, names);
    for (int64_t i = 1; i <= count; i++) {
        snprintf(key, sizeof key, "Item %lld", static_cast<long long>(i));
        LSettingsDeleteWithShadow("SalesPersonList", key);
    }
    // "Count" goes last because its presence is what makes this upgrade run; removed earlier, an
    // interruption would strand the remaining items.
    LSettingsDeleteWithShadow("SalesPersonList", "Count");
}

void RecoverInterruptedWork(bool removeRestoreLeftovers) {
    if (removeRestoreLeftovers) RestoreRemoveLeftovers(LSharedFolderPathCached());
    BusinessRecordFilesSetAside();
    RecordingIntentsRecoverAll();
}

// The enumerator binds note to the first record and Next moves it on; an unbound note marks the
// end. The enumerator must be released with DeleteThis.
void RelinkCreditNotes(LProfile& profile) {
    if (!profile.creditNotes) return;
    LRecord note;
    LRecordEnumerator* walk = profile.creditNotes->EnumerateRecords(note);
    while (note.IsBound()) {
        CreditNoteUpdateLinkedInvoice(profile, note);
        walk->Next(note);
    }
    walk->DeleteThis();
}

// Works in one of two ways. A style that names a template takes over that template's values. A
// style with the default name is compared through the template "カスタム": the other template sharing
// the most text values with it is taken as its origin and fills the fields the style lacks.
void SaveInvoiceStyleAsTemplate(LProfile& profile) {
    LRecordTable misc, templates;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord style;
    misc.OpenOrCreateRecord(style, "InvoiceStyle");
    char name[kShortTextSize];
    style.GetString("Name", kDefaultTemplateName, name);
    OpenTemplatesTable(templates);
    if (strcmp(name, kDefaultTemplateName) != 0) {
        LRecord stored;
        // A style naming a template that is gone keeps its own values.
        if (TemplateFindByName(templates, stored, name)) style.CopyValuesFrom(stored);
        return;
    }
    LRecord custom;
    if (!TemplateFindByName(templates, custom, "カスタム")) return;
    struct Match {
        const LRecord* candidate;
        int count;
    };
    char best[kShortTextSize] = {};
    char bestId[kShortTextSize] = {};
    int bestCount = 0;
    LRecord candidate;
    LRecordEnumerator* walk = templates.EnumerateRecords(candidate);
    while (candidate.IsBound()) {
        char candidateName[kShortTextSize];
        candidate.GetString("Name", kDefaultTemplateName, candidateName);
        // The custom template itself would always match itself best.
        bool self = strcmp(candidate.GetId(), custom.GetId()) == 0;
        // A template without a name reads as the default name, so it is left out here as well.
        if (!self && strcmp(candidateName, kDefaultTemplateName) != 0) {
            Match match{&candidate, 0};
            ForEachTextValue(
                custom,
                [](const LRecordValue& value, void* context) {
                    Match& m = *static_cast<Match*>(context);
                    LStringLongTemplate<char> other;
                    // A field the candidate lacks must not count as equal to an empty one in the
                    // custom template.
                    if (!m.candidate->HasValue(value.name)) return;
                    m.candidate->GetLongString(value.name, "", other);
                    if (strcmp(other.GetText(), value.text.GetText()) == 0) m.count++;
                },
                &match);
            // Strictly greater, so the first of several equal candidates wins: with counts 2, 5, 5
            // the second template is chosen. The id is copied because candidate is rebound by the
            // next step of the walk.
            if (match.count > bestCount) {
                bestCount = match.count;
                snprintf(best, sizeof best, "%s", candidateName);
                snprintf(bestId, sizeof bestId, "%s", candidate.GetId());
            }
        }
        walk->Next(candidate);
    }
    walk->DeleteThis();
    // Without a single shared value there is no evidence of an origin, and both records stay as
    // they are.
    if (bestCount == 0) return;
    LRecord chosen;
    if (!templates.OpenRecord(chosen, bestId)) return;
    struct Fill {
        LRecord* style;
        LRecord* custom;
    } fill{&style, &custom};
    ForEachTextValue(
        chosen,
        [](const LRecordValue& value, void* context) {
            Fill& f = *static_cast<Fill*>(context);
            // The name stays: the custom template must keep being the custom one.
            if (strcmp(value.name, "Name") == 0 || f.style->HasValue(value.name)) return;
            f.style->SetString(value.name, value.text.GetText());
            f.custom->SetString(value.name, value.text.GetText());
        },
        &fill);
}

bool RunTemplateUpdateOnce(LProfile& profile) {
    if (PreferenceFlag("UpdateFunctions", "TemplateUpdate")) return false;
    SaveInvoiceStyleAsTemplate(profile);
    // Set after the work, so an interrupted upgrade is tried again at the next start. It is also
    // set when the upgrade found nothing to change.
    LSettingsSetUserString("UpdateFunctions", "TemplateUpdate", "1");
    return true;
}

// Both dates must lie after the start of the month for the item to show. In March 2024,
// "2024-03-05" with "2024-02-10" hides it, and so does a date that was never stored, since it
// parses to 0.
bool QuickEntryItemHiddenFor(const char* lastUsed1, const char* lastUsed2, time_t now) {
    time_t start = 0, end = 0;
    GetCurrentMonthRange(start, end, now);
    return DateAtMidnight(lastUsed1) <= start || DateAtMidnight(lastUsed2) <= start;
}

bool QuickEntryItemHidden(time_t now) {
    char first[kShortTextSize], second[kShortTextSize];
    LUserSettingsGetString("QInvoice", "LastUsed1", "", first);
    LUserSettingsGetString("QInvoice", "LastUsed2", "", second);
    return QuickEntryItemHiddenFor(first, second, now);
}

const char* const kDataFolderReadOnlyCaption = "データフォルダに書き込めません";

// The array reference fixes the buffer size at compile time. The folder comes last, so an overlong
// path is cut at its end and the warning itself stays whole.
void DataFolderReadOnlyText(const char* folder, char (&out)[1024]) {
    snprintf(out, sizeof out,
             "データフォルダに書き込むことができません。書き込みアクセスを確認してください。"
             "入力したデータは保存されません。\n\n%s",
             folder);
}

bool DataFolderIsWritable(const char* folder) {
    if (!folder || !folder[0]) return false;
    // Creates just the last path component, so a missing parent gives false. EEXIST is accepted
    // whatever stands there, and the check below decides; a folder created here stays.
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
    return LFolderIsWritable(folder);
}
