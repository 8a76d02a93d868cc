// The shared page helpers and the business list: confirmation pages that act only on a
// posted answer with the token, the main page dropping the session's working drafts, the
// "Profiles" rule and the order of the businesses.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(WebMainPage, OpeningItDropsTheSessionsWorkingDrafts) {
    webpagetest::PageEnvironment environment;
    LWebRequest request;
    LogOn(request);
    std::string shared = LSharedFolderPathCached();
    WriteRecord(shared, "InvoicesDrafts", "77", "Customer", "x");
    // Each kind counts its draft ids apart: an order saved as a draft under the same id
    // is the user's, not the session's.
    WriteRecord(shared, "OrdersDrafts", "77", "Customer", "kept");
    WebSessionSetWorkingDraft(request, kWebDraftInvoice, "77");
    request.session.SetValue("oldid", "12");
    LWebMainPage page(request);
    page.Process();
    LRecordTable drafts, orders;
    drafts.OpenFolder(shared.c_str(), "InvoicesDrafts");
    orders.OpenFolder(shared.c_str(), "OrdersDrafts");
    EXPECT_FALSE(drafts.RecordExists("77"));
    EXPECT_TRUE(orders.RecordExists("77"));
    EXPECT_STREQ(request.session.GetValue("draftid", "gone"), "gone");
    EXPECT_STREQ(request.session.GetValue("oldid", "gone"), "gone");
    EXPECT_NE(std::string(page.output.GetText()).find("tasktable"), std::string::npos) << "the page was shown";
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
