// Prepares the home (from HOME and the XDG variables) that the browser test starts the
// service in: the web server switched on at a port, and one enabled web account.
//   web_home_helper <port> <e-mail> <password>
// Exit 0 on success, 2 on wrong arguments, 3 on a failed step.
#include <stdio.h>
#include <stdlib.h>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LSettings.h"
#include "framework/web/LWebAccounts.h"

int main(int argc, char** argv) {
    if (argc != 4 || atoi(argv[1]) <= 0) {
        fprintf(stderr, "usage: web_home_helper <port> <e-mail> <password>\n");
        return 2;
    }
    if (!LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1") ||
        !LSettingsSetString(kSettingsCurrentUser, "WebServer", "Port", argv[1])) {
        fprintf(stderr, "the web server settings could not be written\n");
        return 3;
    }
    char id[260];
    WebAccountIdOf(argv[2], id);
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    table.BindRecord(record, id);
    if (!WebAccountSetPassword(record, argv[3])) return 3;
    record.SetString("Enabled", "1");
    record.SetString("Priviligies", "2");
    if (!table.WriteRecord(record)) {
        fprintf(stderr, "the account could not be written\n");
        return 3;
    }
    return 0;
}
