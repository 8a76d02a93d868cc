// The application's web pages in a bench server, for tools/invoice_list_load.sh: seeds a
// business of 10,000 recorded invoices over 200 customers in the home named by HOME (the
// records API), prints the cookie of one logged-on session, and serves the URL table
// and the Shared folder's web files on 127.0.0.1 until SIGINT or SIGTERM. The rate
// limits are raised through their test hook (one loopback address makes every
// connection of a load test); the shipped program never does this.
// With longLines, also a recorded invoice "90000" of that many described lines (a long,
// several-page document for the download benchmark, bench/web/PdfDownloadBench.mjs).
// Usage: invoice_list_serve <port> [invoices] [customers] [longLines]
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

bool Seed(const std::string& folder, int invoices, int customers, int longLines) {
    LRecordTable misc, customerTable, invoiceTable;
    misc.OpenFolder(folder.c_str(), "Misc");
    customerTable.OpenFolder(folder.c_str(), "Customers");
    invoiceTable.OpenFolder(folder.c_str(), "Invoices");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", "ベンチ株式会社");
    if (!misc.WriteRecord(company)) return false;
    for (int c = 0; c < customers; c++) {
        LRecord customer;
        customerTable.BindRecord(customer, ("取引先" + std::to_string(c)).c_str());
        customer.SetInt64("Balance", 0);
        customer.SetString("Email", ("c" + std::to_string(c) + "@example.jp").c_str());
        if (!customerTable.WriteRecord(customer)) return false;
    }
    // In bulk saves of a thousand: one flush each, not one a record.
    std::vector<LRecord> batch(1000);
    std::vector<LRecord*> pending;
    for (int i = 0; i < invoices; i++) {
        LRecord& invoice = batch[pending.size()];
        invoiceTable.BindRecord(invoice, std::to_string(10000 + i).c_str());
        char date[16];
        snprintf(date, sizeof date, "%.4d-%.2d-%.2d", 2023 + i % 3, 1 + i % 12, 1 + i % 28);
        invoice.SetString("Date", date);
        invoice.SetString("Customer", ("取引先" + std::to_string(i % customers)).c_str());
        invoice.SetInt64("Total", 1000 + (i * 37) % 90000);
        invoice.SetInt64("AmountPaid", i % 3 == 0 ? 1000 : 0);
        invoice.SetString("IsDraft", "0");
        invoice.SetString("ItemCount", "1");
        invoice.SetString("Item1Code", "P1");
        invoice.SetString("Item1Qty", "1");
        pending.push_back(&invoice);
        if (pending.size() == batch.size() || i + 1 == invoices) {
            if (invoiceTable.WriteRecords(pending.data(), pending.size()) != pending.size()) return false;
            pending.clear();
        }
    }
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
        fprintf(stderr, "usage: %s <port> [invoices] [customers]\n", argv[0]);
        return 2;
    }
    int invoices = argc > 2 ? atoi(argv[2]) : 10000;
    int customers = argc > 3 ? atoi(argv[3]) : 200;
    int longLines = argc > 4 ? atoi(argv[4]) : 0;
    std::string folder = LSharedFolderPathCached();
    if (!Seed(folder, invoices, customers, longLines)) {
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
