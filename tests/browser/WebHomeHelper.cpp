// Prepares and reads the home (from HOME and the XDG variables) that the browser tests
// start the service in.
//   web_home_helper --script
//       reads commands from standard input, one a line, fields separated by tabs:
//       port <port>
//       business <folder> <company name>    ("" the default business, else MultiBus/<folder>)
//       account <e-mail> <password> <privileges 1|2|3> <enabled 0|1> <Profiles> [<LastUsedProfiles>]
//       record <business folder> <table> <id> [<name>=<value>]...
//       dump <business folder> <table> <id>  (prints "<name>=<value>" lines, or "missing")
//       shared                               (prints the Shared folder's path)
//       setting <section> <key> <value>      (a user setting of the service's user)
//       balances <business folder>           (per customer: name, stored and computed balance)
//       paths                                (every path the service registers, with its access
//                                             level: "<path>\t<0 open|1 account|2 business>")
// Exit 0 on success, 2 on wrong arguments, 3 on a failed step.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/render/BusinessPictures.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecordValue.h"
#include "app/webpages/WebUrlTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebServer.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

std::string BusinessFolder(const std::string& name) {
    std::string shared = LSharedFolderPathCached();
    if (name.empty()) return shared;
    mkdir((shared + "/MultiBus").c_str(), 0700);
    std::string folder = shared + "/MultiBus/" + name;
    mkdir(folder.c_str(), 0700);
    return folder;
}

bool SetPort(const char* port) {
    return LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1") &&
           LSettingsSetString(kSettingsCurrentUser, "WebServer", "Port", port);
}

bool WriteAccount(const char* email, const char* password, const char* privileges, const char* enabled,
                  const char* profiles, const char* lastUsed) {
    char id[260];
    WebAccountIdOf(email, id);
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    table.BindRecord(record, id);
    // The hash names its rounds and the service checks a log-on with those: a few keep
    // each test's log-ons quick on a loaded machine.
    LPasswordHashSetIterations(1000);
    bool hashed = WebAccountSetPassword(record, password);
    LPasswordHashSetIterations(0);
    if (!hashed) return false;
    record.SetString("Enabled", enabled);
    record.SetString("Priviligies", privileges);
    record.SetString("Administrator", strcmp(privileges, "1") == 0 ? "1" : "0");
    record.SetString("Profiles", profiles);
    record.SetString("LastUsedProfiles", lastUsed);
    return table.WriteRecord(record);
}

bool WriteRecord(const std::vector<std::string>& f) {
    LRecordTable table;
    table.OpenFolder(BusinessFolder(f[1]).c_str(), f[2].c_str());
    LRecord record;
    table.OpenOrCreateRecord(record, f[3].c_str());
    for (size_t i = 4; i < f.size(); i++) {
        size_t equals = f[i].find('=');
        if (equals == std::string::npos) return false;
        record.SetString(f[i].substr(0, equals).c_str(), f[i].substr(equals + 1).c_str());
    }
    return table.WriteRecord(record);
}

void Dump(const std::vector<std::string>& f) {
    LRecordTable table;
    table.OpenFolder(BusinessFolder(f[1]).c_str(), f[2].c_str());
    LRecord record;
    if (!table.OpenRecord(record, f[3].c_str())) {
        printf("missing\n");
        return;
    }
    for (const LRecordValue* value = record.GetValues(); value; value = value->next)
        if (value->IsLive() && !value->isBinary) printf("%s=%s\n", value->name, value->text.GetText());
}

void PrintBalances(const std::string& name) {
    LProfile business;
    SelectBusiness(business, BusinessFolder(name).c_str());
    LoadRegionalOptions(business);
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    for (; walk && customer.IsBound(); walk->Next(customer))
        printf("%s\t%lld\t%lld\n", customer.GetId(), (long long)customer.GetInt64("Balance", 0),
               (long long)CustomerComputeBalance(business, customer, true));
    if (walk) walk->DeleteThis();
}

// Registered as the service registers them at its start.
void PrintPaths() {
    LWebRegistryReset();
    LWebRegisterFrameworkHandlers();
    LWebRegisterAccountPages();
    WebRegisterUrlTable();
    LWebForEachHandler([](const LWebHandlerEntry& entry, void*) { printf("%s\t%d\n", entry.name.GetText(), entry.access); },
                       nullptr);
    LWebRegistryReset();
}

// A picture copied into the shared Images folder, the one place logos and stamps are
// read from; records name it by its file name.
bool CopyPicture(const char* source) {
    char copy[4096];
    return CopyPictureIntoImages(source, copy);
}

int RunScript() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f = Split(line);
        const std::string& command = f[0];
        bool ok = true;
        if (command == "port" && f.size() == 2) ok = SetPort(f[1].c_str());
        else if (command == "business" && f.size() == 3) ok = WriteRecord({"record", f[1], "Misc", "Company", "Name=" + f[2]});
        else if (command == "account" && f.size() >= 6)
            ok = WriteAccount(f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str(), f[5].c_str(),
                              f.size() > 6 ? f[6].c_str() : "");
        else if (command == "record" && f.size() >= 4) ok = WriteRecord(f);
        else if (command == "dump" && f.size() == 4) Dump(f);
        else if (command == "shared") printf("%s\n", LSharedFolderPathCached());
        else if (command == "picture" && f.size() == 2) ok = CopyPicture(f[1].c_str());
        else if (command == "balances" && f.size() == 2) PrintBalances(f[1]);
        else if (command == "paths") PrintPaths();
        else if (command == "setting" && f.size() == 4)
            ok = LSettingsSetString(kSettingsCurrentUser, f[1].c_str(), f[2].c_str(), f[3].c_str());
        else {
            fprintf(stderr, "unknown or short command: %s\n", line.c_str());
            return 2;
        }
        if (!ok) {
            fprintf(stderr, "failed: %s\n", line.c_str());
            return 3;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--script") == 0) return RunScript();
    fprintf(stderr, "usage: web_home_helper --script (commands on standard input)\n");
    return 2;
}
