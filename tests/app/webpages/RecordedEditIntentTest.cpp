// A recorded order or credit note changed through the web editor: the stock and the
// balances that follow the replaced document move under an intent begun before the
// replace, so a process killed in between leaves them for the next start; the intent
// goes once they moved.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "WebPagesTestHome.h"
#include "app/records/RecordingIntents.h"
#include "app/webpages/LCreditNotePropPage.h"
#include "app/webpages/LOrderPropPage.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::Param;

namespace {

std::string g_folder;
// The intents standing when the replaced document's followers start, as "Kind/Document".
std::string g_atReplace;
bool g_seen = false;

void NoteIntentsAtReplace(const char* step) {
    if (g_seen || strcmp(step, "document") != 0) return;
    g_seen = true;
    LRecordTable intents;
    intents.OpenFolder(g_folder.c_str(), ".Intents");
    LRecord intent;
    LRecordEnumerator* walk = intents.EnumerateRecords(intent);
    for (; walk && intent.IsBound(); walk->Next(intent)) {
        char kind[260], document[260];
        intent.GetString(kIntentKind, "", kind);
        intent.GetString(kIntentDocument, "", document);
        g_atReplace += std::string(kind) + "/" + document + ";";
    }
    if (walk) walk->DeleteThis();
}

struct Home : webpagetest::EditorHome {
    Home() {
        Set("Customers", "A社", "Balance", "0");
        g_folder = folder;
        g_atReplace.clear();
        g_seen = false;
        RecordingIntentSetStepHook(NoteIntentsAtReplace);
    }
    ~Home() { RecordingIntentSetStepHook(nullptr); }
};

// Opens the stored document id in the kind's editor, then posts the form with customer
// A社 and one row of two pens at 500 through the record button.
void EditAndRecord(const std::function<void(LWebRequest&)>& process, const char* id, const char* folder) {
    LWebRequest open;
    ASSERT_TRUE(open.session.CreateNew(false));
    open.session.SetValue("user", "u@example.jp");
    open.session.SetValue("profile", folder);
    LWebSessionNewToken(open);
    Param(open, "id", id);
    process(open);
    std::string work = open.session.GetValue("draftid", "");
    ASSERT_FALSE(work.empty());
    LWebRequest post;
    post.session.CreateNew(false);
    for (const char* name :
         {"user", "profile", "draftid", "draftkind", "draftprofile", "oldid", "olddigest", kWebTokenName})
        post.session.SetValue(name, open.session.GetValue(name, ""));
    webpagetest::Press(post, "記録");
    Param(post, kWebTokenName, open.session.GetValue(kWebTokenName, ""));
    Param(post, "id", work.c_str());
    Param(post, "109", "A社");
    Param(post, "117", "30");
    Param(post, "213", "2024-02-29");
    Param(post, "iRowLength", "1");
    Param(post, "400", "2");
    Param(post, "401", "PEN");
    Param(post, "402", "ペン");
    Param(post, "403", "500");
    Param(post, "405", "0$デフォルト");
    process(post);
}

}  // namespace

TEST(RecordedEditIntent, AnOrderAndACreditNoteChangeUnderAnIntent) {
    struct Case {
        const char* table;
        std::function<void(LWebRequest&)> process;
    } cases[] = {
        {"Orders", [](LWebRequest& r) { LOrderPropPage(r).Process(); }},
        {"CreditNotes", [](LWebRequest& r) { LCreditNotePropPage(r).Process(); }},
    };
    for (const Case& c : cases) {
        Home home;
        const char* values[][2] = {{"Customer", "A社"},         {"Date", "2024-02-01"}, {"ItemCount", "1"},
                                   {"Item1Code", "PEN"},        {"Item1Qty", "1"},      {"Item1Description", "ペン"},
                                   {"Item1UnitValue", "500"},   {"Total", "500"},       {"IsDraft", "0"}};
        for (auto& v : values) home.Set(c.table, "7", v[0], v[1]);
        EditAndRecord(c.process, "7", home.folder.c_str());
        EXPECT_EQ(std::stod(home.Get(c.table, "7", "Item1Qty")), 2.0) << c.table;
        EXPECT_EQ(g_atReplace, "Balance/7;") << c.table;
        EXPECT_EQ(webpagetest::CountRecords(home.folder, ".Intents"), 0) << c.table << ": finished once followed";
    }
}
