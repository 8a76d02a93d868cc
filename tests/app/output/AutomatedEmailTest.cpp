// The daily automation over a data root: quote follow-ups once per period and never
// after their expiry, statements a set number of calendar days after the last run (also
// across a change of daylight saving time), re-invoices only of recorded past-due
// invoices that still owe, the businesses under "MultiBus" without hidden folders and
// currency businesses, and a stop that ends a round whose mail server stalls.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>

#include "OutputFixture.h"
#include "app/output/AutomatedEmail.h"
#include "app/output/LDocumentOutputHost.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LDate.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "app/output/DocumentOutput.h"
#include "fakes/CupsTestServer.h"

using namespace outputtest;

namespace {

// Tests assign this to move the time; the automation reads it through TestNow, so a new value
// counts from its next look at the clock.
time_t g_now = 0;
time_t TestNow() { return g_now; }

// The fields are read as local time, so a test that changes TZ must do so before it calls this.
time_t At(int year, int month, int day, int hour, int minute = 0) {
    time_t t = 0;
    LDateTimeFromFields(t, year, month, day, hour, minute, 0);
    return t;
}

class AutomatedEmail : public OutputFixture {
protected:
    // The test clock is installed after the base fixture is up and starts at noon on 10 May 2024,
    // the day the expected dates below are built on.
    void SetUp() override {
        OutputFixture::SetUp();
        AutomationSetClock(TestNow);
        g_now = At(2024, 5, 10, 12);
    }
    void TearDown() override {
        // Takes the test clock out again, or tests that run later in the same process would go on
        // reading g_now.
        AutomationSetClock(nullptr);
        OutputFixture::TearDown();
    }
    // Opens an existing record or creates one, so fields not named here keep their values and
    // several calls can build up one record. A failed ASSERT_TRUE leaves only this helper; the
    // test is marked as failed but goes on.
    static void Put(LProfile& p, const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable t;
        t.OpenFolder(p.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        for (const auto& [key, value] : values) r.SetString(key, value);
        ASSERT_TRUE(t.WriteRecord(r));
    }
    // Opens the table anew at each call and reads from there. A missing record and an empty field
    // both give "", so an expected "" does not prove that the record exists.
    static std::string Get(LProfile& p, const char* table, const char* id, const char* key) {
        LRecordTable t;
        t.OpenFolder(p.dataFolder, table);
        LRecord r;
        char value[260] = "";
        if (t.OpenRecord(r, id)) r.GetString(key, "", value);
        return value;
    }
    // Each quote belongs to customer C1 and has one item line. C1 gets its address in FollowUps,
    // which therefore has to be called for the same business.
    void Quote(LProfile& p, const char* id, const char* date) {
        LRecord r;
        p.recordedQuotes->BindRecord(r, id);
        r.SetString("Customer", "C1");
        r.SetString("Date", date);
        testsupport::SetNumberedItemLines(r, 1);
        ASSERT_TRUE(p.recordedQuotes->WriteRecord(r));
    }
    // The statements run's arguments: by mail, with a window to ask through.
    CreateStatementsArgs MailRun() {
        // Holds pointers to the fixture's own profile and owner, so the arguments are good only
        // while the test runs.
        CreateStatementsArgs args;
        args.business = &profile;
        args.owner = &owner;
        args.email = true;
        return args;
    }
    // Stands for a window to ask through: it is only non-null and aligned, with no object behind
    // it. StatementsHost ignores its window arguments, and a host used with these arguments must
    // not dereference them.
    LWindow* owner = reinterpret_cast<LWindow*>(alignof(void*));

    // Turns follow-ups on for the business, with the period and the expiry given in days, and
    // gives C1 the address they go to.
    void FollowUps(LProfile& p, const char* duration, const char* expiry) {
        Put(p, "Misc", "Quote",
            {{"AutomatedFollowUp", "1"}, {"AutomatedDuration", duration}, {"AutomatedExpiry", expiry},
             {"AutomatedMessage", "ご検討はいかがでしょうか。"}});
        Put(p, "Customers", "C1", {{"Email", "c1@customer.test"}});
    }
};

// Q1 of 1 May is past its 7 days on 10 May and within its 30, so it alone is mailed. The next one
// is due on 10 + 7 = 17 May. At 00:01 that day only six and a half days have passed since the noon
// mail, which shows that dates are compared and not hours.
TEST_F(AutomatedEmail, FollowUpsOncePerPeriodAndNeverAfterExpiry) {
    StartSink();
    FollowUps(profile, "7", "30");
    Quote(profile, "Q1", "2024-05-01");
    Quote(profile, "Q2", "2024-04-01");  // expired on 2024-05-01
    EXPECT_EQ(RunQuoteFollowUps(profile, nullptr), 1);
    EXPECT_EQ(Get(profile, "Quotes", "Q1", "LastAutomatedEmail"), "2024-05-10");
    EXPECT_TRUE(Has(Check(1), "ご検討はいかがでしょうか。"));
    EXPECT_EQ(RunQuoteFollowUps(profile, nullptr), 0) << "not again within the period";
    g_now = At(2024, 5, 16, 23, 59);
    EXPECT_EQ(RunQuoteFollowUps(profile, nullptr), 0);
    g_now = At(2024, 5, 17, 0, 1);
    EXPECT_EQ(RunQuoteFollowUps(profile, nullptr), 1);
    EXPECT_EQ(Delivered(), 2);

    // Expiry 0: no quote dated today or earlier.
    FollowUps(profile, "0", "0");
    // Dated on the day the clock now shows, with a period of 0 that would let it go at once, so
    // the expiry of 0 is what holds it back. Q1 and Q2 are still in the table, and the count of 0
    // covers them too.
    Quote(profile, "Q3", "2024-05-17");
    EXPECT_EQ(RunQuoteFollowUps(profile, nullptr), 0);
}

// From 20 February, 9 days lead to the 29th of the leap year and 21 more to 21 March. The clock
// change makes that span one hour short of 30 times 24 hours, so adding plain seconds would land
// on 01:00 and miss the run at 00:01.
TEST_F(AutomatedEmail, StatementsCountCalendarDaysAcrossDaylightSaving) {
    const char* old = getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards old only tells
    // whether TZ was set at all.
    std::string saved = old ? old : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    StartSink();
    Put(profile, "Customers", "C1", {{"Email", "c1@customer.test"}, {"Balance", "1000"}});
    Put(profile, "Customers", "C2", {{"Balance", "500"}});
    Put(profile, "Misc", "Company",
        {{"AutomatedStatement", "1"}, {"AutomatedStatementDuration", "30"}, {"LastAutoStatement", "2024-02-20"}});
    // Opens the company record afresh, hands it to the run and writes it back, so that Get can
    // read the date of the last run from the table.
    auto run = [&] {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord company;
        misc.OpenRecord(company, "Company");
        RunAutomatedStatements(profile, company, nullptr);
        ASSERT_TRUE(misc.WriteRecord(company));
    };
    // 30 days after 20 February across 10 March's change: 21 March 00:00 local time.
    g_now = At(2024, 3, 20, 23, 30);
    run();
    EXPECT_EQ(Delivered(), 0);
    EXPECT_EQ(Get(profile, "Misc", "Company", "LastAutoStatement"), "2024-02-20");
    g_now = At(2024, 3, 21, 0, 1);
    run();
    EXPECT_EQ(Delivered(), 1) << "only the customer with an address";
    EXPECT_EQ(Get(profile, "Misc", "Company", "LastAutoStatement"), "2024-03-21");
    // Puts the zone back for later tests. A TZ that was not set is removed, as an empty one would
    // not be the same thing.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// Each case after the first differs from it in a single field, so one condition alone holds each
// of them back: the amount paid, the date or the draft flag.
TEST_F(AutomatedEmail, ReinvoicesOnlyRecordedPastDueInvoicesThatOwe) {
    StartSink();
    Put(profile, "Customers", "C1", {{"Email", "c1@customer.test"}});
    Put(profile, "Misc", "Company", {{"AutomatedStatement", "1"}, {"AutomatedStatementType", "1"}});
    struct Case {
        const char *id, *date, *paid;
        bool draft;
    } cases[] = {{"10001", "2024-01-10", "0", false},     // past due, owes: sent
                 {"10002", "2024-01-10", "1100", false},  // paid
                 {"10003", "2024-05-09", "0", false},     // not yet due
                 {"10004", "2024-01-10", "0", true}};     // a draft
    for (const Case& c : cases) {
        // The invoice is written first and Put then changes fields of that record, so its item
        // line and customer stay. The other way round, WriteInvoice could overwrite the values
        // under test.
        WriteInvoice(c.id, 1, "C1");
        Put(profile, "Invoices", c.id, {{"Date", c.date}, {"AmountPaid", c.paid}, {"PaymentTerms", "2"},
                                        {"IsDraft", c.draft ? "1" : "0"}});
    }
    LRecord company;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    misc.OpenRecord(company, "Company");
    RunAutomatedStatements(profile, company, nullptr);
    // Asserts and does not merely expect, because the check after it reads the first mail.
    ASSERT_EQ(Delivered(), 1);
    EXPECT_TRUE(Has(Check(1), "ACME-請求書-10001.pdf"));
}

// All five businesses have a quote that is due, so a mail is missing only because its business was
// passed over. The two expected mails are those of the data root and of B.
TEST_F(AutomatedEmail, RoundCoversMultiBusButNotHiddenOrCurrencyBusinesses) {
    StartSink();
    // The default business is the data root; its own quotes and those of B are due.
    LSettingsSetString(kSettingsCurrentUser, "Settings", "UseSpecialPDFFileNames", "1");
    FollowUps(profile, "7", "30");
    Quote(profile, "Q1", "2024-05-01");
    // This lambda hides the fixture member of the same name, which is why the folder is reached
    // through this->business.
    auto business = [&](const char* name, bool currency) {
        std::string folder = this->business.Sub("MultiBus/" + std::string(name));
        // mkdir makes one level only, so the parent comes first. From the second business on it
        // already exists, and that failure is ignored on purpose.
        mkdir(this->business.Sub("MultiBus").c_str(), 0700);
        mkdir(folder.c_str(), 0700);
        LProfile p;
        testsupport::OpenBusinessFolder(p, folder);
        testsupport::WriteCompany(p, name, "");
        if (currency) Put(p, "Misc", "Company", {{"IsCurrency", "1"}});
        FollowUps(p, "7", "30");
        Quote(p, "Q1", "2024-05-01");
    };
    business("B", false);
    business("__MACOSX", false);
    business(".hidden", false);
    business("Yen", true);
    RunAutomatedRound(this->business.Path().c_str(), nullptr);
    EXPECT_EQ(Delivered(), 2);
    LProfile hidden;
    testsupport::OpenBusinessFolder(hidden, this->business.Sub("MultiBus/__MACOSX"));
    // The count of two does not tell which businesses were mailed, so the quote under __MACOSX is
    // looked at as well: it must carry no mark of a follow-up.
    EXPECT_EQ(Get(hidden, "Quotes", "Q1", "LastAutomatedEmail"), "");
}

TEST_F(AutomatedEmail, StoppingTheThreadEndsASendThatStalls) {
    // A server that takes the connection and never greets.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname then reads it back into the
    // same structure for the MailSMTPHost setting.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // From here on the kernel completes connections by itself, so the client can connect before
    // accept is called and then waits for a greeting.
    ASSERT_EQ(listen(listener, 4), 0);
    auto set = [](const char* key, const char* value) { LSettingsSetString(kSettingsCurrentUser, "Email", key, value); };
    set("UseAppleMail", "0");
    set("UseSendMail", "0");
    set("UseSMTPHost", "1");
    set("MailSMTPHost", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str());
    set("UseSSL", "0");
    FollowUps(profile, "7", "30");
    Quote(profile, "Q1", "2024-05-01");
    auto thread = std::make_unique<LAutomatedEmailThread>();
    // The folder is set before Start, since the thread may begin its round at once.
    thread->sharedFolder = business.Path();
    thread->Start(0);
    // Wait until the round's send has connected.
    int client = -1;
    // Up to 600 waits of 100 ms, about a minute in all. select may change both the set and the
    // timeout, so they are built anew for each wait.
    for (int i = 0; i < 600 && client < 0; i++) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(listener, &set);
        timeval wait{0, 100000};
        if (select(listener + 1, &set, nullptr, nullptr, &wait) > 0) client = accept(listener, nullptr, nullptr);
    }
    EXPECT_GE(client, 0) << "the round's send reached the server";
    // Stop runs on a thread of its own so that the wait for it can be limited to 30 seconds. The
    // client socket is still open meanwhile, so a closed connection cannot be what ends the send.
    auto stopped = std::async(std::launch::async, [&] { thread->Stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // Even after a failed expectation Stop has to return before the sockets are closed and the
    // thread object goes away.
    stopped.wait();
    if (client >= 0) close(client);
    close(listener);
    EXPECT_EQ(Get(profile, "Quotes", "Q1", "LastAutomatedEmail"), "") << "a stopped send is no follow-up";
}

}  // namespace

namespace {

// Answers the address prompt and keeps the boxes' texts.
class StatementsHost : public LDocumentOutputHost {
public:
    // Declines, so a run that asked for the details of a mail would get no approval here.
    bool EmailDetails(LWindow*, char*, bool*, bool*, LStringLongTemplate<char>*, const char*, int) override {
        return false;
    }
    // Notes the label, types one fixed address and asks for it to be saved, which is how C2 comes
    // by its address in the test below.
    bool PromptAddress(LWindow*, char* address260, bool* save, LStringLongTemplate<char>*, const char* label) override {
        prompts.push_back(label);
        snprintf(address260, 260, "typed@customer.test");
        *save = true;
        return true;
    }
    bool PromptFaxNumber(LWindow*, char*, bool*, const char*) override { return false; }
    // Runs the work at once on the calling thread with a monitor of its own and passes its result
    // on.
    int RunTask(LWindow*, const char*, const std::function<int(LTaskMonitor*)>& work) override {
        LPlainTaskMonitor monitor;
        return work(&monitor);
    }
    void OfferSettings(LWindow*, LProfile*, LSendSettings) override {}
    void ShowMessage(LWindow*, const char* message, const char* informative) override {
        // Both texts are joined with a colon, so one comparison covers the heading and the detail.
        boxes.push_back(std::string(message) + ":" + informative);
    }
    std::vector<std::string> prompts, boxes;
};

// On 10 May, C1 (due since the 1st) and C2 (since the 2nd) get a statement, and C3, due on 1 June,
// does not. C2 has no address, so the host is asked exactly once and the typed address must end up
// in the customer's record.
TEST_F(AutomatedEmail, CreateStatementsMailsTheDueCustomersAndSaysHowMany) {
    StartSink();
    StatementsHost host;
    // The host is a local object, so it is taken out again at the end of the test, before it is
    // destroyed.
    DocumentOutputSetHost(&host);
    Put(profile, "Customers", "C1", {{"Email", "c1@customer.test"}, {"OldestDue", "2024-05-01"}});
    Put(profile, "Customers", "C2", {{"OldestDue", "2024-05-02"}});
    Put(profile, "Customers", "C3", {{"Email", "c3@customer.test"}, {"OldestDue", "2024-06-01"}});  // not yet
    CreateStatementsArgs args = MailRun();
    LPlainTaskMonitor monitor;
    EXPECT_EQ(RunCreateStatements(&monitor, &args), 0);
    EXPECT_EQ(Delivered(), 2);
    EXPECT_EQ(host.prompts, std::vector<std::string>{"取引先メールとして保存： C2"});
    EXPECT_EQ(Get(profile, "Customers", "C2", "Email"), "typed@customer.test");
    EXPECT_EQ(host.boxes, std::vector<std::string>{"結果:自動明細書を2枚電子メールで送信しました。"});
    EXPECT_EQ(Get(profile, "Misc", "Company", "LastAutoStatement"), "2024-05-10");

    // Nobody due: the box says so.
    host.boxes.clear();
    // The clock goes back to 1 April, before the oldest due date of all three customers.
    g_now = At(2024, 4, 1, 12);
    EXPECT_EQ(RunCreateStatements(&monitor, &args), 0);
    EXPECT_EQ(host.boxes, std::vector<std::string>{"自動明細書:印刷または電子メール送信する明細書がありません。"});
    DocumentOutputSetHost(nullptr);
}

// Statements drawn ahead while the earlier ones are mailed (by the statements run and
// the daily automation): each mail carries its own customer's statement, and a stop
// mid-run leaves no drawn file behind.
class StopAtSecondMail : public LPlainTaskMonitor {
public:
    // Asks for a stop from the moment the second mail is announced, so the first goes out and the
    // second does not.
    bool IsStopRequested() override { return mails >= 2; }
    void SetStatusText(const char* text, int line) override {
        if (line == 0 && strcmp(text, "電子メールを送信中") == 0) mails++;
    }
    int mails = 0;
};

TEST_F(AutomatedEmail, CreateStatementsMailsEachCustomersOwnStatementDrawnAhead) {
    StartSink();
    StatementsHost host;
    DocumentOutputSetHost(&host);
    const char* names[] = {"北商店", "南商店", "東商店", "西商店", "中央商店"};
    auto address = [&](size_t k) { return "shop" + std::to_string(k) + "@customer.test"; };
    for (size_t k = 0; k < 5; k++) {
        Put(profile, "Customers", names[k], {{"Email", address(k).c_str()}, {"OldestDue", "2024-05-01"}});
        WriteInvoice(("I" + std::to_string(k)).c_str(), 1, names[k]);
    }
    CreateStatementsArgs args = MailRun();
    LPlainTaskMonitor monitor;
    EXPECT_EQ(RunCreateStatements(&monitor, &args), 0);
    ASSERT_EQ(Delivered(), 5);
    // Mails first..first+4 carry each customer's own statement to that customer.
    auto expectOwnStatements = [&](int first) {
        std::vector<std::string> seen;
        for (int n = first; n < first + 5; n++) {
            // Loads mail n; AttachmentText takes no number and works on the mail checked last, so
            // the order matters.
            Check(n);
            std::string text = AttachmentText();
            size_t before = seen.size();
            for (size_t k = 0; k < 5; k++)
                if (Has(text, names[k])) {
                    seen.push_back(names[k]);
                    EXPECT_TRUE(Has(Envelope(n), address(k))) << n << " " << names[k];
                }
            // Exactly one of the five names must be in each statement. No name contains another,
            // so a second match means that two customers' statements were mixed.
            EXPECT_EQ(seen.size(), before + 1) << text;
        }
        std::vector<std::string> expected(std::begin(names), std::end(names));
        // Sorting both sides leaves the order of the mails open but still demands each customer
        // once, with no duplicates.
        std::sort(expected.begin(), expected.end());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(FolderNames(CachesFolder()).empty());
    };
    expectOwnStatements(1);

    // The daily automation's statements go the same way.
    Put(profile, "Misc", "Company", {{"AutomatedStatement", "1"}, {"LastAutoStatement", ""}});
    {
        // The record is opened after LastAutoStatement was emptied above; otherwise the date left
        // by the first run would make this one too early.
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord company;
        ASSERT_TRUE(misc.OpenRecord(company, "Company"));
        RunAutomatedStatements(profile, company, nullptr);
    }
    ASSERT_EQ(Delivered(), 10);
    expectOwnStatements(6);

    StopAtSecondMail stopping;
    // A stopped run returns 1. One more mail makes 11, and the statements drawn ahead for the
    // customers not reached must be gone from the caches folder.
    EXPECT_EQ(RunCreateStatements(&stopping, &args), 1);
    EXPECT_EQ(Delivered(), 11);
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
    DocumentOutputSetHost(nullptr);
}

// Both ways at once: a customer with an address gets the mail, one without is printed
// (never asked), and the box counts each way on its own.
TEST_F(AutomatedEmail, CreateStatementsMailsAndPrintsAndCountsEachWay) {
    // C1 and C3 have addresses and make the two mails; C2 has none and makes the one printed
    // statement. The print queue writes to a file, so what was printed can be read back as a PDF.
    StartSink();
    testfakes::CupsTestServer cups;
    std::string error, queueFile;
    ASSERT_TRUE(cups.Start(&error)) << error;
    ASSERT_TRUE(cups.AddFileQueue("statements", &queueFile, &error)) << error;
    LCupsPrintBackend backend("statements");
    // Allows a job up to 30 seconds, so that the file is there to be read once the run has
    // returned.
    backend.SetJobWaitMs(30000);
    DocumentOutputSetPrintBackend(&backend);
    StatementsHost host;
    DocumentOutputSetHost(&host);
    Put(profile, "Customers", "C1", {{"Email", "c1@customer.test"}, {"OldestDue", "2024-05-01"}});
    Put(profile, "Customers", "C2", {{"OldestDue", "2024-05-02"}});
    Put(profile, "Customers", "C3", {{"Email", "c3@customer.test"}, {"OldestDue", "2024-05-03"}});
    LWindow* owner = reinterpret_cast<LWindow*>(alignof(void*));
    CreateStatementsArgs args;
    args.business = &profile;
    args.owner = &owner;
    args.email = true;
    args.print = true;
    LPlainTaskMonitor monitor;
    EXPECT_EQ(RunCreateStatements(&monitor, &args), 0);
    EXPECT_EQ(Delivered(), 2);
    EXPECT_TRUE(host.prompts.empty()) << "with printing on, a missing address is printed, not asked";
    EXPECT_EQ(host.boxes, std::vector<std::string>{"結果:自動明細書を電子メールで2枚送信し、1枚印刷しました。"});
    std::string printed = PdfText(queueFile);
    EXPECT_TRUE(Has(printed, "明細書")) << printed << cups.ErrorLog();

    // A queue that is gone prints nothing and the box does not count it.
    host.boxes.clear();
    LCupsPrintBackend missing("no-such-queue");
    DocumentOutputSetPrintBackend(&missing);
    // Printing stays on from before, so this run can only print, and its queue does not exist. It
    // still returns 0 but shows no box at all. The text after << is evaluated only on failure,
    // when there is a first box to show.
    args.email = false;
    EXPECT_EQ(RunCreateStatements(&monitor, &args), 0);
    EXPECT_TRUE(host.boxes.empty()) << host.boxes.front();
    // Both backends and the host are locals, so the global pointers are cleared before they go out
    // of scope.
    DocumentOutputSetPrintBackend(nullptr);
    DocumentOutputSetHost(nullptr);
}

}  // namespace
