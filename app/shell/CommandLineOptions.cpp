#include "app/shell/CommandLineOptions.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int RunCommandLineOptions(int count, const char* const* arguments, char reply[kCommandLineReplySize],
                          CommandLineHost& host) {
    snprintf(reply, kCommandLineReplySize, "OK");
    int result = 0;
    bool deleteFile = false;
    std::string lastPath;
    bool lastRecorded = false;
    for (int i = 0; i < count; i++) {
        const char* argument = arguments[i] ? arguments[i] : "";
        bool invoice = strcmp(argument, "--createinvoice") == 0;
        bool order = strcmp(argument, "--createorder") == 0;
        if ((invoice || order) && i + 1 < count && arguments[i + 1]) {
            char path[260];
            snprintf(path, sizeof path, "%s", arguments[++i]);
            host.BringApplicationToFront();
            lastRecorded = invoice ? host.ImportInvoices(path) : host.ImportOrders(path);
            lastPath = path;
            host.UpdateStates();
        } else if (strcmp(argument, "--deleteimportfile") == 0) {
            deleteFile = true;
        } else {
            snprintf(reply, kCommandLineReplySize, "不明なコマンド： %s", argument);
            result = -1;
        }
    }
    // A file with a document that was not recorded stays, so nothing of it is lost.
    if (deleteFile && !lastPath.empty() && lastRecorded) unlink(lastPath.c_str());
    return result;
}
