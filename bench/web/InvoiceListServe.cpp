// The application's web pages in a bench server, for tools/invoice_list_load.sh: seeds a
// business of 10,000 recorded invoices over 200 customers in the home named by HOME (the
// records API), prints the cookie of one logged-on session, and serves the URL table
// and the Shared folder's web files on 127.0.0.1 until SIGINT or SIGTERM. The rate
// limits are raised through their test hook (one loopback address makes every
// connection of a load test); the shipped program never does this.
// With longLines, also a recorded invoice "90000" of that many described lines (a long,
// several-page document for the download benchmark, bench/web/PdfDownloadBench.mjs).
// With others, also that many of each other listed kind (quotes, orders, credit notes,
// payments, recurring invoices and orders, items), for the list pages' browser bench
// (bench/web/ListPageBench.mjs).
// Usage: invoice_list_serve <port> [invoices] [customers] [longLines] [others]
#include <arpa/inet.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/webpages/WebUrlTable.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebAssets.h"
#include "framework/web/LWebListener.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Writes count records of table made by fill(record, i), in bulk saves of a thousand:
// one flush each, not one a record.
template <class Fill>
bool SeedTable(const std::string& folder, const char* name, int count, Fill fill) {
    LRecordTable table;
    table.OpenFolder(folder.c_str(), name);
    for (int from = 0; from < count; from += 1000) {
        int n = count - from < 1000 ? count - from : 1000;
        std::vector<LRecord> batch(static_cast<size_t>(n));
        std::vector<LRecord*> pending;
        for (int i = 0; i < n; i++) {
            fill(table, batch[size_t(i)], from + i);
            pending.push_back(&batch[size_t(i)]);
        }
        if (table.WriteRecords(pending.data(), pending.size()) != pending.size()) return false;
    }
    return true;
}

// Record number i of a listed kind, named prefix and its number, dated and owned (of
// customers) by its number; documents of one line and a total.
void FillListed(LRecordTable& table, LRecord& record, const std::string& prefix, int i, int customers,
                bool document) {
    table.BindRecord(record, (prefix + std::to_string(10000 + i)).c_str());
    char date[16];
    snprintf(date, sizeof date, "%.4d-%.2d-%.2d", 2023 + i % 3, 1 + i % 12, 1 + i % 28);
    record.SetString("Date", date);
    record.SetString("Customer", ("取引先" + std::to_string(i % customers)).c_str());
    record.SetInt64(document ? "Total" : "Amount", 1000 + (i * 37) % 90000);
    if (!document) return;
    record.SetString("IsDraft", "0");
    record.SetString("ItemCount", "1");
    record.SetString("Item1Code", "P1");
    record.SetString("Item1Qty", "1");
}

// The other kinds' lists: a record of each kind per number, dated and owned as the
// invoices are.
bool SeedOthers(const std::string& folder, int count, int customers) {
    auto document = [=](const char* prefix, bool recurring) {
        return [=](LRecordTable& table, LRecord& record, int i) {
            FillListed(table, record, prefix, i, customers, true);
            record.SetString("Status", std::to_string(i % 3).c_str());
            if (recurring) {
                char date[kShortTextSize];
                record.GetString("Date", "", date);
                record.SetString("RecurInterval", std::to_string(i % 8).c_str());
                record.SetString("RecurStart", date);
                record.SetString("RecurLast", date);
            }
        };
    };
    auto payment = [=](LRecordTable& table, LRecord& record, int i) {
        FillListed(table, record, "", i, customers, false);
        record.SetString("PaymentMethod", "振込");
    };
    auto item = [](LRecordTable& table, LRecord& record, int i) {
        table.BindRecord(record, ("品目" + std::to_string(10000 + i)).c_str());
        record.SetString("Description", ("品目の説明 " + std::to_string(i)).c_str());
        record.SetInt64("Value", 100 + (i * 37) % 9000);
        record.SetString("Quantity", std::to_string(i % 50).c_str());
        record.SetString("LastUsed", "2024-04-01");
    };
    return SeedTable(folder, "Quotes", count, document("Q", false)) &&
           SeedTable(folder, "Orders", count, document("", false)) &&
           SeedTable(folder, "CreditNotes", count, document("CN", false)) &&
           SeedTable(folder, "Payments", count, payment) &&
           SeedTable(folder, "InvoicesRecurring", count, document("REC", true)) &&
           SeedTable(folder, "OrdersRecurring", count, document("ROR", true)) &&
           SeedTable(folder, "Items", count, item);
}

bool Seed(const std::string& folder, int invoices, int customers, int longLines) {
    LRecordTable misc, invoiceTable;
    misc.OpenFolder(folder.c_str(), "Misc");
    invoiceTable.OpenFolder(folder.c_str(), "Invoices");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", "ベンチ株式会社");
    if (!misc.WriteRecord(company)) return false;
    auto customer = [](LRecordTable& table, LRecord& record, int c) {
        table.BindRecord(record, ("取引先" + std::to_string(c)).c_str());
        record.SetInt64("Balance", 0);
        record.SetString("Email", ("c" + std::to_string(c) + "@example.jp").c_str());
    };
    auto invoice = [=](LRecordTable& table, LRecord& record, int i) {
        FillListed(table, record, "", i, customers, true);
        record.SetInt64("AmountPaid", i % 3 == 0 ? 1000 : 0);
    };
    if (!SeedTable(folder, "Customers", customers, customer) || !SeedTable(folder, "Invoices", invoices, invoice))
        return false;
    if (longLines > 0) {
        LRecord invoice;
        invoiceTable.BindRecord(invoice, "90000");
        invoice.SetString("Date", "2024-04-01");
        invoice.SetString("Customer", "取引先0");
        invoice.SetInt64("Total", int64_t(longLines) * 1000);
        invoice.SetString("IsDraft", "0");
        invoice.SetString("ItemCount", std::to_string(longLines).c_str());
        for (int n = 1; n <= longLines; n++) {
            std::string item = "Item" + std::to_string(n);
            invoice.SetString((item + "Code").c_str(), "P1");
            invoice.SetString((item + "Qty").c_str(), "1");
            invoice.SetString((item + "UnitValue").c_str(), "1000");
            invoice.SetString((item + "Description").c_str(), ("品目の説明 " + std::to_string(n)).c_str());
        }
        if (!invoiceTable.WriteRecord(invoice)) return false;
    }
    LRecordTable accounts;
    WebAccountsOpenTable(accounts);
    LRecord account;
    accounts.BindRecord(account, "bench@example.jp");
    LPasswordHashSetIterations(1000);
    if (!WebAccountSetPassword(account, "bench-password")) return false;
    account.SetString("Enabled", "1");
    account.SetString("Priviligies", "2");
    account.SetString("Profiles", "\"ベンチ株式会社\",");
    return accounts.WriteRecord(account);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s <port> [invoices] [customers] [longLines] [others]\n", argv[0]);
        return 2;
    }
    int invoices = argc > 2 ? atoi(argv[2]) : 10000;
    int customers = argc > 3 ? atoi(argv[3]) : 200;
    int longLines = argc > 4 ? atoi(argv[4]) : 0;
    int others = argc > 5 ? atoi(argv[5]) : 0;
    std::string folder = LSharedFolderPathCached();
    if (!Seed(folder, invoices, customers, longLines) || (others > 0 && !SeedOthers(folder, others, customers))) {
        fprintf(stderr, "the business could not be seeded in %s\n", folder.c_str());
        return 1;
    }
    LStringShortTemplate<char> web;
    LSharedSubfolderPath("Web", web);
    if (!LWebInstallAssets(web.GetText()) || !WebInstallPageAssets(web.GetText())) return 1;

    // One logged-on session, as the logon page leaves it.
    LWebRequest session;
    if (!session.session.CreateNew(false)) return 1;
    session.session.SetValue("user", "bench@example.jp");
    session.session.SetValue("profile", folder.c_str());
    LWebSessionNewToken(session);
    printf("cookie=%s\nweb=%s\n", session.session.id, web.GetText());
    fflush(stdout);
    session.session.Save();

    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    LWebRateSetLimitFactor(1000000);
    LWebRegisterFrameworkHandlers();
    LWebRegisterAccountPages();
    WebRegisterUrlTable();
    LWebListener listener;
    snprintf(listener.webRoot, sizeof listener.webRoot, "%s", web.GetText());
    listener.port = (uint16_t)atoi(argv[1]);
    listener.bindAddress = htonl(INADDR_LOOPBACK);
    listener.Start(20);
    while (!g_stop) pause();
    listener.Shutdown();
    return 0;
}
