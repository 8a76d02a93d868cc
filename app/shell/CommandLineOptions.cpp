/*
 * Works through the arguments in one pass, importing each named file through the host as it is met
 * and leaving deletion to the end. The loop carries the last path and whether it was fully
 * recorded; a later error replaces the reply text, and a result of -1 stays even if later imports
 * succeed.
 */
#include "app/shell/CommandLineOptions.h"

#include <limits.h>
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
            // The path is kept whole: a cut one could import, and then delete, another file.
            std::string path = arguments[++i];
            if (path.size() >= PATH_MAX) {
                snprintf(reply, kCommandLineReplySize, "%s", kCommandLinePathTooLong);
                result = -1;
                // Forgets the file named before, so that "--deleteimportfile" does not delete it
                // in place of the one refused here.
                lastPath.clear();
                lastRecorded = false;
                continue;
            }
            host.BringApplicationToFront();
            lastRecorded = invoice ? host.ImportInvoices(path.c_str()) : host.ImportOrders(path.c_str());
            lastPath = path;
            host.UpdateStates();
        } else if (strcmp(argument, "--deleteimportfile") == 0) {
            // Only noted here, so the option works before or after the import it belongs to.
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
