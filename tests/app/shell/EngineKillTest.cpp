// The engine killed with SIGKILL while several web clients record invoices over
// loopback, ten rounds, each killed once a seeded random number of answers has come
// back; each time a fresh engine starts on the same folder. After every start each
// customer's stored balance equals its recorded invoices, no recorded invoice is empty,
// and no working draft still holds what was recorded from it. And an import killed
// beside a running engine: the engine itself finishes what it left.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/records/LProfile.h"
#include "app/records/RecordingIntents.h"
#include "app/reports/CsvImportRun.h"
#include "app/reports/ImportFieldTables.h"
#include "app/reports/LDocumentImporter.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;

constexpr int kRounds = 10;
constexpr int kClients = 4;
constexpr const char* kEmail = "user@example.jp";
constexpr const char* kPassword = "secret1";
const char* const kCustomers[] = {"A社", "B社", "C社"};

// A running engine and the port its web server took.
struct Engine {
    pid_t pid = -1;
    int out = -1, err = -1, port = 0;

    bool Start() {
        pid = SpawnService({"-service", "-manual", "-anyport"}, &out, &err);
        std::string seen;
        // Intents left by a killed engine are settled before the server announces itself.
        if (pid <= 0 || !ReadUntil(out, "/logon\n", seen, 60000)) return false;
        port = atoi(Between(seen, "http://127.0.0.1:", '/').c_str());
        return port > 0;
    }
    void End(int signal) {
        if (pid > 0) {
            kill(pid, signal);
            WaitExit(pid, 60000);
        }
        if (out >= 0) close(out);
        if (err >= 0) close(err);
        pid = -1, out = err = -1;
    }
};

// One browser's worth of requests: its own loopback address (the server's per-address
// limits hold for each alone), its session cookie, the answers it counts.
struct Client {
    int port;
    uint32_t address;
    std::atomic<int>& answered;
    std::string cookie;

    // The reply, or "" when the engine took no connection or closed it unanswered.
    std::string Send(const std::string& method, const std::string& target, const std::string& body = "") {
        std::string reply = HttpExchange(port, HttpRequest(method, target, cookie, body), address);
        if (reply.rfind("HTTP/1.1 ", 0) != 0) return "";
        answered++;
        return reply;
    }

    bool LogOn() {
        std::string reply = Send("POST", "logon", "101=" + Encoded(kEmail) + "&102=" + kPassword + "&submit=" +
                                                      Encoded("  ログイン  "));
        cookie = Between(reply, "orvanta_sess=", ';');
        return !cookie.empty();
    }

    // A new invoice of quantity 2 at 1,000 yen for customer, described by mark; false
    // once the engine is gone.
    bool Record(const char* customer, const std::string& mark) {
        std::string form = Send("GET", "invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice");
        std::string token = Between(form, "csrftoken = '", '\'');
        std::string draft = Between(form, "name='id' id='id' type=hidden value='", '\'');
        if (token.empty() || draft.empty()) return false;
        std::string body = "id=" + Encoded(draft) + "&type=recorded&213=2026-12-01&109=" + Encoded(customer) +
                           "&138=0&iRowLength=1&400=2&402=" + Encoded(mark) + "&403=1000&submit=" +
                           Encoded("記録") + "&csrftoken=" + token;
        return !Send("POST", "invoiceprop", body).empty();
    }
};

std::vector<std::string> RecordIds(const std::string& shared, const char* table) {
    std::vector<std::string> ids;
    LRecordTable records;
    records.OpenFolder(shared.c_str(), table);
    LRecord record;
    LRecordEnumerator* walk = records.EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record)) ids.push_back(record.GetId());
    record.Reset();
    if (walk) walk->DeleteThis();
    return ids;
}

// The files of a table's folder that hold nothing.
std::vector<std::string> EmptyFiles(const std::string& shared, const char* table) {
    std::vector<std::string> empty;
    std::string folder = shared + "/" + table;
    DIR* dir = opendir(folder.c_str());
    while (struct dirent* entry = dir ? readdir(dir) : nullptr) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0 &&
            testsupport::ReadFile(folder + "/" + name).empty())
            empty.push_back(name);
    }
    if (dir) closedir(dir);
    return empty;
}

void ExpectSettled(const std::string& shared, int round) {
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_TRUE(EmptyFiles(shared, "Invoices").empty()) << EmptyFiles(shared, "Invoices")[0];
    LRecordTable invoices, drafts, customers;
    invoices.OpenFolder(shared.c_str(), "Invoices");
    drafts.OpenFolder(shared.c_str(), "InvoicesDrafts");
    customers.OpenFolder(shared.c_str(), "Customers");
    std::map<std::string, int64_t> owed;
    std::set<std::string> recorded;
    for (const std::string& id : RecordIds(shared, "Invoices")) {
        LRecord invoice;
        ASSERT_TRUE(invoices.OpenRecord(invoice, id.c_str())) << id;
        char customer[260], mark[260];
        invoice.GetString("Customer", "", customer);
        invoice.GetString("Item1Description", "", mark);
        EXPECT_EQ(invoice.GetInt64("Total", 0), 2000) << id;
        owed[customer] += invoice.GetInt64("Total", 0);
        recorded.insert(mark);
    }
    for (const char* name : kCustomers) {
        LRecord customer;
        ASSERT_TRUE(customers.OpenRecord(customer, name));
        EXPECT_EQ(customer.GetInt64("Balance", -1), owed[name]) << name;
    }
    for (const std::string& id : RecordIds(shared, "InvoicesDrafts")) {
        LRecord draft;
        if (!drafts.OpenRecord(draft, id.c_str())) continue;
        char mark[260];
        draft.GetString("Item1Description", "", mark);
        EXPECT_EQ(recorded.count(mark), 0u) << id << " still holds the recorded " << mark;
    }
}

TEST(EngineKill, RecordingsKilledAtAnyPointLeaveEveryBalanceEqualToItsInvoices) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    for (const char* name : kCustomers) ASSERT_TRUE(PutRecord(shared, "Customers", name, {{"Active", "1"}, {"Balance", "0"}}));
    ASSERT_TRUE(AddWebAdministrator(kEmail, kPassword));

    Engine engine;
    ASSERT_TRUE(engine.Start());
    std::mt19937 random(20261214);
    int recordedBefore = 0;
    for (int round = 0; round < kRounds; round++) {
        // Each round's clients log on and record; the engine dies after killAfter answers.
        int killAfter = std::uniform_int_distribution<int>(kClients + 1, 40)(random);
        std::atomic<int> answered{0};
        std::atomic<bool> stop{false};
        std::atomic<int> running{kClients};
        std::vector<std::thread> clients;
        for (int k = 0; k < kClients; k++) {
            uint32_t address = htonl((127u << 24) | (uint32_t(round + 1) << 8) | uint32_t(k + 2));
            clients.emplace_back([&, k, address] {
                Client client{engine.port, address, answered, ""};
                for (int n = 0; !stop && (n > 0 || client.LogOn()); n++) {
                    std::string mark = "r" + std::to_string(round) + "c" + std::to_string(k) + "n" + std::to_string(n);
                    if (!client.Record(kCustomers[(k + n) % 3], mark)) break;
                }
                running--;
            });
        }
        // What the kill waits for is a count of answers, never a time.
        while (answered < killAfter && running > 0) usleep(1000);
        engine.End(SIGKILL);
        stop = true;
        for (std::thread& client : clients) client.join();

        ASSERT_TRUE(engine.Start()) << "round " << round;
        ExpectSettled(shared, round);
        int recorded = int(RecordIds(shared, "Invoices").size());
        EXPECT_GE(recorded, recordedBefore) << "round " << round;
        recordedBefore = recorded;
    }
    engine.End(SIGTERM);
    // The rounds recorded something at all: the checks were not made on an empty folder.
    EXPECT_GT(recordedBefore, kRounds);
}

// The engine's watch at a short interval: a CSV import in another process killed after
// its batch of invoices was saved and before their customers moved leaves balances
// wrong; the running engine, never restarted, puts them right.
void KillAfterDocuments(const char* step) {
    if (strcmp(step, "documents") == 0) kill(getpid(), SIGKILL);
}

TEST(EngineKill, AnImportKilledBesideARunningEngineIsFinishedByItWithoutARestart) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1"));
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "Service", "IntentWatchMs", "100"));
    std::string shared = LSharedFolderPathCached();
    {
        LRecordTable misc, customers;
        misc.OpenFolder(shared.c_str(), "Misc");
        customers.OpenFolder(shared.c_str(), "Customers");
        LRecord options, company;
        misc.OpenOrCreateRecord(company, "Company");
        company.SetString("Name", "既定の会社");
        ASSERT_TRUE(company.Flush());
        misc.OpenOrCreateRecord(options, "Options");
        options.SetString("Init", "1");
        options.SetString("CurrencyDigits", "0");
        ASSERT_TRUE(options.Flush());
        for (const char* name : kCustomers) {
            LRecord customer;
            customers.OpenOrCreateRecord(customer, name);
            customer.SetString("Balance", "0");
            ASSERT_TRUE(customer.Flush());
        }
    }
    Engine engine;
    ASSERT_TRUE(engine.Start());

    std::string csv;
    for (int line = 0; line < 12; line++)
        csv += "INV-" + std::to_string(line) + "," + kCustomers[line % 3] + ",2,x," + std::to_string(100 * (line + 1)) + "\n";
    std::string path = home.Home() + "/import.csv";
    testsupport::WriteFile(path, csv);
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LProfile profile;
        SelectBusiness(profile, shared.c_str());
        LInvoiceImporter importer(profile, nullptr, nullptr, nullptr, "InvoicesCSVImport", kInvoiceImportFields);
        snprintf(importer.path, sizeof importer.path, "%s", path.c_str());
        importer.firstLine = 1;
        int column = 0;
        for (int field : {0, 2, 15, 17, 18}) importer.Assign(field, column++);
        RecordingIntentSetStepHook(KillAfterDocuments);
        LPlainTaskMonitor monitor;
        CsvImportRun(monitor, importer);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(12u, RecordIds(shared, "Invoices").size()) << "the invoices stand, their balances not moved";

    // What the invoices give each customer; the engine gets there by itself.
    std::map<std::string, int64_t> owed;
    LRecordTable invoices, customers;
    invoices.OpenFolder(shared.c_str(), "Invoices");
    customers.OpenFolder(shared.c_str(), "Customers");
    for (const std::string& id : RecordIds(shared, "Invoices")) {
        LRecord invoice;
        ASSERT_TRUE(invoices.OpenRecord(invoice, id.c_str()));
        char customer[260];
        invoice.GetString("Customer", "", customer);
        owed[customer] += invoice.GetInt64("Total", 0);
    }
    ASSERT_EQ(3u, owed.size());
    auto settled = [&] {
        for (const auto& [name, total] : owed) {
            LRecord customer;
            if (!customers.OpenRecord(customer, name.c_str()) || customer.GetInt64("Balance", -1) != total) return false;
        }
        return !RecordingIntentsLeft(shared.c_str());
    };
    // A condition, with room for a loaded machine; the watch's interval is 100 ms.
    for (int waited = 0; waited < 60000 && !settled(); waited += 50) usleep(50000);
    EXPECT_TRUE(settled());
    EXPECT_EQ(0, kill(engine.pid, 0)) << "the same engine, never restarted";
    engine.End(SIGTERM);
}

}  // namespace
