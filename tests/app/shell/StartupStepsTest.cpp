// The window-free steps of the main window's start.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell/StartupSteps.h"
#include "framework/core/LDate.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LSettings.h"
#include "tests/app/shell/ShellBusinessFixture.h"

namespace {

// Checks the start-up steps that run without a window: who may start the program, which business
// folder gets selected, and the one-time upgrades of stored data. The fixture tests put state into
// business records with Put or into per-user settings with SetPreference, run one step on the
// shared profile, and read the result back with Get, Count or Preference. Get answers "(none)" for
// a record that does not exist and an empty string for a key its record lacks, and several checks
// rest on that difference. Put merges keys into a record, so values from earlier in a test stay in
// force. The upgrades run at most once, guarded by a stored setting, so a test must set or clear
// that setting before it calls them.
void SetPreference(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, section, key, value));
}

// Turns a failed read into "(none)", so a test can tell a setting that is absent from one that is
// stored empty.
std::string Preference(const char* section, const char* key) {
    char out[260];
    if (!LUserSettingsGetString(section, key, "", out)) return "(none)";
    return out;
}

// Sets an environment variable for one scope (unset when value is null).
class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv or unsetenv changes the variable. Whether it existed is kept apart, since a
    // variable set to "" must come back as "" and not be removed.
    ScopedEnv(const char* name, const char* value) : name(name) {
        const char* old = getenv(name);
        had = old != nullptr;
        if (had) saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Two scopes on the same variable unwind in reverse order: the inner one puts back the outer
    // one's value, then the outer one restores what the process started with.
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), saved.c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::string name, saved;
    bool had = false;
};

time_t Local(int year, int month, int day, int hour, int minute, int second) {
    time_t t = 0;
    LDateTimeFromFields(t, year, month, day, hour, minute, second);
    return t;
}

using Startup = shelltest::BusinessTest;

// A null list means no list is stored and admits everyone, while an empty one admits
// administrators only. Entries match whole, without regard to case or to blanks after the comma,
// so a longer name that merely begins with the login does not count. An empty login is refused
// while the restriction is on.
TEST(StartupUser, OnlyListedUsersAndAdministratorsWhenRestricted) {
    struct {
        bool restricted;
        const char* list;
        const char* login;
        bool admin;
        bool allowed;
    } cases[] = {
        {true, "", "kato", false, false},       {true, "", "kato", true, true},
        {true, nullptr, "kato", false, true},   {false, "", "kato", false, true},
        {true, "ito, KATO", "kato", false, true}, {true, "ito,sato", "kato", false, false},
        {true, "katok", "kato", false, false},  {true, "kato", "", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.allowed, UserMayRunProgram(c.restricted, c.list, c.login, c.admin))
            << (c.list ? c.list : "(none)") << " " << c.login;
}

TEST_F(Startup, UserCheckReadsTheBusinessOptionsAndTheLoginName) {
    // LOGNAME is set but empty here, which makes StartupLoginName fall through to USER.
    ScopedEnv logname("LOGNAME", "");
    ScopedEnv user("USER", "Mori");
    char login[260];
    StartupLoginName(login);
    EXPECT_STREQ("Mori", login);
    // Without the list key the current user is always allowed.
    Put("Misc", "Options", {{"AllowAdministratorsAndUsers", "1"}});
    EXPECT_TRUE(StartupUserCheck(*profile, false));
    // The restriction stored above still holds because Put merges. The key now exists with an
    // empty value, so an ordinary user is refused and the administrator flag in the next check is
    // what lets one in.
    Put("Misc", "Options", {{"AllowedUsersList", ""}});
    EXPECT_FALSE(StartupUserCheck(*profile, false));
    EXPECT_TRUE(StartupUserCheck(*profile, true));
    Put("Misc", "Options", {{"AllowedUsersList", "ito,mori"}});
    EXPECT_TRUE(StartupUserCheck(*profile, false));
    // A filled LOGNAME wins over USER, which is still set.
    ScopedEnv other("LOGNAME", "ito");
    StartupLoginName(login);
    EXPECT_STREQ("ito", login);
    // With the restriction off the empty list no longer matters.
    Put("Misc", "Options", {{"AllowAdministratorsAndUsers", "0"}, {"AllowedUsersList", ""}});
    EXPECT_TRUE(StartupUserCheck(*profile, false));
}

TEST_F(Startup, SalesPersonsMoveIntoEveryBusiness) {
    std::string shared = Shared();
    std::string b1 = shared + "/MultiBus/B1";
    ASSERT_TRUE(LDirCreateWithParents(b1.c_str()));
    ASSERT_TRUE(LDirCreateWithParents((shared + "/MultiBus/.hidden").c_str()));
    // The count covers the blank second entry too: three slots give two records in each folder,
    // because an empty name is skipped.
    SetPreference("SalesPersonList", "Count", "3");
    SetPreference("SalesPersonList", "Item 1", "田中");
    SetPreference("SalesPersonList", "Item 2", "");
    SetPreference("SalesPersonList", "Item 3", "木村");
    SelectBusiness(*profile, b1.c_str());
    UpgradeSalesPersonList(*profile);
    // B1 was selected before the call, yet the upgrade leaves the profile on the shared folder.
    // Later start-up steps must not rely on the earlier selection after an upgrade that did work.
    EXPECT_EQ(shared, profile->dataFolder);
    for (const std::string& folder : {shared, b1}) {
        EXPECT_EQ(2, Count(folder, "SalesPerson")) << folder;
        // "x" is not a stored key; the read only proves that the record exists, since a missing
        // record would give "(none)".
        EXPECT_NE("(none)", Get(folder, "SalesPerson", "田中", "x")) << folder;
        EXPECT_NE("(none)", Get(folder, "SalesPerson", "木村", "x")) << folder;
    }
    // Folders under MultiBus whose name starts with a dot are not businesses and receive nothing.
    EXPECT_EQ(0, Count(shared + "/MultiBus/.hidden", "SalesPerson"));
    for (const char* key : {"Count", "Item 1", "Item 2", "Item 3"})
        EXPECT_FALSE(LUserSettingsKeyExists("SalesPersonList", key)) << key;

    // Without the count nothing happens, and the business stays.
    SelectBusiness(*profile, b1.c_str());
    Put(b1, "SalesPerson", "田中", {});
    // The first run deleted the count, so this one leaves B1 selected instead of ending on the
    // shared folder.
    UpgradeSalesPersonList(*profile);
    EXPECT_EQ(b1, profile->dataFolder);
}

TEST_F(Startup, AWorkingFolderThatIsGoneIsIgnored) {
    std::string shared = Shared();
    SetPreference("MultipleBusiness", "WorkingFolder", (shared + "/MultiBus/Gone").c_str());
    EXPECT_FALSE(SelectWorkingBusiness(*profile));
    EXPECT_EQ(shared, profile->dataFolder);
    std::string b2 = shared + "/MultiBus/B2";
    ASSERT_TRUE(LDirCreateWithParents(b2.c_str()));
    SetPreference("MultipleBusiness", "WorkingFolder", b2.c_str());
    EXPECT_TRUE(SelectWorkingBusiness(*profile));
    EXPECT_EQ(b2, profile->dataFolder);
    // Asked again right after the switch it answers false, so a caller cannot read false as a sign
    // that the folder is gone.
    EXPECT_FALSE(SelectWorkingBusiness(*profile));
}

TEST(StartupMonth, GregorianMonthRangesAndTheQuickEntryItem) {
    struct {
        // 2100 is divisible by 100 but not by 400 and has 28 days in February, while 2000 has 29.
        // December checks that the end of the range does not slip into the next year.
        int year, month, lastDay;
    } months[] = {{2024, 2, 29}, {2100, 2, 28}, {2000, 2, 29}, {2023, 12, 31}, {2024, 4, 30}};
    for (const auto& m : months) {
        time_t start = 0, end = 0;
        GetCurrentMonthRange(start, end, Local(m.year, m.month, 10, 15, 30, 0));
        EXPECT_EQ(Local(m.year, m.month, 1, 0, 0, 0), start) << m.year << "-" << m.month;
        // The end is the last second of the month and belongs to the range, so it must be compared
        // inclusively.
        EXPECT_EQ(Local(m.year, m.month, m.lastDay, 23, 59, 59), end) << m.year << "-" << m.month;
    }
    time_t now = Local(2024, 6, 15, 12, 0, 0);
    struct {
        const char* first;
        const char* second;
        bool hidden;
    } cases[] = {
        {"2024-06-01", "2024-06-10", true}, {"2024-06-02", "2024-06-10", false}, {"2024-06-02", "2024-05-31", true},
        {"", "2024-06-10", true},           {"2024-07-01", "2024-06-03", false},
    };
    // The item shows when both dates lie in or after the current month, with one edge: a first
    // date of 2024-06-01 still hides it and 2024-06-02 does not. A date in May or an empty one
    // hides it, and a later month such as July does not.
    for (const auto& c : cases) EXPECT_EQ(c.hidden, QuickEntryItemHiddenFor(c.first, c.second, now)) << c.first;
}

TEST_F(Startup, QuickEntryDatesComeFromThePreferences) {
    time_t now = Local(2024, 6, 15, 12, 0, 0);
    SetPreference("QInvoice", "LastUsed1", "2024-06-01");
    SetPreference("QInvoice", "LastUsed2", "2024-06-05");
    EXPECT_TRUE(QuickEntryItemHidden(now));
    // The second date stays at 5 June; moving the first from the 1st to the 2nd is enough to show
    // the item.
    SetPreference("QInvoice", "LastUsed1", "2024-06-02");
    EXPECT_FALSE(QuickEntryItemHidden(now));
}

TEST_F(Startup, SeedingCopiesOnlyWhatTheSharedFolderLacks) {
    std::string install = dir.Sub("install"), shared = Shared();
    ASSERT_TRUE(LDirCreateWithParents((install + "/Templates").c_str()));
    ASSERT_TRUE(LDirCreateWithParents((install + "/Web/jp").c_str()));
    ASSERT_TRUE(testsupport::WriteFile(install + "/Templates/1.dat", "Name=shipped"));
    ASSERT_TRUE(testsupport::WriteFile(install + "/Templates/2.dat", "Name=second"));
    ASSERT_TRUE(testsupport::WriteFile(install + "/Web/jp/s.css", "css"));
    ASSERT_TRUE(testsupport::WriteFile(install + "/readme", "r"));
    // A symbolic link in the install folder must not be carried over, neither as a link nor as a
    // copy of its target.
    ASSERT_EQ(0, symlink("/etc/passwd", (install + "/link").c_str()));
    Put(shared, "Templates", "1", {{"Name", "mine"}});

    // "1" means the seeding is already done, and "0" lets it run.
    SetPreference("Settings", "FirstRun", "1");
    EXPECT_FALSE(RunFirstRunSeeding(*profile, install.c_str()));
    EXPECT_EQ("(none)", Get(shared, "Templates", "2", "Name"));

    SetPreference("Settings", "FirstRun", "0");
    EXPECT_TRUE(RunFirstRunSeeding(*profile, install.c_str()));
    // The user's own template 1 survives although the install folder ships a file for the same
    // record.
    EXPECT_EQ("mine", Get(shared, "Templates", "1", "Name"));
    EXPECT_EQ("second", Get(shared, "Templates", "2", "Name"));
    EXPECT_EQ("css", testsupport::ReadFile(shared + "/Web/jp/s.css"));
    EXPECT_EQ("r", testsupport::ReadFile(shared + "/readme"));
    struct stat st;
    // lstat looks at the name itself, so even a link that leads nowhere would be noticed.
    EXPECT_NE(0, lstat((shared + "/link").c_str(), &st));
    EXPECT_EQ(shared, profile->dataFolder);
    EXPECT_FALSE(SeedSharedFolder(dir.Sub("missing").c_str(), shared.c_str()));
}

TEST_F(Startup, TemplateUpdateFillsTheStyleFromTheClosestTemplateOnce) {
    std::string shared = Shared();
    // Template 1 is compared with the others by counting equal values. Template 2 shares Color1,
    // template 3 shares Color1 and Font, and template 4 shares three values but is the default and
    // is passed over, so template 3 wins.
    Put(shared, "Templates", "1", {{"Name", "カスタム"}, {"Color1", "1"}, {"Font", "A"}, {"Extra", "z"}});
    Put(shared, "Templates", "2", {{"Name", "青"}, {"Color1", "1"}, {"Font", "B"}, {"Logo", "L2"}});
    Put(shared, "Templates", "3", {{"Name", "赤"}, {"Color1", "1"}, {"Font", "A"}, {"Logo", "L3"}, {"Header", "H"}});
    Put(shared, "Templates", "4", {{"Name", "デフォルト"}, {"Color1", "1"}, {"Font", "A"}, {"Extra", "z"}});
    Put("Misc", "InvoiceStyle", {{"Font", "X"}});

    EXPECT_TRUE(RunTemplateUpdateOnce(*profile));
    EXPECT_EQ("1", Preference("UpdateFunctions", "TemplateUpdate"));
    EXPECT_EQ("L3", Get("Misc", "InvoiceStyle", "Logo"));
    EXPECT_EQ("H", Get("Misc", "InvoiceStyle", "Header"));
    // Values the style already has stay, and the template's Name is not taken over; just the gaps
    // are filled.
    EXPECT_EQ("X", Get("Misc", "InvoiceStyle", "Font"));
    EXPECT_EQ("", Get("Misc", "InvoiceStyle", "Name"));
    EXPECT_EQ("L3", Get(shared, "Templates", "1", "Logo"));
    EXPECT_EQ("カスタム", Get(shared, "Templates", "1", "Name"));

    // Once only.
    Put("Misc", "InvoiceStyle", {{"Logo", "changed"}});
    EXPECT_FALSE(RunTemplateUpdateOnce(*profile));
    EXPECT_EQ("changed", Get("Misc", "InvoiceStyle", "Logo"));
}

TEST_F(Startup, TemplateUpdateWithoutAnyEqualValueCopiesNothing) {
    std::string shared = Shared();
    Put(shared, "Templates", "1", {{"Name", "カスタム"}, {"Font", "A"}});
    Put(shared, "Templates", "2", {{"Name", "青"}, {"Font", "B"}, {"Logo", "L2"}});
    Put("Misc", "InvoiceStyle", {{"Font", "X"}});
    // Called directly, the step is not held back by the once-only setting and can run repeatedly
    // here. Font A against B is no match, so no template counts as closest.
    SaveInvoiceStyleAsTemplate(*profile);
    EXPECT_EQ("", Get("Misc", "InvoiceStyle", "Logo"));
    EXPECT_EQ("", Get(shared, "Templates", "1", "Logo"));

    // A style named after a stored template takes that template's values.
    Put("Misc", "InvoiceStyle", {{"Name", "青"}});
    SaveInvoiceStyleAsTemplate(*profile);
    EXPECT_EQ("L2", Get("Misc", "InvoiceStyle", "Logo"));
    // A match by name overwrites: Font goes from X to B, whereas the closest-match path keeps
    // existing values.
    EXPECT_EQ("B", Get("Misc", "InvoiceStyle", "Font"));
    // One named after a template that is gone keeps its values.
    Put("Misc", "InvoiceStyle", {{"Name", "緑"}});
    SaveInvoiceStyleAsTemplate(*profile);
    EXPECT_EQ("L2", Get("Misc", "InvoiceStyle", "Logo"));
}

TEST_F(Startup, CreditNotesGiveUpTheirOldSingleInvoiceLink) {
    Put("CreditNotes", "CN-1", {{"Invoice", "INV-9"}, {"Total", "100"}});
    Put("CreditNotes", "CN-2", {{"Total", "50"}});
    RelinkCreditNotes(*profile);
    // Get gives "" both for an emptied key and for a removed one, so either form passes.
    EXPECT_EQ("", Get("CreditNotes", "CN-1", "Invoice"));
    EXPECT_EQ("100", Get("CreditNotes", "CN-1", "Total"));
    EXPECT_EQ("50", Get("CreditNotes", "CN-2", "Total"));
}

}  // namespace

TEST(DataFolderCheck, AFolderThatCannotTakeAFileIsNamedInTheStartMessage) {
    testsupport::TempDir dir;
    std::string made = dir.Path() + "/Shared";
    std::string file = dir.Path() + "/plain";
    ASSERT_TRUE(testsupport::WriteFile(file, "x"));
    // The /proc cases refuse a new file even to root, which a folder with its write permission
    // removed would not do. The expected values also show that the check creates a missing folder
    // rather than just looking for it.
    const struct {
        std::string folder;
        bool writable;
    } cases[] = {
        {dir.Path(), true},
        {made, true},               // made when missing
        {"/proc", false},           // a read-only file system
        {"/proc/orvanta-data", false},
        {file + "/Shared", false},  // below a file
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataFolderIsWritable(c.folder.c_str()), c.writable) << c.folder;
    }
    // The probe leaves nothing behind.
    EXPECT_EQ(std::filesystem::directory_iterator(made), std::filesystem::directory_iterator());
    char text[1024];
    // The path contains multi-byte characters and must appear in the message unbroken.
    DataFolderReadOnlyText("/srv/データ/Shared", text);
    EXPECT_NE(std::string(text).find("/srv/データ/Shared"), std::string::npos) << text;
    EXPECT_STREQ(kDataFolderReadOnlyCaption, "データフォルダに書き込めません");
}
