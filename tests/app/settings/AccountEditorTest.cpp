/*
 * Web accounts are created and edited through WebAccountEditor without a window, by filling a form
 * and calling Store, and the stored records are then read back directly. An editor built with a
 * null id makes a new account, while one built with an address edits that account and has to Load
 * it before Store. The fixture supplies three businesses, a captured program log and cheap
 * password hashing, all inside a temporary home.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "AccountFixture.h"
#include "app/settings/WebAccountEditor.h"
#include "framework/core/LLog.h"
#include "framework/core/LLogView.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "support/TempDir.h"

namespace {

using settingstest::SetCompany;
using testsupport::ReadFile;

std::string Value(const char* id, const char* name) { return settingstest::AccountValue(id, name); }

// Every file under folder whose bytes hold needle.
void FilesHolding(const std::string& folder, const std::string& needle, std::string& found) {
    // Walks the tree depth first and appends each match to found as a line of its own. A folder
    // that cannot be opened adds nothing.
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        struct stat st;
        // lstat does not follow symbolic links, so a link is neither searched nor entered and a
        // looping link cannot trap the recursion.
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) FilesHolding(path, needle, found);
        else if (S_ISREG(st.st_mode) && ReadFile(path).find(needle) != std::string::npos) found += path + "\n";
    }
    closedir(dir);
}

class AccountEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared folder path is cached, so it is dropped before the first lookup; otherwise a
        // path from an earlier test's home could be used.
        LSharedFolderPathCachedReset();
        LStringShortTemplate<char> shared;
        LStandardFolderPath(LStandardFolder::Shared, shared);
        m_shared = shared.GetText();
        // Business A lives in the shared folder itself, B and C below MultiBus. Together they give
        // the three flags that the forms carry in businesses.
        SetCompany(m_shared, "A");
        SetCompany(m_shared + "/MultiBus/b", "B");
        SetCompany(m_shared + "/MultiBus/c", "C");
        LLogProgram().SetView(&m_log);
        // A low iteration count keeps the many hashes made here quick.
        LPasswordHashSetIterations(1000);
    }
    void TearDown() override {
        LPasswordHashSetIterations(0);
        // The log must let go of m_log before the fixture and its members are destroyed.
        LLogProgram().SetView(nullptr);
        LSharedFolderPathCachedReset();
    }
    // A new account through the editor; the failing control (0 on success).
    int MakeNew(WebAccountForm form, const char** message = nullptr) {
        WebAccountEditor editor(nullptr);
        WebAccountForm loaded;
        editor.Load(loaded);
        // Form leaves businesses empty, so the flags come from a fresh Load, which gives one for
        // each business with the first one ticked.
        form.businesses = loaded.businesses;
        int control = 0;
        const char* text = nullptr;
        bool stored = editor.Store(form, &control, &text);
        if (message) *message = text;
        return stored ? 0 : control;
    }
    std::string Log() {
        char text[LLogView::kTextSize];
        m_log.CopyText(text, sizeof text);
        return text;
    }

    // Declared first, so the temporary home exists before SetUp asks for the shared folder.
    testsupport::ScopedUserHome m_home;
    std::string m_shared;
    LLogView m_log;
};

// Text longer than a field is cut to fit and still ends in a zero. Fields not set here, such as
// privilege and enabled, keep the form's defaults.
WebAccountForm Form(const char* name, const char* email, const char* password, const char* retype) {
    WebAccountForm form;
    snprintf(form.displayName, sizeof form.displayName, "%s", name);
    snprintf(form.email, sizeof form.email, "%s", email);
    snprintf(form.password, sizeof form.password, "%s", password);
    snprintf(form.retype, sizeof form.retype, "%s", retype);
    return form;
}

TEST_F(AccountEditorTest, EachRefusalIsAtItsControlAndStoresNothing) {
    ASSERT_EQ(MakeNew(Form("Taken", "Taken@Example.jp", "secret1", "secret1")), 0);
    struct Case {
        WebAccountForm form;
        int control;
        const char* message;
        bool inputsEmptied;
    };
    // The forms are wrong in one respect each, so every case pins one control and one message.
    // Only the two password refusals empty the inputs, and then both of them: "12345" is too
    // short, and "secret2" does not repeat "secret1".
    const Case cases[] = {
        {Form("  ", "x@y.jp", "secret1", "secret1"), kAccountNameId, kAccountNameMissing, false},
        {Form("N", "abc", "secret1", "secret1"), kAccountEmailId, kAccountEmailInvalid, false},
        {Form("N", "a@b.jp, c@d.jp", "secret1", "secret1"), kAccountEmailId, kAccountEmailInvalid, false},
        {Form("N", "TAKEN@example.JP", "secret1", "secret1"), kAccountEmailId, kAccountEmailTaken, false},
        {Form("N", "new@example.jp", "12345", "12345"), kAccountPasswordId, kAccountPasswordShort, true},
        {Form("N", "new@example.jp", "secret1", "secret2"), kAccountRetypeId, kAccountRetypeDiffers, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form.email);
        WebAccountEditor editor(nullptr);
        // Store may empty the password inputs, so it works on a copy and the table stays constant.
        WebAccountForm form = c.form;
        int control = 0;
        const char* message = nullptr;
        EXPECT_FALSE(editor.Store(form, &control, &message));
        EXPECT_EQ(control, c.control);
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(form.password[0] == 0 && form.retype[0] == 0, c.inputsEmptied);
    }
    EXPECT_EQ(Value("new@example.jp", "DisplayName"), "<none>");
    EXPECT_EQ(Value("x@y.jp", "DisplayName"), "<none>");
    // The refused attempt used the name N, so finding Taken shows that the existing account was
    // not overwritten.
    EXPECT_EQ(Value("taken@example.jp", "DisplayName"), "Taken");
}

TEST_F(AccountEditorTest, NewAccountIsStoredUnderItsLowerCaseAddressWithAHashOnly) {
    const char* privileges[] = {"1", "2", "3"};
    for (int privilege = 1; privilege <= 3; privilege++) {
        std::string email = "Web.User" + std::to_string(privilege) + "@Example.jp";
        std::string id = "web.user" + std::to_string(privilege) + "@example.jp";
        WebAccountForm form = Form("Web User", email.c_str(), "Pa55word-secret", "Pa55word-secret");
        form.privilege = privilege;
        WebAccountEditor editor(nullptr);
        WebAccountForm loaded;
        ASSERT_TRUE(editor.Load(loaded));
        // The defaults for a new account: privilege 2, enabled, and only the first business
        // ticked.
        EXPECT_EQ(loaded.privilege, 2);
        EXPECT_TRUE(loaded.enabled);
        ASSERT_EQ(loaded.businesses.size(), 3u);
        EXPECT_EQ(loaded.businesses, (std::vector<bool>{true, false, false}));
        // C is left unticked, yet it must appear for privilege 1, where Profiles lists all three
        // businesses; privileges 2 and 3 get just A and B.
        form.businesses = {true, true, false};
        int control = 0;
        const char* message = nullptr;
        ASSERT_TRUE(editor.Store(form, &control, &message)) << message;
        EXPECT_EQ(Value(id.c_str(), "Priviligies"), privileges[privilege - 1]);
        EXPECT_EQ(Value(id.c_str(), "Administrator"), privilege == 1 ? "1" : "0");
        EXPECT_EQ(Value(id.c_str(), "Enabled"), "1");
        // An administrator works in every business.
        EXPECT_EQ(Value(id.c_str(), "Profiles"), privilege == 1 ? "\"A\",\"B\",\"C\"," : "\"A\",\"B\",");
        EXPECT_EQ(Value(id.c_str(), "Password").rfind("$pbkdf2-sha256$", 0), 0u);
        // Logs on with the mixed-case address although the record is stored under the lower-case
        // one, so the lookup has to ignore case.
        EXPECT_EQ(WebAccountVerifyLogon(email.c_str(), "Pa55word-secret"), kWebLogonRight);
    }
    std::string found;
    // Searches the whole home, so a password leaking into a log or a settings file would be found
    // as well as one in the account record.
    FilesHolding(m_home.Home(), "Pa55word-secret", found);
    EXPECT_EQ(found, "") << "the password is kept in the clear";
}

TEST_F(AccountEditorTest, EditingKeepsThePasswordAndTheAddressAndNoticesOtherWriters) {
    ASSERT_EQ(MakeNew(Form("Web User", "web.user@example.jp", "first-secret", "first-secret")), 0);
    // Taken before the edit, so the comparison after Store shows whether the hash was made anew.
    std::string hash = Value("web.user@example.jp", "Password");

    WebAccountEditor editor("web.user@example.jp");
    WebAccountForm form;
    ASSERT_TRUE(editor.Load(form));
    EXPECT_STREQ(form.email, "web.user@example.jp");
    EXPECT_STREQ(form.password, "") << "a password input is never filled";
    EXPECT_EQ(form.businesses, (std::vector<bool>{true, false, false}));
    snprintf(form.displayName, sizeof form.displayName, "Renamed");
    // The address input is read-only: a changed text never moves the account.
    snprintf(form.email, sizeof form.email, "other@example.jp");
    form.enabled = false;
    int control = 0;
    const char* message = nullptr;
    ASSERT_TRUE(editor.Store(form, &control, &message)) << message;
    EXPECT_EQ(Value("web.user@example.jp", "Password"), hash) << "both inputs empty keep the hash byte for byte";
    EXPECT_EQ(Value("web.user@example.jp", "DisplayName"), "Renamed");
    EXPECT_EQ(Value("web.user@example.jp", "Enabled"), "0");
    EXPECT_EQ(Value("other@example.jp", "DisplayName"), "<none>");
    // Turning enabled off must also leave a line in the program log that names the account.
    EXPECT_NE(Log().find("以下のアカウントは無効になりました：web.user@example.jp"), std::string::npos) << Log();

    // Someone else changes the record while the dialog is open: nothing is overwritten.
    WebAccountEditor stale("web.user@example.jp");
    // The order matters: this editor reads the record before the block below changes it, so what
    // it knows is out of date when Store runs.
    ASSERT_TRUE(stale.Load(form));
    {
        LRecordTable table;
        WebAccountsOpenTable(table);
        LRecord record;
        ASSERT_TRUE(table.OpenRecord(record, "web.user@example.jp"));
        record.SetString("DisplayName", "Changed elsewhere");
        ASSERT_TRUE(table.WriteRecord(record));
    }
    snprintf(form.displayName, sizeof form.displayName, "Mine");
    EXPECT_FALSE(stale.Store(form, &control, &message));
    EXPECT_STREQ(message, kAccountChangedMeanwhile);
    // The other writer's name must survive; "Mine" would mean that the late Store had won.
    EXPECT_EQ(Value("web.user@example.jp", "DisplayName"), "Changed elsewhere");
}

}  // namespace
