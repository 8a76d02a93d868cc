// The shared page helpers and the business list: confirmation pages that act only on a
// posted answer with the token, the session's working drafts and who may drop them, the
// "Profiles" rule and the order of the businesses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "app/records/BusinessList.h"
#include "app/webpages/LWebMainPage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebSession.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::Param;

namespace {

void WriteRecord(const std::string& folder, const char* table, const char* id, const char* name, const char* value) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    records.OpenOrCreateRecord(record, id);
    record.SetString(name, value);
    ASSERT_TRUE(records.WriteRecord(record));
}

// A request whose session belongs to an enabled user of the default business.
void LogOn(LWebRequest& request) {
    std::string shared = LSharedFolderPathCached();
    WriteRecord(shared, "Misc", "Company", "Name", "Co");
    ASSERT_TRUE(webpagetest::WriteTestAccount("u@example.jp", "2"));
    ASSERT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", "u@example.jp");
    request.session.SetValue("profile", shared.c_str());
    LWebSessionNewToken(request);
}

// True when the helper asked (wrote its question page) instead of letting the caller act.
bool Confirm(bool post, bool withToken, const char* confirmed) {
    webpagetest::PageEnvironment environment;
    LWebRequest request;
    LogOn(request);
    request.method = post ? kWebMethodPost : kWebMethodGet;
    Param(request, "id", "a b/日本");
    if (*confirmed) Param(request, "confirmed", confirmed);
    if (withToken) Param(request, kWebTokenName, LWebSessionToken(request));
    return WebConfirm(request, "customerdelete", "customerlist", "question", "type=1");
}

TEST(WebConfirm, ActsOnlyOnAPostedAnswerWithTheToken) {
    struct Case {
        const char* what;
        bool post, token;
        const char* confirmed;
        bool asks;
    } const cases[] = {
        {"a first request asks", false, false, "", true},
        {"a GET with confirmed=yes only asks", false, true, "yes", true},
        {"a post without the token asks", true, false, "yes", true},
        {"a post with the token but no answer asks", true, true, "", true},
        {"the posted answer with the token acts", true, true, "yes", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Confirm(c.post, c.token, c.confirmed), c.asks) << c.what;
}

// The session's working draft: "77" of InvoicesDrafts marked with its tag.
void MakeWorkingDraft(LWebRequest& request, const std::string& folder, const char* id) {
    LRecordTable drafts;
    drafts.OpenFolder(folder.c_str(), "InvoicesDrafts");
    LRecord draft;
    drafts.OpenOrCreateRecord(draft, id);
    draft.SetString("Customer", "x");
    WebMarkWorkingDraft(request, draft);
    ASSERT_TRUE(drafts.WriteRecord(draft));
    WebSessionSetWorkingDraft(request, kWebDraftInvoice, id);
}

bool Exists(const std::string& folder, const char* table, const char* id) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    return records.RecordExists(id);
}

TEST(WebMainPage, OpeningItDropsTheSessionsWorkingDrafts) {
    webpagetest::PageEnvironment environment;
    LWebRequest request;
    LogOn(request);
    std::string shared = LSharedFolderPathCached();
    MakeWorkingDraft(request, shared, "77");
    // Each kind counts its draft ids apart: an order saved as a draft under the same id
    // is the user's, not the session's.
    WriteRecord(shared, "OrdersDrafts", "77", "Customer", "kept");
    request.session.SetValue("oldid", "12");
    LWebMainPage page(request);
    page.Process();
    EXPECT_FALSE(Exists(shared, "InvoicesDrafts", "77"));
    EXPECT_TRUE(Exists(shared, "OrdersDrafts", "77"));
    EXPECT_STREQ(request.session.GetValue("draftid", "gone"), "gone");
    EXPECT_STREQ(request.session.GetValue("oldid", "gone"), "gone");
    EXPECT_NE(std::string(page.output.GetText()).find("tasktable"), std::string::npos) << "the page was shown";
}

// A working draft is named by its business and its session together: whatever drops it
// drops it where it was made, only while it is that session's unsaved copy, and never a
// draft a user saved under the same number in that business or another.
TEST(WebWorkingDrafts, DroppedOnlyInTheirBusinessAndOnlyAsTheSessionsOwn) {
    webpagetest::PageEnvironment environment;
    std::string shared = LSharedFolderPathCached();
    std::string other = shared + "/MultiBus/b";
    mkdir((shared + "/MultiBus").c_str(), 0700);
    mkdir(other.c_str(), 0700);
    WriteRecord(other, "Misc", "Company", "Name", "B");
    struct Case {
        const char* what;
        void (*drop)(LWebRequest& request);
    } const cases[] = {
        {"the main page's drop", WebDiscardAllWorkingDrafts},
        {"the invoice list's drop", [](LWebRequest& request) { WebDiscardWorkingDraft(request, kWebDraftInvoice); }},
        {"leaving the business", WebLeaveBusiness},
        {"the session's end", [](LWebRequest& request) { request.session.End(); }},
    };
    LWebSessionSetEndHook(WebDropEndedSessionWorkingDrafts);
    for (const Case& c : cases) {
        LWebRequest request;
        LogOn(request);
        MakeWorkingDraft(request, shared, "5");
        // B's saved draft of the same number, and one the user saved in A meanwhile.
        WriteRecord(other, "InvoicesDrafts", "5", "Customer", "B社の大事な下書き4");
        WriteRecord(shared, "InvoicesDrafts", "6", "Customer", "saved");
        // The session now works in B (another tab chose it), still naming A's draft.
        request.session.SetValue("profile", other.c_str());
        c.drop(request);
        EXPECT_FALSE(Exists(shared, "InvoicesDrafts", "5")) << c.what;
        EXPECT_TRUE(Exists(other, "InvoicesDrafts", "5")) << c.what;
        EXPECT_TRUE(Exists(shared, "InvoicesDrafts", "6")) << c.what;
        // Named but saved since: nobody's working copy, so it stays.
        LogOn(request);
        WebSessionSetWorkingDraft(request, kWebDraftInvoice, "6");
        c.drop(request);
        EXPECT_TRUE(Exists(shared, "InvoicesDrafts", "6")) << c.what;
        // Another session's working draft stays whatever this one drops.
        LWebRequest someone;
        LogOn(someone);
        MakeWorkingDraft(someone, shared, "8");
        LogOn(request);
        WebSessionSetWorkingDraft(request, kWebDraftInvoice, "8");
        c.drop(request);
        EXPECT_TRUE(Exists(shared, "InvoicesDrafts", "8")) << c.what;
        someone.session.End();
        EXPECT_FALSE(Exists(shared, "InvoicesDrafts", "8")) << c.what << ": it goes with its own session";
        for (const char* id : {"5", "6"}) {
            LRecordTable drafts;
            drafts.OpenFolder(shared.c_str(), "InvoicesDrafts");
            drafts.DeleteRecord(id);
        }
    }
    LWebSessionSetEndHook(nullptr);
}

// An engine killed with editors open leaves their working drafts: the next start drops
// those whose session is gone and keeps the ones a live session may still come back to.
TEST(WebWorkingDrafts, TheStartDropsOnlyThoseOfSessionsGone) {
    webpagetest::PageEnvironment environment;
    std::string shared = LSharedFolderPathCached();
    LWebRequest gone, live;
    LogOn(gone);
    LogOn(live);
    MakeWorkingDraft(gone, shared, "1");
    MakeWorkingDraft(live, shared, "2");
    WriteRecord(shared, "InvoicesDrafts", "3", "Customer", "saved");
    // Its file deleted as a crash between two requests leaves nothing to end.
    LStringShortTemplate<char> folder;
    ASSERT_TRUE(LWebSessionFolder(folder));
    gone.session.Close();
    ASSERT_EQ(unlink((std::string(folder.GetText()) + "/" + gone.session.id + ".sess").c_str()), 0);
    EXPECT_EQ(WebDropOrphanWorkingDrafts(), 1);
    EXPECT_FALSE(Exists(shared, "InvoicesDrafts", "1"));
    EXPECT_TRUE(Exists(shared, "InvoicesDrafts", "2"));
    EXPECT_TRUE(Exists(shared, "InvoicesDrafts", "3"));
}

TEST(WebIsSafeDocumentId, PathCharactersAreRefused) {
    for (const char* id : {"1001", "INV-7.2", "請求書1", "..x", "a.b"}) EXPECT_TRUE(WebIsSafeDocumentId(id)) << id;
    for (const char* id : {"", ".", "..", "a/b", "../x", "a\\b", "a\nb", "a\x01", "a\x7f"})
        EXPECT_FALSE(WebIsSafeDocumentId(id)) << id;
}

TEST(AccountProfiles, FieldsMatchExactly) {
    struct Case {
        const char* profiles;
        const char* company;
        bool contains;
    } const cases[] = {
        {"\"A\",\"B\",", "B", true},
        {"\"A\",\"B\",", "b", false},
        {"\"AB\",", "A", false},
        {"\"say \"\"hi\"\"\",", "say \"hi\"", true},
        {"\"x, y\",", "x", false},
        {"\"x, y\",", "x, y", true},
        {"", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AccountProfilesContain(c.profiles, c.company), c.contains) << c.profiles;
    LStringLongTemplate<char> written;
    AccountProfilesAppend(written, "say \"hi\"");
    AccountProfilesAppend(written, "x, y");
    EXPECT_TRUE(AccountProfilesContain(written.GetText(), "say \"hi\""));
    EXPECT_TRUE(AccountProfilesContain(written.GetText(), "x, y"));
}

TEST(BusinessList, DefaultFirstThenFoldersByName) {
    webpagetest::PageEnvironment environment;
    std::string shared = LSharedFolderPathCached();
    mkdir((shared + "/MultiBus").c_str(), 0700);
    for (const char* folder : {"zeta", "alpha", ".hidden", "__MACOSX", "mid"}) {
        mkdir((shared + "/MultiBus/" + folder).c_str(), 0700);
        WriteRecord(shared + "/MultiBus/" + folder, "Misc", "Company", "Name", folder);
    }
    WriteRecord(shared, "Misc", "Company", "Name", "Default");
    LBusinessList list;
    BusinessCollectList(list);
    std::string names;
    for (uint64_t i = 0; i < list.GetCount(); i++) names += std::string(list.names.Get(i)) + ",";
    EXPECT_EQ(names, "Default,alpha,mid,zeta,");
    EXPECT_EQ(list.FindByName("mid"), 2);
    EXPECT_EQ(std::string(list.folders.Get(2)), shared + "/MultiBus/mid");
}

TEST(RecordDigest, SameValuesAnyOrderAndSkippedNames) {
    LRecord a, b;
    a.SetString("Name", "x");
    a.SetString("Balance", "1");
    b.SetString("Balance", "2");
    b.SetString("Name", "x");
    const char* const skip[] = {"Balance", nullptr};
    char da[33], db[33];
    LRecordDigest(a, skip, da);
    LRecordDigest(b, skip, db);
    EXPECT_STREQ(da, db);
    LRecordDigest(a, nullptr, da);
    LRecordDigest(b, nullptr, db);
    EXPECT_STRNE(da, db);
    // Name and value boundaries count: "ab"="" is not "a"="b".
    LRecord c, d;
    c.SetString("ab", "");
    d.SetString("a", "b");
    LRecordDigest(c, nullptr, da);
    LRecordDigest(d, nullptr, db);
    EXPECT_STRNE(da, db);
}

}  // namespace
